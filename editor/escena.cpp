#include "editor/escena.h"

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

#include <algorithm>

namespace {
// The node's frame, and its anchors where no exit colour is known.
const QColor colorBorde(122, 133, 150);
// The frame of the scene the next connection starts from.
constexpr double anchoMarcaFuente = 3;
} // namespace

// A scene does its work when it is told; it has nothing to do each frame.
Escena::Escena(QWidget& nodo) : platform::Component(nodo, Updates::never)
{
    BuscaPartes();
    ConectaBotones();
    OcultaPartesPintadas();
}

void Escena::BuscaPartes()
{
    QWidget& nodo = widget();
    titulo = nodo.findChild<platform::TextField*>(QStringLiteral("titulo"));
    fondo = nodo.findChild<platform::ImageElement*>(QStringLiteral("fondo"));
    nombre = nodo.findChild<platform::TextField*>(QStringLiteral("nombre"));
    dialogo = nodo.findChild<platform::TextField*>(QStringLiteral("dialogo"));
    botonEscena = nodo.findChild<QAbstractButton*>(QStringLiteral("botonEscena"));
    // A node read from its description has every part; a copy of the template makes the
    // rarely shown ones when they are first asked for.
    m_botonReproducir = nodo.findChild<QAbstractButton*>(QStringLiteral("botonReproducir"));
    m_botonActividad = nodo.findChild<QAbstractButton*>(QStringLiteral("botonActividad"));
    m_botonInicio = nodo.findChild<QAbstractButton*>(QStringLiteral("botonInicio"));
    m_iconoInicio = nodo.findChild<QWidget*>(QStringLiteral("iconoInicio"));
    const auto enNodo = [&nodo](const QWidget* ancla) {
        return ancla ? QRectF(ancla->mapTo(&nodo, QPointF()), QSizeF(ancla->size())) : QRectF();
    };
    // The anchors are places the node paints; a copy of the template has no widgets for them.
    LugaresAnclas propias;
    for (size_t k = 0; k < size_t(salidas_por_escena); ++k) {
        propias.entradas[k] = enNodo(nodo.findChild<QWidget*>(QStringLiteral("entrada%1").arg(k)));
        propias.salidas[k] = enNodo(nodo.findChild<QWidget*>(QStringLiteral("salida%1").arg(k)));
    }
    if (propias.Alguna())
        m_anclas = std::make_shared<const LugaresAnclas>(propias);
    else
        m_anclas = SinAnclas();
    // While the node is on the canvas it paints its own frame; its item takes the presses.
    nodo.installEventFilter(this);
}

void Escena::ConectaBotones()
{
    const std::pair<QAbstractButton*, Pedido> botones[] = {
        {botonEscena, Pedido::accion},
        {m_botonInicio, Pedido::inicio},
        {m_botonReproducir, Pedido::reproduccion},
        {m_botonActividad, Pedido::actividad},
    };
    for (const auto& [boton, cual] : botones)
        if (boton)
            connect(boton, &QAbstractButton::clicked, this, [this, cual = cual] { emit pedido(cual); });
    // What is typed in a field goes into the scene's record.
    const std::pair<platform::TextField*, QString DatosEscena::*> campos[] = {
        {titulo, &DatosEscena::titulo}, {nombre, &DatosEscena::nombre}, {dialogo, &DatosEscena::dialogo}};
    for (const auto& [campo, miembro] : campos)
        if (campo)
            connect(campo, &platform::TextField::textChanged, this,
                    [this, miembro = miembro](const QString& texto) {
                        DatosEscena nuevos = Valores();
                        if (nuevos.*miembro == texto)
                            return;
                        nuevos.*miembro = texto;
                        CambiaValores(nuevos);
                    });
}

