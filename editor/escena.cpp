#include "editor/escena.h"

#include "editor/aspectonodo.h"
#include "editor/canvasextensions.h"
#include "editor/editornovela.h"
#include "editor/nodoescena.h"
#include "platform/canvas/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/widget_clone.h"
#include "platform/widgets/widget_face.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The node's frame, and its anchors where no exit colour is known.
const QColor colorBorde(122, 133, 150);
// The frame of the scene the next connection starts from.
constexpr double anchoMarcaFuente = 3;
// The frame of a scene picked out on the canvas.
const QColor colorSeleccion(52, 120, 246);
// The identity's letters, small enough to stay out of the way of the scene's texts.
constexpr int tamannoIdentidad = 10;

QRect LugarEnNodo(const QWidget& parte, const QWidget& nodo)
{
    return QRect(parte.mapTo(&nodo, QPoint()), parte.size());
}

// The scene's identity, small in the node's lower right corner: beside the node's own buttons,
// under the dialogue, clear of every text.
QRect LugarIdentidad(const AspectoNodo& aspecto, const QWidget& plantilla)
{
    if (!aspecto.botonInicio || !aspecto.dialogo)
        return {};
    const QRect boton = LugarEnNodo(*aspecto.botonInicio, plantilla);
    const QRect dialogo = LugarEnNodo(*aspecto.dialogo, plantilla);
    return QRect(QPoint(boton.right() + 1, boton.top()), QPoint(dialogo.right(), boton.bottom()));
}
} // namespace

Escena::Escena(EditorNovela& editorNodo) : m_editor(&editorNodo) {}

Escena::~Escena()
{
    // When the editor goes first, there is nothing left to tell.
    if (m_editor)
        m_editor->OlvidaEscena(m_lugar);
}

void Escena::Pide(Pedido cual)
{
    if (m_editor)
        m_editor->AtiendePedido(*this, cual);
}

bool Escena::HazWidgets()
{
    if (m_partes)
        return true;
    if (!m_editor || !m_nodo)
        return false;
    QWidget* nodo = m_editor->CopiaNodo();
    if (!nodo)
        return false;
    // Only the node's rounded frame is painted; its corners show the canvas.
    nodo->setAttribute(Qt::WA_TranslucentBackground);
    m_partes = std::make_unique<PartesEdicion>();
    m_partes->widgets = nodo;
    BuscaPartes();
    ConectaPartes();
    // The node paints its own frame; its item takes the presses between its parts.
    nodo->installEventFilter(this);
    // Only a widget of its own window can be shown in an item; the item keeps it off the screen.
    auto* edicion = new QGraphicsProxyWidget(m_nodo);
    edicion->setWidget(nodo);
    m_partes->edicion = edicion;
    return true;
}

void Escena::BuscaPartes()
{
    PartesEdicion& partes = *m_partes;
    QWidget& nodo = *partes.widgets;
    partes.titulo = nodo.findChild<platform::TextField*>(QStringLiteral("titulo"));
    partes.fondo = nodo.findChild<platform::ImageElement*>(QStringLiteral("fondo"));
    partes.nombre = nodo.findChild<platform::TextField*>(QStringLiteral("nombre"));
    partes.dialogo = nodo.findChild<platform::TextField*>(QStringLiteral("dialogo"));
    // The item takes the taps on the node, which the covering button takes in the template.
    delete nodo.findChild<QAbstractButton*>(QStringLiteral("botonEscena"));
    // A node read from its description has every part; a copy of the template makes the
    // rarely shown ones when they are first asked for.
    partes.botonReproducir = nodo.findChild<QAbstractButton*>(QStringLiteral("botonReproducir"));
    partes.botonActividad = nodo.findChild<QAbstractButton*>(QStringLiteral("botonActividad"));
    partes.botonInicio = nodo.findChild<QAbstractButton*>(QStringLiteral("botonInicio"));
    partes.iconoInicio = nodo.findChild<QWidget*>(QStringLiteral("iconoInicio"));
}