template <typename Parte> Parte* Escena::PideParte(QPointer<Parte>& parte, const QString& nombre)
{
    Escena* origen = editor ? editor->Plantilla() : nullptr;
    if (parte || !origen || origen == this)
        return parte;
    const QWidget& plantilla = origen->widget();
    const auto* modelo = plantilla.findChild<Parte*>(nombre);
    if (!modelo)
        return nullptr;
    // The copy goes where the template has it: under the parent of the same name, if any.
    QWidget* padre = &widget();
    const QWidget* padreModelo = modelo->parentWidget();
    if (padreModelo != &plantilla && !padreModelo->objectName().isEmpty())
        if (auto* mismo = widget().findChild<QWidget*>(padreModelo->objectName()))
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
        connect(boton, &QAbstractButton::clicked, this, [this, cual] { emit pedido(cual); });
    return boton;
}

QAbstractButton* Escena::BotonReproducir()
{
    return PideBoton(m_botonReproducir, QStringLiteral("botonReproducir"), Pedido::reproduccion);
}

QAbstractButton* Escena::BotonActividad()
{
    return PideBoton(m_botonActividad, QStringLiteral("botonActividad"), Pedido::actividad);
}

QAbstractButton* Escena::BotonInicio()
{
    return PideBoton(m_botonInicio, QStringLiteral("botonInicio"), Pedido::inicio);
}

QWidget* Escena::IconoInicio()
{
    return PideParte(m_iconoInicio, QStringLiteral("iconoInicio"));
}

void Escena::MuestraEdicion(const QColor& fondo)
{
    PonEnLienzo();
    PoneEscala(1.5);
    PintaFondo(fondo);
    if (botonEscena)
        botonEscena->hide();
    MuestraPartesPintadas();
    PoneEditable(true);
    for (QAbstractButton* boton : {BotonReproducir(), BotonActividad(), BotonInicio()})
        if (boton)
            boton->show();
}

void Escena::OcultaEdicion(const QColor& fondo)
{
    PoneEscala(1.0);
    PintaFondo(fondo);
    if (m_botonReproducir)
        m_botonReproducir->hide();
    if (m_botonActividad)
        m_botonActividad->hide();
    if (botonEscena)
        botonEscena->show();
    PoneEditable(false);
    OcultaPartesPintadas();
    // The start button stays beside the start marker.
    if (m_botonInicio)
        m_botonInicio->setVisible(m_iconoInicio && !m_iconoInicio->isHidden());
    QuitaDeLienzo();
}

void Escena::PonEnLienzo()
{
    if (m_edicion || !m_nodo)
        return;
    QWidget& nodo = widget();
    m_guarda = nodo.parentWidget();
    // Only a widget of its own window can be shown in an item.
    nodo.setParent(nullptr);
    auto* edicion = new QGraphicsProxyWidget(m_nodo);
    edicion->setWidget(&nodo);
    nodo.show();
    m_edicion = edicion;
    m_nodo->update();
}

void Escena::QuitaDeLienzo()
{
    QGraphicsProxyWidget* edicion = m_edicion;
    if (!edicion)
        return;
    m_edicion = nullptr;
    QWidget& nodo = widget();
    edicion->setWidget(nullptr);
    edicion->hide();
    // The item may be answering an event of its own: it goes at the end of the frame.
    edicion->deleteLater();
    nodo.setParent(m_guarda);
    nodo.show();
    if (m_nodo)
        m_nodo->update();
}

void Escena::MarcaFuente(const QColor& color)
{
    m_marcaFuente = color;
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
    if (m_edicion)
        widget().update();
}

void Escena::PoneEditable(bool editable)
{
    for (platform::TextField* campo : {titulo.data(), nombre.data(), dialogo.data()})
        if (campo)
            campo->set_editable(editable);
}

std::array<QWidget*, 4> Escena::PartesPintadas() const
{
    return {fondo.data(), titulo.data(), nombre.data(), dialogo.data()};
}

void Escena::OcultaPartesPintadas()
{
    const std::array<QWidget*, 4> partes = PartesPintadas();
    for (size_t k = 0; k < partes.size(); ++k) {
        const quint8 bit = quint8(1u << k);
        // Before the node first shows, only a part hidden on purpose has been hidden.
        if (!partes[k] || (!(m_partesPintadas & bit) &&
                           partes[k]->testAttribute(Qt::WA_WState_ExplicitShowHide) && partes[k]->isHidden()))
            continue;
        m_partesPintadas |= bit;
        partes[k]->hide();
    }
}

void Escena::MuestraPartesPintadas()
{
    const std::array<QWidget*, 4> partes = PartesPintadas();
    for (size_t k = 0; k < partes.size(); ++k)
        if (partes[k] && (m_partesPintadas & (1u << k)))
            partes[k]->show();
}

void Escena::wake()
{
    // The node being edited shows its buttons, though woken only now that it is on the canvas.
    if (m_edicion)
        return;
    for (QWidget* parte :
         {static_cast<QWidget*>(m_botonReproducir.data()), static_cast<QWidget*>(m_botonActividad.data()),
          static_cast<QWidget*>(m_botonInicio.data()), m_iconoInicio.data()})
        if (parte)
            parte->hide();
}

void Escena::start()
{
    // A scene made the start scene before its first frame shows it now.
    if (editor && editor->escenaInicio.get() == this)
        MuestraInicio();
}

void Escena::MuestraInicio()
{
    if (QAbstractButton* boton = BotonInicio())
        boton->show();
    if (QWidget* icono = IconoInicio())
        icono->show();
    Repinta();
}

void Escena::OcultaInicio()
{
    if (m_botonInicio)
        m_botonInicio->hide();
    if (m_iconoInicio)
        m_iconoInicio->hide();
    Repinta();
}

void Escena::on_destroyed()
{
    // Connectors of other scenes that pointed here are hidden on the next frame; when the
    // editor goes first, there is nothing left to hide.
    if (editor)
        editor->PideRefresco();
}

void Escena::Quita()
{
    m_quitada = true;
    widget().hide();
    if (m_nodo)
        m_nodo->hide();
    // The item goes with its widget, at the end of the frame.
    if (m_nodo) {
        NodoEscena* nodo = m_nodo;
        connect(&widget(), &QObject::destroyed, nodo, [nodo] { nodo->deleteLater(); });
    }
    platform::Engine::instance().destroy(widget());
}

void Escena::TomaDeModelo(const Escena& modelo)
{
    // A copy holds the parts the template hid for its own node to paint as hidden on purpose.
    m_partesPintadas |= modelo.m_partesPintadas;
    OcultaPartesPintadas();
    // Copies of one template share its rectangles; a node with anchors of its own keeps them.
    if (!m_anclas->Alguna()) {
        m_anclas = modelo.m_anclas;
        return;
    }
    LugaresAnclas juntas = *m_anclas;
    for (size_t k = 0; k < size_t(salidas_por_escena); ++k) {
        if (juntas.entradas[k].isNull())
            juntas.entradas[k] = modelo.m_anclas->entradas[k];
        if (juntas.salidas[k].isNull())
            juntas.salidas[k] = modelo.m_anclas->salidas[k];
    }
    m_anclas = std::make_shared<const LugaresAnclas>(juntas);
}

std::shared_ptr<const Escena::LugaresAnclas> Escena::SinAnclas()
{
    static const auto ninguna = std::make_shared<const LugaresAnclas>();
    return ninguna;
}

bool Escena::LugaresAnclas::Alguna() const
{
    const auto marcada = [](const QRectF& lugar) { return !lugar.isNull(); };
    return std::any_of(entradas.begin(), entradas.end(), marcada) ||
           std::any_of(salidas.begin(), salidas.end(), marcada);
}