void Escena::ConectaPartes()
{
    const PartesEdicion& partes = *m_partes;
    const std::pair<QAbstractButton*, Pedido> botones[] = {
        {partes.botonInicio, Pedido::inicio},
        {partes.botonReproducir, Pedido::reproduccion},
        {partes.botonActividad, Pedido::actividad},
    };
    for (const auto& [boton, cual] : botones)
        if (boton)
            connect(boton, &QAbstractButton::clicked, this, [this, cual = cual] { Pide(cual); });
    // What is typed in a field goes into the scene's record.
    const std::pair<platform::TextField*, QString Documento::DatosEscena::*> campos[] = {
        {partes.titulo, &Documento::DatosEscena::titulo},
        {partes.nombre, &Documento::DatosEscena::nombre},
        {partes.dialogo, &Documento::DatosEscena::dialogo}};
    for (const auto& [campo, miembro] : campos)
        if (campo)
            connect(campo, &platform::TextField::textChanged, this,
                    [this, miembro = miembro](const QString& texto) {
                        Documento::DatosEscena nuevos = Valores();
                        if (nuevos.*miembro == texto)
                            return;
                        nuevos.*miembro = texto;
                        CambiaValores(nuevos);
                    });
}

void Escena::DejaWidgets()
{
    // A picture the author chose while editing was loaded into the node's own thumbnail: the
    // painted node keeps showing it.
    if (!m_partes)
        return;
    const std::unique_ptr<PartesEdicion> partes = std::move(m_partes);
    if (partes->fondo && partes->fondo->display_image() && m_editor)
        m_editor->GuardaMiniatura(Valores().rutaImagen, partes->fondo->display_image());
    QGraphicsProxyWidget* edicion = partes->edicion;
    QWidget* nodo = partes->widgets;
    if (nodo) {
        nodo->removeEventFilter(this);
        for (QObject* parte : nodo->findChildren<QObject*>())
            disconnect(parte, nullptr, this, nullptr);
    }
    if (edicion) {
        edicion->hide();
        // The widgets may be answering an event of their own: they go with their item once it ends.
        edicion->deleteLater();
    }
    if (m_nodo)
        m_nodo->update();
}

template <typename Parte> Parte* Escena::PideParte(QPointer<Parte>& parte, const QString& nombre)
{
    const QWidget* plantilla = m_editor ? m_editor->Plantilla() : nullptr;
    if (parte || !m_partes || !plantilla)
        return parte;
    QWidget* widgets = m_partes->widgets;
    if (!widgets)
        return nullptr;
    const auto* modelo = plantilla->findChild<Parte*>(nombre);
    if (!modelo)
        return nullptr;
    // The copy goes where the template has it: under the parent of the same name, if any.
    QWidget* padre = widgets;
    const QWidget* padreModelo = modelo->parentWidget();
    if (padreModelo != plantilla && !padreModelo->objectName().isEmpty())
        if (auto* mismo = widgets->findChild<QWidget*>(padreModelo->objectName()))
            padre = mismo;
    auto copia = platform::clone_widget(*modelo, padre);
    if (!copia) {
        platform::Log::error(QStringLiteral("A part of a scene node cannot be made: ") + copia.error());
        return nullptr;
    }
    QWidget& hecha = **copia;
    hecha.hide();
    // Drawn, and so tapped, under the parts that come after it in the template.
    const QObjectList& hermanos = padreModelo->children();
    for (qsizetype k = hermanos.indexOf(modelo) + 1; k < hermanos.size(); ++k) {
        const QString siguiente = hermanos[k]->objectName();
        if (auto* encima = siguiente.isEmpty()
                               ? nullptr
                               : padre->findChild<QWidget*>(siguiente, Qt::FindDirectChildrenOnly)) {
            hecha.stackUnder(encima);
            break;
        }
    }
    parte = qobject_cast<Parte*>(&hecha);
    return parte;
}

QAbstractButton* Escena::PideBoton(QPointer<QAbstractButton>& boton, const QString& nombre, Pedido cual)
{
    if (!boton && PideParte(boton, nombre))
        connect(boton, &QAbstractButton::clicked, this, [this, cual] { Pide(cual); });
    return boton;
}

QAbstractButton* Escena::BotonReproducir()
{
    return m_partes
               ? PideBoton(m_partes->botonReproducir, QStringLiteral("botonReproducir"), Pedido::reproduccion)
               : nullptr;
}

QAbstractButton* Escena::BotonActividad()
{
    return m_partes ? PideBoton(m_partes->botonActividad, QStringLiteral("botonActividad"), Pedido::actividad)
                    : nullptr;
}

QAbstractButton* Escena::BotonInicio()
{
    return m_partes ? PideBoton(m_partes->botonInicio, QStringLiteral("botonInicio"), Pedido::inicio)
                    : nullptr;
}

QWidget* Escena::IconoInicio()
{
    return m_partes ? PideParte(m_partes->iconoInicio, QStringLiteral("iconoInicio")) : nullptr;
}