void Escena::SituaAnclas(const platform::Canvas& lienzo, RegistroEscenas::Anclas& anclas) const
{
    KOLMA_ASSERT(m_nodo, return);
    // The node's placement is read once; each anchor is its fixed rectangle within the node.
    const QTransform& colocacion = m_nodo->sceneTransform();
    for (size_t k = 0; k < size_t(salidas_por_escena); ++k) {
        anclas.salidas[k] =
            CanvasExtensions::ElementToScreen(lienzo.placement_of(colocacion, m_anclas->salidas[k])).center();
        anclas.entradas[k] =
            CanvasExtensions::ElementToScreen(lienzo.placement_of(colocacion, m_anclas->entradas[k]))
                .center();
    }
}

QPointF Escena::Posicion() const
{
    KOLMA_ASSERT(m_nodo && editor && editor->lienzo, return {});
    return editor->lienzo->item_to_world(*m_nodo, QRectF(QPointF(), m_nodo->size()).center());
}

void Escena::PonePosicion(const QPointF& posicion)
{
    KOLMA_ASSERT(m_nodo && editor && editor->lienzo, return);
    const QPointF enEscena = editor->lienzo->local_to_scene(editor->lienzo->world_to_local(posicion));
    m_nodo->setPos(enEscena - QRectF(QPointF(), m_nodo->size()).center());
}

void Escena::AsientaPosicion()
{
    if (!m_nodo || !editor || !editor->lienzo)
        return;
    const QPointF aqui = Posicion();
    if (aqui == Valores().posicion)
        return;
    DatosEscena nuevos = Valores();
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
    if (m_color == color)
        return;
    m_color = color;
    Repinta();
}

void Escena::PintaNodo()
{
    QPainter pintor(&widget());
    PintaMarco(pintor);
    PintaPartes(pintor);
}

void Escena::Pinta(QPainter& pintor) const
{
    // The node being edited paints itself over its item.
    if (m_edicion)
        return;
    PintaMarco(pintor);
    PintaPartes(pintor);
    // The start marker and the button beside it, where the start scene shows them.
    for (QWidget* parte :
         {static_cast<QWidget*>(m_iconoInicio.data()), static_cast<QWidget*>(m_botonInicio.data())})
        if (parte && !parte->isHidden()) {
            const QPoint lugar = parte->mapTo(&widget(), QPoint());
            pintor.save();
            pintor.translate(lugar);
            const bool pintada = platform::paint_face(*parte, pintor);
            pintor.restore();
            if (!pintada)
                parte->render(&pintor, lugar, QRegion(), QWidget::DrawChildren);
        }
}

void Escena::PintaMarco(QPainter& pintor) const
{
    // The node paints its own frame and anchors: one paint for what would be eleven widgets.
    const QWidget& nodo = widget();
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(m_color);
    if (m_marcaFuente) {
        pintor.setPen(QPen(*m_marcaFuente, anchoMarcaFuente));
        pintor.drawRoundedRect(QRectF(nodo.rect()).adjusted(5.5, 1.5, -5.5, -1.5), 6, 6);
    } else {
        pintor.setPen(QPen(colorBorde, 1));
        pintor.drawRoundedRect(QRectF(nodo.rect()).adjusted(4.5, 0.5, -4.5, -0.5), 6, 6);
    }
    pintor.setPen(Qt::NoPen);
    for (size_t k = 0; k < size_t(salidas_por_escena); ++k) {
        if (const QRectF& entrada = m_anclas->entradas[k]; !entrada.isNull()) {
            pintor.setBrush(colorBorde);
            pintor.drawRoundedRect(entrada, 3, 3);
        }
        if (const QRectF& salida = m_anclas->salidas[k]; !salida.isNull()) {
            const bool conColor =
                editor && k < editor->materialesConectores.size() && editor->materialesConectores[k];
            pintor.setBrush(conColor ? editor->materialesConectores[k]->color : colorBorde);
            pintor.drawRoundedRect(salida, 3, 3);
        }
    }
    pintor.restore();
}

void Escena::PintaPartes(QPainter& pintor) const
{
    // Each part as its own paint would draw it, clipped to the part.
    const QWidget& nodo = widget();
    const std::array<QWidget*, 4> partes = PartesPintadas();
    for (size_t k = 0; k < partes.size(); ++k) {
        QWidget* parte = partes[k];
        if (!parte || !(m_partesPintadas & (1u << k)) || !parte->isHidden())
            continue;
        const QRect lugar(parte->mapTo(&nodo, QPoint()), parte->size());
        pintor.save();
        pintor.setClipRect(lugar, Qt::IntersectClip);
        pintor.translate(lugar.topLeft());
        if (auto* campo = qobject_cast<platform::TextField*>(parte))
            campo->paint(pintor);
        else if (auto* imagen = qobject_cast<platform::ImageElement*>(parte))
            imagen->paint(pintor);
        pintor.restore();
    }
}

void Escena::EmpiezaArrastre(const QPointF& puntero)
{
    KOLMA_ASSERT(editor && editor->lienzo && m_nodo, return);
    editor->SubeNodo(*m_nodo);
    posicionInicial = Posicion() - CanvasExtensions::ScreenToCanvas(*editor->lienzo, puntero);
    editor->EmpiezaMovimiento(*this);
}

void Escena::Arrastra(const QPointF& puntero)
{
    KOLMA_ASSERT(editor && editor->lienzo, return);
    editor->MueveEscena(*this, CanvasExtensions::ScreenToCanvas(*editor->lienzo, puntero) + posicionInicial);
}

void Escena::SincronizaNodo(QEvent& peticion)
{
    // While it is edited the node is a window of its own only for the item that shows it: Qt
    // sizes a paint buffer for it before handing the changed area to the item, which paints
    // the node itself. The buffer is let go at once, so that the node holds no picture of itself.
    m_sincronizando = true;
    static_cast<QObject&>(widget()).event(&peticion);
    if (QBackingStore* almacen = widget().backingStore())
        almacen->resize(QSize());
    m_sincronizando = false;
}

bool Escena::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == &widget() && evento->type() == QEvent::UpdateRequest && !m_sincronizando) {
        SincronizaNodo(*evento);
        return true;
    }
    if (objeto == &widget() && evento->type() == QEvent::Paint) {
        PintaNodo();
        return true;
    }
    return false;
}

void Escena::Pulsa(const QPointF& enNodo)
{
    m_pulsado = enNodo;
    m_gesto.press(platform::Input::instance().pointer_position());
}

void Escena::MuevePulsacion()
{
    platform::follow_drag(
        m_gesto, platform::Input::instance().pointer_position(),
        [this](QPointF inicio) { EmpiezaArrastre(inicio); }, [this](QPointF punto) { Arrastra(punto); });
}

void Escena::SueltaPulsacion()
{
    // A drag is not a tap; nor is a press on the frame of the node being edited.
    if (m_gesto.release() != platform::DragGesture::Step::tapped || m_edicion)
        return;
    const QPointer<Escena> viva(this);
    emit pedido(Pedido::accion);
    // The tap that opened the node for editing goes on to the part it fell on.
    if (viva && m_edicion)
        ReenviaToque(m_pulsado);
}

void Escena::ReenviaToque(const QPointF& enNodo)
{
    QWidget* destino = widget().childAt(enNodo.toPoint());
    if (!destino)
        return;
    for (QWidget* enfocable = destino; enfocable; enfocable = enfocable->parentWidget())
        if (enfocable->focusPolicy() & Qt::ClickFocus) {
            m_edicion->setFocus(Qt::MouseFocusReason);
            enfocable->setFocus(Qt::MouseFocusReason);
            break;
        }
    const QPointF local = destino->mapFrom(&widget(), enNodo);
    const QPointF global = destino->mapToGlobal(local);
    QMouseEvent pulsa(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(destino, &pulsa);
    QMouseEvent suelta(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QCoreApplication::sendEvent(destino, &suelta);
}