platform::TextField* Escena::CampoEditado(CambioEdicion::Campo cual) const
{
    if (!m_partes)
        return nullptr;
    switch (cual) {
    case CambioEdicion::Campo::titulo:
        return m_partes->titulo;
    case CambioEdicion::Campo::nombre:
        return m_partes->nombre;
    case CambioEdicion::Campo::dialogo:
        return m_partes->dialogo;
    }
    return nullptr;
}

platform::ImageElement* Escena::Miniatura() const
{
    return m_editor ? m_editor->MiniaturaDe(Valores().rutaImagen) : nullptr;
}

void Escena::MuestraEdicion(const QColor& color)
{
    if (!HazWidgets())
        return;
    MuestraValores();
    PoneEscala(1.5);
    PintaFondo(color);
    for (platform::TextField* campo :
         {m_partes->titulo.data(), m_partes->nombre.data(), m_partes->dialogo.data()})
        if (campo)
            campo->set_editable(true);
    for (QAbstractButton* boton : {BotonReproducir(), BotonActividad(), BotonInicio()})
        if (boton)
            boton->show();
    if (EsInicio())
        if (QWidget* icono = IconoInicio())
            icono->show();
    if (m_partes->widgets)
        m_partes->widgets->show();
    m_nodo->update();
}

void Escena::OcultaEdicion(const QColor& color)
{
    DejaWidgets();
    if (m_nodo)
        PoneEscala(1.0);
    PintaFondo(color);
}

void Escena::MarcaFuente(const QColor& color)
{
    m_marcaFuente = color.rgba();
    Repinta();
}

void Escena::QuitaMarcaFuente()
{
    m_marcaFuente.reset();
    Repinta();
}

void Escena::Repinta()
{
    if (m_nodo)
        m_nodo->update();
    if (m_editor)
        m_editor->CambiaTarjeta();
    if (QWidget* widgets = Widgets())
        widgets->update();
}

bool Escena::EsInicio() const
{
    return m_editor && m_editor->Modelo().Inicio() == std::optional<qint32>(m_identidad);
}

void Escena::MuestraInicio()
{
    if (QWidget* icono = IconoInicio())
        icono->show();
    Repinta();
}

void Escena::OcultaInicio()
{
    if (m_partes && m_partes->iconoInicio)
        m_partes->iconoInicio->hide();
    Repinta();
}

void Escena::Quita()
{
    Aparta();
    if (m_nodo)
        m_nodo->hide();
}

void Escena::Aparta()
{
    m_quitada = true;
    DejaWidgets();
}

void Escena::SituaAnclas(const platform::Canvas& lienzo, RegistroEscenas::Anclas& anclas) const
{
    KOLMA_ASSERT(m_nodo && m_editor, return);
    const AspectoNodo& aspecto = m_editor->Aspecto();
    // The node's placement is read once; each anchor is its fixed rectangle within the node.
    const QTransform& colocacion = m_nodo->sceneTransform();
    for (size_t k = 0; k < size_t(salidas_por_escena); ++k) {
        anclas.salidas[k] =
            CanvasExtensions::ElementToScreen(lienzo.placement_of(colocacion, aspecto.salidas[k])).center();
        anclas.entradas[k] =
            CanvasExtensions::ElementToScreen(lienzo.placement_of(colocacion, aspecto.entradas[k])).center();
    }
}

QPointF Escena::Posicion() const
{
    KOLMA_ASSERT(m_nodo && m_editor && m_editor->Lienzo(), return {});
    return m_editor->Lienzo()->item_to_world(*m_nodo, QRectF(QPointF(), m_nodo->size()).center());
}

void Escena::PonePosicion(const QPointF& posicion)
{
    KOLMA_ASSERT(m_nodo && m_editor && m_editor->Lienzo(), return);
    const QPointF enEscena = m_editor->Lienzo()->local_to_scene(m_editor->Lienzo()->world_to_local(posicion));
    m_nodo->setPos(enEscena - QRectF(QPointF(), m_nodo->size()).center());
}

void Escena::AsientaPosicion()
{
    if (!m_nodo || !m_editor || !m_editor->Lienzo())
        return;
    const QPointF aqui = Posicion();
    if (aqui == Valores().posicion)
        return;
    Documento::DatosEscena nuevos = Valores();
    nuevos.posicion = aqui;
    CambiaValores(nuevos);
}

void Escena::PoneEscala(double escala)
{
    KOLMA_ASSERT(m_nodo, return);
    m_nodo->setTransformOriginPoint(QRectF(QPointF(), m_nodo->size()).center());
    m_nodo->setScale(escala);
}

void Escena::PintaFondo(const QColor& color)
{
    if (m_color == color.rgba())
        return;
    m_color = color.rgba();
    Repinta();
}

void Escena::PintaNodo()
{
    // The edited node's widgets paint their parts; the node paints only its frame under them.
    QPainter pintor(Widgets());
    PintaMarco(pintor);
}

void Escena::Pinta(QPainter& pintor) const
{
    // The node being edited paints itself over its item.
    if (Edicion())
        return;
    PintaMarco(pintor);
    PintaPartes(pintor);
}

void Escena::PintaMarco(QPainter& pintor) const
{
    // The node paints its own frame and anchors: one paint for what would be eleven widgets.
    if (!m_nodo || !m_editor)
        return;
    const AspectoNodo& aspecto = m_editor->Aspecto();
    const QRectF marco(QPointF(), m_nodo->size());
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(QColor::fromRgba(m_color));
    const bool seleccionada = m_editor->EstaSeleccionada(m_identidad);
    if (m_marcaFuente || seleccionada) {
        pintor.setPen(
            QPen(m_marcaFuente ? QColor::fromRgba(*m_marcaFuente) : colorSeleccion, anchoMarcaFuente));
        pintor.drawRoundedRect(marco.adjusted(5.5, 1.5, -5.5, -1.5), 6, 6);
    } else {
        pintor.setPen(QPen(colorBorde, 1));
        pintor.drawRoundedRect(marco.adjusted(4.5, 0.5, -4.5, -0.5), 6, 6);
    }
    pintor.setPen(Qt::NoPen);
    for (size_t k = 0; k < size_t(salidas_por_escena); ++k) {
        if (const QRectF& entrada = aspecto.entradas[k]; !entrada.isNull()) {
            pintor.setBrush(colorBorde);
            pintor.drawRoundedRect(entrada, 3, 3);
        }
        if (const QRectF& salida = aspecto.salidas[k]; !salida.isNull()) {
            const platform::SharedMaterial& material = m_editor->MaterialSalida(k);
            pintor.setBrush(material ? material->color : colorBorde);
            pintor.drawRoundedRect(salida, 3, 3);
        }
    }
    pintor.restore();
    PintaIdentidad(pintor);
}

void Escena::PintaIdentidad(QPainter& pintor) const
{
    const QWidget* plantilla = m_editor ? m_editor->Plantilla() : nullptr;
    if (!plantilla)
        return;
    const QRect lugar = LugarIdentidad(m_editor->Aspecto(), *plantilla);
    if (lugar.isEmpty())
        return;
    pintor.save();
    QFont letra = plantilla->font();
    letra.setPixelSize(tamannoIdentidad);
    pintor.setFont(letra);
    pintor.setPen(colorBorde);
    pintor.drawText(lugar, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#%1").arg(Valores().identidad));
    pintor.restore();
}

void Escena::PintaPartes(QPainter& pintor) const
{
    const QWidget* plantilla = m_editor ? m_editor->Plantilla() : nullptr;
    if (!plantilla)
        return;
    const AspectoNodo& aspecto = m_editor->Aspecto();
    const Documento::DatosEscena& datos = Valores();
    // Each part as the template's own would paint it, clipped to the part.
    const auto enSuLugar = [&pintor, plantilla](const QWidget& parte, const auto& pinta) {
        const QRect lugar = LugarEnNodo(parte, *plantilla);
        pintor.save();
        pintor.setClipRect(lugar, Qt::IntersectClip);
        pintor.translate(lugar.topLeft());
        pinta();
        pintor.restore();
    };
    if (aspecto.fondo && !aspecto.fondo->isHidden()) {
        // The thumbnail shared by the scenes of one picture; the template's plain panel without one.
        platform::ImageElement* miniatura = Miniatura();
        platform::ImageElement& pintada = miniatura ? *miniatura : *aspecto.fondo;
        enSuLugar(*aspecto.fondo, [&] { pintada.paint(pintor); });
    }
    const std::pair<const platform::TextField*, const QString*> campos[] = {
        {aspecto.titulo, &datos.titulo}, {aspecto.nombre, &datos.nombre}, {aspecto.dialogo, &datos.dialogo}};
    for (const auto& [campo, texto] : campos)
        if (campo && !campo->isHidden())
            enSuLugar(*campo, [&, campo = campo, texto = texto] { campo->paint(pintor, *texto); });
    // The start marker and the button beside it, where the start scene shows them.
    if (!EsInicio())
        return;
    // Painted from their faces: rendering a widget lays out its whole window first.
    for (QWidget* parte : {aspecto.iconoInicio.data(), aspecto.botonInicio.data()})
        if (parte) {
            const QPoint lugar = LugarEnNodo(*parte, *plantilla).topLeft();
            pintor.save();
            pintor.translate(lugar);
            const bool pintada = platform::paint_face(*parte, pintor);
            pintor.restore();
            if (!pintada)
                parte->render(&pintor, lugar, QRegion(), QWidget::DrawChildren);
        }
}

void Escena::EmpiezaArrastre(const QPointF& puntero)
{
    KOLMA_ASSERT(m_editor && m_editor->Lienzo() && m_nodo, return);
    m_editor->SubeNodo(*m_nodo);
    if (!m_pulsacion)
        m_pulsacion = std::make_unique<PulsacionNodo>();
    m_pulsacion->desdePuntero = Posicion() - CanvasExtensions::ScreenToCanvas(*m_editor->Lienzo(), puntero);
    m_editor->EmpiezaMovimiento(*this);
}

void Escena::Arrastra(const QPointF& puntero)
{
    KOLMA_ASSERT(m_editor && m_editor->Lienzo() && m_pulsacion, return);
    m_editor->MueveEscena(*this, CanvasExtensions::ScreenToCanvas(*m_editor->Lienzo(), puntero) +
                                     m_pulsacion->desdePuntero);
}

void Escena::SincronizaNodo(QEvent& peticion)
{
    // While it is edited the node is a window of its own only for the item that shows it: Qt
    // sizes a paint buffer for it before handing the changed area to the item, which paints
    // the node itself. The buffer is let go at once, so that the node holds no picture of itself.
    QWidget* widgets = Widgets();
    m_sincronizando = true;
    static_cast<QObject*>(widgets)->event(&peticion);
    if (QBackingStore* almacen = widgets->backingStore())
        almacen->resize(QSize());
    m_sincronizando = false;
}

bool Escena::eventFilter(QObject* objeto, QEvent* evento)
{
    if (!Widgets() || objeto != Widgets())
        return false;
    if (evento->type() == QEvent::UpdateRequest && !m_sincronizando) {
        SincronizaNodo(*evento);
        return true;
    }
    if (evento->type() == QEvent::Paint) {
        PintaNodo();
        return true;
    }
    return false;
}

void Escena::Pulsa(const QPointF& enNodo, Qt::KeyboardModifiers teclas)
{
    m_pulsacion = std::make_unique<PulsacionNodo>();
    m_pulsacion->enNodo = enNodo;
    m_pulsacion->teclas = teclas;
    m_pulsacion->gesto.press(platform::Input::instance().pointer_position());
}

void Escena::MuevePulsacion()
{
    if (!m_pulsacion)
        return;
    platform::follow_drag(
        m_pulsacion->gesto, platform::Input::instance().pointer_position(),
        [this](QPointF inicio) { EmpiezaArrastre(inicio); }, [this](QPointF punto) { Arrastra(punto); });
}

void Escena::SueltaPulsacion()
{
    // A drag is not a tap; nor is a press on the frame of the node being edited.
    if (!m_pulsacion)
        return;
    const std::unique_ptr<PulsacionNodo> pulsacion = std::move(m_pulsacion);
    const platform::DragGesture::Step paso = pulsacion->gesto.release();
    if (paso == platform::DragGesture::Step::ended && m_editor)
        m_editor->TerminaMovimiento(*this);
    if (paso != platform::DragGesture::Step::tapped)
        return;
    if (pulsacion->teclas & Qt::ShiftModifier) {
        Pide(Pedido::seleccion);
        return;
    }
    if (Edicion())
        return;
    const QPointer<Escena> viva(this);
    Pide(Pedido::accion);
    // The tap that opened the node for editing goes on to the part it fell on.
    if (viva && Edicion())
        ReenviaToque(pulsacion->enNodo);
}

void Escena::ReenviaToque(const QPointF& enNodo)
{
    QWidget* widgets = Widgets();
    QWidget* destino = widgets ? widgets->childAt(enNodo.toPoint()) : nullptr;
    if (!destino)
        return;
    for (QWidget* enfocable = destino; enfocable; enfocable = enfocable->parentWidget())
        if (enfocable->focusPolicy() & Qt::ClickFocus) {
            Edicion()->setFocus(Qt::MouseFocusReason);
            enfocable->setFocus(Qt::MouseFocusReason);
            break;
        }
    const QPointF local = destino->mapFrom(widgets, enNodo);
    const QPointF global = destino->mapToGlobal(local);
    QMouseEvent pulsa(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(destino, &pulsa);
    QMouseEvent suelta(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(destino, &suelta);
}
