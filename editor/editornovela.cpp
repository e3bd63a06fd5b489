#include "editor/editornovela.h"

#include "editor/ajustevista.h"

#include "document/coloressalidas.h"
#include "editor/canvasextensions.h"
#include "editor/pinchzoom.h"
#include "editor/tramosencima.h"
#include "platform/canvas/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_files.h"
#include "platform/screens/screen_loader.h"
#include "platform/screens/screen_service.h"
#include "platform/screens/widget_clone.h"
#include "platform/widgets/image_element.h"
#include "quelt/aplicacion.h"
#include "quelt/textos.h"
#include "quelt/tiempo.h"

#include "editor/nodoescena.h"
#include <QCoreApplication>
#include <QEvent>

#include <QGraphicsProxyWidget>
#include <QRandomGenerator>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

namespace {

// Every connector lies on the plane this far in front of the main camera.
constexpr float distanciaConectores = 10.0f;

} // namespace

EditorNovela::EditorNovela(QWidget& panel) : platform::Component(panel)
{
    for (const quint32 color : Documento::ColoresSalidas::rgb)
        m_materialesConectores.push_back(platform::make_material(QColor(QRgb(color))));
    m_resaltado.Prepara(m_materialesConectores);
    m_conectores = new platform::ConnectorLayer(this);
    m_conector = std::make_unique<Conector>(*m_conectores);
    PreparaLienzo();
    m_atajos = new AtajosEditor(panel);
    m_atajos->acciona = [this](AtajosEditor::Atajo atajo) { AccionaAtajo(atajo); };
    m_atajosSeleccion = new AtajosSeleccion(panel, *m_atajos);
    m_atajosSeleccion->acciona = [this](AtajosSeleccion::Atajo atajo) {
        return AccionaAtajoSeleccion(atajo);
    };
    EscuchaIdentidades();
    EscuchaModelo();
    connect(&platform::Engine::instance(), &platform::Engine::frame_finished, this,
            [this] { BorraQuitados(); });
}

void EditorNovela::PoneModelo(Documento::ModeloNovela& modelo)
{
    if (&modelo == m_modelo)
        return;
    disconnect(m_conexionIdentidades);
    const Vista vista = m_vista;
    Suelta();
    m_modelo = &modelo;
    EscuchaIdentidades();
    if (vista == Vista::unida)
        Une();
}

void EditorNovela::Une()
{
    if (m_vista == Vista::unida)
        return;
    EscuchaModelo();
    RehaceNodos();
}

void EditorNovela::Suelta()
{
    if (m_vista == Vista::suelta)
        return;
    m_vista = Vista::suelta;
    for (const QMetaObject::Connection& conexion : m_conexionesModelo)
        disconnect(conexion);
    m_conexionesModelo.clear();
    LiberaEscena();
    PoneEscenaElegida(nullptr);
    QuitaNodos();
}

void EditorNovela::EscuchaIdentidades()
{
    // A load renews identities whether or not the nodes are made.
    m_conexionIdentidades = connect(&Modelo(), &Documento::ModeloNovela::identidadesRenovadas, this,
                                    [this](int cuantas) { emit identidadesRenovadas(cuantas); });
}

void EditorNovela::EscuchaModelo()
{
    m_vista = Vista::unida;
    Documento::ModeloNovela* modelo = &Modelo();
    m_conexionesModelo = {
        connect(modelo, &Documento::ModeloNovela::escenaCreada, this,
                [this](qint32 creada) { HazNodo(creada); }),
        connect(modelo, &Documento::ModeloNovela::escenaQuitada, this,
                [this](qint32 quitada) { QuitaNodo(quitada); }),
        connect(modelo, &Documento::ModeloNovela::escenaCambiada, this,
                [this](qint32 cambiada) { CambiaNodo(cambiada); }),
        connect(modelo, &Documento::ModeloNovela::salidaConectada, this, [this] { PideRefresco(); }),
        connect(modelo, &Documento::ModeloNovela::inicioCambiado, this, [this] { PintaInicio(); }),
        connect(modelo, &Documento::ModeloNovela::reiniciado, this, [this] { RehaceNodos(); }),
        connect(modelo, &Documento::ModeloNovela::identidadCambiada, this,
                [this](qint32 antigua, qint32 nueva) {
                    QPointer<Escena> nodo = m_nodos.take(antigua);
                    if (!nodo)
                        return;
                    nodo->PoneIdentidad(nueva);
                    m_nodos.insert(nueva, nodo);
                    if (m_seleccion.Contiene(antigua)) {
                        m_seleccion.Quita(antigua);
                        m_seleccion.Agrega(nueva);
                    }
                }),
    };
}

Escena* EditorNovela::HazNodo(qint32 identidad)
{
    CambiaEscenas();
    KOLMA_ASSERT(m_lienzo, return nullptr);
    Escena* nueva = HazEscena();
    if (!nueva)
        return nullptr;
    nueva->PoneIdentidad(identidad);
    m_nodos.insert(identidad, nueva);
    nueva->PintaFondo(m_colorEscenaNormal);
    nueva->MuestraValores();
    if (Editando() && nueva->Valores().rutaImagen.has_value())
        MuestraMiniatura(*nueva);
    PideRefresco();
    return nueva;
}

void EditorNovela::QuitaNodo(qint32 identidad)
{
    CambiaEscenas();
    QPointer<Escena> quitada = m_nodos.take(identidad);
    if (!quitada || quitada->EstaQuitada())
        return;
    if (m_escenaInicio.get() == quitada)
        m_escenaInicio = nullptr;
    m_seleccion.Quita(identidad);
    m_registro.Anula(quitada->Lugar());
    quitada->Quita();
    m_quitados.emplace_back(quitada->Nodo());
    PideRefresco();
}

void EditorNovela::BorraQuitados()
{
    std::vector<QPointer<NodoEscena>> quitados = std::move(m_quitados);
    m_quitados.clear();
    for (const QPointer<NodoEscena>& nodo : quitados)
        delete nodo.data();
    BorraApartados();
}

void EditorNovela::BorraApartados()
{
    const size_t borrables = std::min(m_apartados.size(), apartadosPorCuadro);
    m_apartados.resize(m_apartados.size() - borrables);
    {
        // Hidden already: their going needs no repaint.
        const QSignalBlocker callado(m_conectores);
        const size_t conectores =
            std::min(m_conectoresApartados.size(), apartadosPorCuadro * size_t(Escena::salidas_por_escena));
        m_conectoresApartados.resize(m_conectoresApartados.size() - conectores);
    }
    // The scenes go with the frame, so that nothing reaches them after it.
    for (const std::unique_ptr<NodoEscena>& nodo : m_apartadosAhora)
        delete nodo->EscenaDelNodo();
    std::move(m_apartadosAhora.begin(), m_apartadosAhora.end(), std::back_inserter(m_apartados));
    m_apartadosAhora.clear();
}

void EditorNovela::QuitaNodos()
{
    CambiaEscenas();
    std::vector<NodoEscena*> nodos;
    nodos.reserve(size_t(m_nodos.size()));
    {
        // One repaint for all the connectors that go, not one each.
        const QSignalBlocker callado(m_conectores);
        for (const QPointer<Escena>& quitada : std::as_const(m_nodos)) {
            if (!quitada || quitada->EstaQuitada())
                continue;
            for (std::unique_ptr<Conector>& conector : m_registro.ConectoresDe(quitada->Lugar()))
                if (conector) {
                    conector->set_shown(false);
                    m_conectoresApartados.push_back(std::move(conector));
                }
            m_registro.Anula(quitada->Lugar());
            quitada->Aparta();
            if (NodoEscena* nodo = quitada->Nodo())
                nodos.push_back(nodo);
        }
    }
    m_nodos.clear();
    m_escenaInicio = nullptr;
    m_seleccion.Limpia();
    if (nodos.empty())
        return;
    ApartaNodos(std::move(nodos));
    if (m_conectores)
        m_conectores->request_repaint();
    PideRefresco();
}

void EditorNovela::ApartaNodos(std::vector<NodoEscena*> nodos)
{
    // The canvas keeps its items from the lowest up: taken out in that order, each leaves from
    // the front at no cost, where any other order searches the whole canvas for each.
    std::sort(nodos.begin(), nodos.end(),
              [](const NodoEscena* a, const NodoEscena* b) { return a->zValue() < b->zValue(); });
    for (NodoEscena* nodo : nodos) {
        if (QGraphicsScene* grafico = nodo->scene())
            grafico->removeItem(nodo);
        m_apartadosAhora.emplace_back(nodo);
    }
    if (m_encima && !m_encima->scene())
        m_encima = nullptr;
}

void EditorNovela::RehaceNodos()
{
    QuitaNodos();
    for (const Documento::DatosEscena& datos : Modelo().Escenas())
        HazNodo(datos.identidad);
    PintaInicio();
}

void EditorNovela::PintaInicio()
{
    const std::optional<qint32> inicio = Modelo().Inicio();
    Escena* nueva = inicio ? EscenaDeIdentidad(*inicio) : nullptr;
    Escena* anterior = m_escenaInicio.get();
    if (anterior == nueva)
        return;
    if (anterior)
        anterior->OcultaInicio();
    if (nueva)
        nueva->MuestraInicio();
    m_escenaInicio = nueva;
}

void EditorNovela::CambiaNodo(qint32 identidad)
{
    if (m_moviendo)
        MueveEnContorno(identidad);
    else
        CambiaEscenas();
    if (Escena* cambiada = EscenaDeIdentidad(identidad)) {
        cambiada->MuestraValores();
        if (!m_moviendo)
            PideRefresco();
    }
}

void EditorNovela::AsientaPosiciones()
{
    for (const QPointer<Escena>& escena : std::as_const(m_nodos))
        if (escena && !escena->EstaQuitada())
            escena->AsientaPosicion();
}

// The connectors, kept in the record, go with the editor, before the layer they are drawn in.
// The scenes of nodes taken out go while the record is there.
EditorNovela::~EditorNovela()
{
    for (const std::unique_ptr<NodoEscena>& nodo : m_apartadosAhora)
        delete nodo->EscenaDelNodo();
    if (m_lienzo)
        m_lienzo->set_overview_painter(nullptr);
}

void EditorNovela::bind(platform::Binder& binder)
{
    binder.field("herramientasEditor", m_herramientas);
    binder.field("actividad", m_actividad, platform::Presence::optional);
    binder.field("pistaLienzo", m_pistaLienzo, platform::Presence::optional);
    // The hint lies over the canvas but takes none of its taps.
    if (m_pistaLienzo)
        m_pistaLienzo->setAttribute(Qt::WA_TransparentForMouseEvents);
    binder.value("anchoConector", m_anchoConector);
    binder.value("colorEscenaNormal", m_colorEscenaNormal);
    binder.value("colorEscenaEditada", m_colorEscenaEditada);
}

void EditorNovela::PreparaHerramientas()
{
    // The menus and the action menu are read when the editor is first needed.
    if (m_herramientasListas || !m_herramientas || !platform::DeferredContents::prepare(*m_herramientas))
        return;
    m_herramientasListas = true;
    m_menu = m_herramientas->findChild<QWidget*>(QStringLiteral("menu"));
    m_menuNovela = m_herramientas->findChild<QWidget*>(QStringLiteral("menuNovela"));
    m_busquedaEscenas = m_herramientas->findChild<QLineEdit*>(QStringLiteral("busquedaEscenas"));
    if (m_busquedaEscenas) {
        connect(m_busquedaEscenas, &QLineEdit::returnPressed, this,
                [this] { BuscaEscena(m_busquedaEscenas->text()); });
        m_busquedaEscenas->setClearButtonEnabled(true);
    }
    m_resultadoBusqueda = m_herramientas->findChild<QLabel*>(QStringLiteral("resultadoBusqueda"));
    if (auto* paleta = m_herramientas->findChild<QWidget*>(QStringLiteral("opciones")))
        m_opciones = paleta->findChild<Opciones*>(QString(), Qt::FindDirectChildrenOnly);
    KOLMA_ASSERT(m_menu && m_menuNovela && m_opciones, return);
    m_opciones->PoneEditor(*this);
    UneHerramientas();
    if (m_informarPintado)
        m_opciones->PintaInformar(*m_informarPintado);
}

void EditorNovela::EligeAccion(qint32 accion)
{
    PreparaHerramientas();
    KOLMA_ASSERT(m_opciones, return);
    m_opciones->EligeAccion(accion);
}

void EditorNovela::PintaInformar(bool seleccionado)
{
    m_informarPintado = seleccionado;
    if (m_opciones)
        m_opciones->PintaInformar(seleccionado);
}

void EditorNovela::PreparaLienzo()
{
    QWidget& panel = widget();
    m_lienzo = panel.findChild<platform::Canvas*>();
    if (!m_lienzo) {
        m_lienzo = new platform::Canvas(&panel);
        m_lienzo->setObjectName(QStringLiteral("lienzo"));
        m_lienzo->setGeometry(panel.rect());
        m_lienzo->lower();
        panel.installEventFilter(this);
    }
    // The template and the thumbnails wait here, hidden: a window never shown, outside the
    // screen, so that no search of the screen finds them. It goes with the canvas, after the
    // canvas's items.
    auto* guarda = new QWidget();
    guarda->setObjectName(QStringLiteral("guardaNodos"));
    m_guardaNodos = guarda;
    // The nodes look as the canvas's items do, not as the screen's widgets.
    guarda->setFont(m_lienzo->graphics().font());
    guarda->setPalette(m_lienzo->graphics().palette());
    connect(m_lienzo, &QObject::destroyed, guarda, [guarda] { delete guarda; });
    m_lienzo->set_connector_layer(m_conectores);
    // On screen a pinch of a hundred pixels doubles the size; the default would be far too fast.
    auto* zoom = new PinchZoom(*m_lienzo, *m_lienzo, 0.01f);
    // However many scenes there are, the smallest zoom shows them all.
    zoom->PoneContenido([this] { return m_lienzo ? AjusteVista::Contorno(*m_lienzo).size() : QSizeF(); });
    m_lienzo->set_overview_painter(&m_tarjetas);
    connect(m_lienzo, &platform::Canvas::tapped, this, [this] { AccionaLienzo(); });
    connect(m_lienzo, &platform::Canvas::drag_began, this,
            [this](QPointF puntero) { EmpiezaArrastre(puntero); });
    connect(m_lienzo, &platform::Canvas::drag_moved, this, [this](QPointF puntero) { Arrastra(puntero); });
    connect(m_lienzo, &platform::Canvas::band_finished, this, [this](QRectF banda) { SeleccionaEn(banda); });
    connect(m_lienzo, &platform::Canvas::wheel_panned, this, [this](QPointF desplazamiento) {
        const QPointF antes = m_lienzo->pan();
        DesplazaEscenas(desplazamiento / m_lienzo->scale_factor());
        Anota(CambioEdicion::Movimiento{CambioEdicion::ninguna, antes, m_lienzo->pan(), m_gesto});
        RefrescaConectores();
    });
    // A zoom keeps its anchor by moving the pan offset, and the scale it changes moves
    // every anchor on the screen: the connectors follow on the next frame.
    connect(m_lienzo, &platform::Canvas::zoom_anchored, this,
            [this](QPointF desplazamiento) { DesplazaEscenas(desplazamiento); });
    connect(m_lienzo, &platform::Canvas::scale_factor_changed, this, [this] {
        m_refrescandoConectores = true;
        SigueDibujo();
    });
    connect(m_lienzo, &platform::Canvas::view_settled, this, [this] { AdelantaMiniaturas(); });
}

void EditorNovela::DesplazaEscenas(const QPointF& enPlano)
{
    if (m_lienzo)
        m_lienzo->set_pan(m_lienzo->pan() + enPlano);
}

QWidget* EditorNovela::Plantilla()
{
    if (!m_plantillaLeida) {
        m_plantillaLeida = true;
        PreparaPlantilla();
    }
    return m_plantilla;
}

const AspectoNodo& EditorNovela::Aspecto()
{
    Plantilla();
    return m_aspecto;
}

void EditorNovela::PreparaPlantilla()
{
    // The template is read once from its description, which has every part; the node being
    // edited is a copy of it, and every other node is painted by its parts.
    auto leida = platform::ScreenLoader::read_widgets(platform::ScreenFiles::path(plantillaEscena));
    if (!leida) {
        platform::Log::error(QStringLiteral("The scene template cannot be read: ") + leida.error());
        return;
    }
    QWidget* plantilla = std::move(leida).value().release();
    plantilla->setParent(m_guardaNodos);
    m_plantilla = plantilla;
    AspectoNodo aspecto;
    aspecto.tamanno = plantilla->size();
    const auto enNodo = [plantilla](const QWidget* parte) {
        return parte ? QRectF(parte->mapTo(plantilla, QPointF()), QSizeF(parte->size())) : QRectF();
    };
    for (size_t k = 0; k < AspectoNodo::anclas; ++k) {
        aspecto.entradas[k] = enNodo(plantilla->findChild<QWidget*>(QStringLiteral("entrada%1").arg(k)));
        aspecto.salidas[k] = enNodo(plantilla->findChild<QWidget*>(QStringLiteral("salida%1").arg(k)));
    }
    aspecto.fondo = plantilla->findChild<platform::ImageElement*>(QStringLiteral("fondo"));
    aspecto.titulo = plantilla->findChild<platform::TextField*>(QStringLiteral("titulo"));
    aspecto.nombre = plantilla->findChild<platform::TextField*>(QStringLiteral("nombre"));
    aspecto.dialogo = plantilla->findChild<platform::TextField*>(QStringLiteral("dialogo"));
    aspecto.iconoInicio = plantilla->findChild<QWidget*>(QStringLiteral("iconoInicio"));
    aspecto.botonInicio = plantilla->findChild<QWidget*>(QStringLiteral("botonInicio"));
    m_aspecto = aspecto;
}

QWidget* EditorNovela::CopiaNodo()
{
    // Copying the template's widgets is the quick way; reading its description is the sure one.
    if (QWidget* plantilla = Plantilla()) {
        auto copia = platform::clone_widget(*plantilla);
        if (copia)
            return *copia;
        platform::Log::info(QStringLiteral("The scene template is read again instead of copied: ") +
                            copia.error());
    }
    auto leida = platform::ScreenLoader::read_widgets(platform::ScreenFiles::path(plantillaEscena));
    if (!leida) {
        platform::Log::error(QStringLiteral("The scene template cannot be read: ") + leida.error());
        return nullptr;
    }
    return std::move(leida).value().release();
}

Escena* EditorNovela::HazEscena()
{
    if (!Plantilla())
        return nullptr;
    auto* nueva = new Escena(*this);
    auto* elemento = new NodoEscena(*nueva, m_aspecto.tamanno);
    // The record goes with its item.
    nueva->setParent(elemento);
    nueva->PoneNodo(*elemento);
    const quint32 lugar = m_registro.Registra(*nueva, *elemento);
    nueva->PoneLugar(lugar);
    elemento->setFlag(QGraphicsItem::ItemHasNoContents, m_dibujo == Dibujo::tarjetas);
    m_lienzo->graphics().addItem(elemento);
    SubeNodo(*elemento);
    return nueva;
}

bool EditorNovela::eventFilter(QObject* objeto, QEvent* evento)
{
    // The canvas this editor made for itself fills its panel.
    if (objeto == &widget() && evento->type() == QEvent::Resize && m_lienzo)
        m_lienzo->setGeometry(widget().rect());
    return false;
}

void EditorNovela::update()
{
    if (!m_mostrado) {
        m_mostrado = true;
        CentraEscenas();
        emit mostrado();
    }
    AsientaVista();
}

void EditorNovela::AsientaVista()
{
    if (TomaRefresco())
        RefrescaConectores();
    SigueDibujo();
    SigueMapa();
    // The hint is there only while the canvas is empty.
    const bool vacio = CuentaEscenas() == 0;
    if (m_pistaLienzo && m_pistaLienzo->isHidden() == vacio)
        m_pistaLienzo->setVisible(vacio);
}

Conector* EditorNovela::ConectorDe(const Escena& escena, int salida)
{
    if (salida < 0 || salida >= Escena::salidas_por_escena)
        return nullptr;
    return m_registro.ConectoresDe(escena.Lugar())[size_t(salida)].get();
}

const platform::SharedMaterial& EditorNovela::MaterialSalida(size_t k) const
{
    static const platform::SharedMaterial ninguno;
    return k < m_materialesConectores.size() ? m_materialesConectores[k] : ninguno;
}

bool EditorNovela::Editando() const
{
    return !m_estadoAplicacion || m_estadoAplicacion() == Estado::editando;
}

Estado EditorNovela::EstadoDeCarga() const
{
    return m_estadoAplicacion ? m_estadoAplicacion() : Estado::reproduciendo;
}

void EditorNovela::Inicia()
{
    Modelo().Inicia();
    m_historial.Limpia();
    m_sinGuardar = false;
}

void EditorNovela::Limpia()
{
    KOLMA_ASSERT(m_lienzo, return);
    m_rutaNovela.clear();
    m_salidaConexion = 0;
    Modelo().Limpia();
    m_escenaInicio = nullptr;
    m_recursos.Limpia();
    QuitaMiniaturas();
    if (Quelt::Aplicacion::_)
        Quelt::Aplicacion::_->PideLiberacionMemoria();
    m_lienzo->set_pan({});
    // An action menu not read yet starts at editing anyway.
    if (m_opciones)
        m_opciones->EligeAccion(Opciones::editando);
    m_historial.Limpia();
    m_sinGuardar = false;
    emit limpiado();
}

void EditorNovela::Muestra()
{
    KOLMA_ASSERT(m_conectores, return);
    // The nodes are made when the author opens the editor, not while a reader reads.
    Une();
    m_conectores->setVisible(true);
    PreparaHerramientas();
    widget().show();
}

void EditorNovela::Oculta()
{
    KOLMA_ASSERT(m_conectores, return);
    m_conectores->setVisible(false);
    widget().hide();
}

void EditorNovela::MuestraMenuEdicion()
{
    PreparaHerramientas();
    KOLMA_ASSERT(m_menuNovela && m_menu, return);
    m_menuNovela->hide();
    m_menu->show();
    // The activity panel is not on every screen.
    if (m_actividad)
        m_actividad->hide();
}

void EditorNovela::AlternaMenuNovela()
{
    PreparaHerramientas();
    KOLMA_ASSERT(m_menuNovela && m_menu, return);
    m_menuNovela->setVisible(m_menuNovela->isHidden());
    m_menu->setVisible(m_menuNovela->isHidden());
}

int EditorNovela::CuentaEscenas() const
{
    return int(Modelo().Cuenta());
}

Escena* EditorNovela::EscenaEn(int indice) const
{
    const std::vector<Documento::DatosEscena>& escenasModelo = Modelo().Escenas();
    if (indice < 1 || size_t(indice) > escenasModelo.size())
        return nullptr;
    return EscenaDeIdentidad(escenasModelo[size_t(indice - 1)].identidad);
}

Escena* EditorNovela::CreaEscena()
{
    KOLMA_ASSERT(m_lienzo, return nullptr);
    const qint32 creada = Modelo().CreaEscena(
        CanvasExtensions::ScreenToCanvas(*m_lienzo, platform::Input::instance().pointer_position()));
    return EscenaDeIdentidad(creada);
}

void EditorNovela::OlvidaEscena(quint32 lugar)
{
    m_registro.Libera(lugar);
    // Connectors of other scenes that pointed there are hidden on the next frame.
    PideRefresco();
}

void EditorNovela::AtiendePedido(Escena& escena, Escena::Pedido pedido)
{
    switch (pedido) {
    case Escena::Pedido::accion:
        SueltaSeleccion();
        AccionaEscena(&escena);
        return;
    case Escena::Pedido::seleccion:
        AlternaSeleccion(escena);
        return;
    case Escena::Pedido::inicio:
        if (const Escena* anterior = m_escenaInicio.get(); anterior != &escena) {
            PoneEscenaInicio(&escena);
            Anota(CambioEdicion::Inicio{anterior ? anterior->Identidad() : CambioEdicion::ninguna,
                                        escena.Identidad()});
        }
        return;
    case Escena::Pedido::reproduccion:
        emit reproduccionPedida(&escena);
        return;
    case Escena::Pedido::actividad:
        emit actividadPedida(&escena);
        return;
    }
}

void EditorNovela::EscuchaCampos(Escena& editada)
{
    DejaCampos();
    Escena* escena = &editada;
    const CambioEdicion::Campo campos[] = {CambioEdicion::Campo::titulo, CambioEdicion::Campo::nombre,
                                           CambioEdicion::Campo::dialogo};
    for (size_t k = 0; k < std::size(campos); ++k) {
        const CambioEdicion::Campo cual = campos[k];
        platform::TextField* campo = escena->CampoEditado(cual);
        if (campo)
            m_camposEscuchados[k] =
                connect(campo, &platform::TextField::textChanged, this,
                        [this, escena, cual](const QString& texto) { AnotaTexto(*escena, cual, texto); });
    }
}

void EditorNovela::DejaCampos()
{
    for (QMetaObject::Connection& conexion : m_camposEscuchados)
        disconnect(conexion);
}

void EditorNovela::QuitaEscena(Escena* quitada)
{
    if (!quitada || quitada->EstaQuitada())
        return;
    // The model hands the start role on; its node goes as the model announces the removal.
    Modelo().QuitaEscena(quitada->Identidad());
}

void EditorNovela::EditaEscena(Escena* editada)
{
    LiberaEscena();
    if (!editada)
        return;
    m_escenaActual = editada;
    RecuerdaTextos();
    editada->MuestraEdicion(m_colorEscenaEditada);
    // The edited node is drawn larger, which the graph's outline takes in.
    CambiaEscenas();
    EscuchaCampos(*editada);
    if (editada->Nodo())
        SubeNodo(*editada->Nodo());
    MuestraEntera(*editada);
    RefrescaConectores();
}

QRectF EditorNovela::AreaLibre() const
{
    const QRectF vista = m_lienzo->viewport()->rect();
    QRectF area = vista;
    // The menus lie along the top and the bottom of the canvas: what they cover is not seen. The
    // action menu put down in the middle of the canvas hides only what lies under it.
    const std::array<const QWidget*, 3> menus{m_menu.data(), m_menuNovela.data(),
                                              m_opciones ? &m_opciones->widget() : nullptr};
    for (const QWidget* menu : menus) {
        if (!menu || !menu->isVisible())
            continue;
        const QRectF tapa(m_lienzo->viewport()->mapFromGlobal(menu->mapToGlobal(QPointF())), menu->size());
        if (!tapa.intersects(vista))
            continue;
        if (tapa.top() < vista.top() + vista.height() / 4)
            area.setTop(std::max(area.top(), tapa.bottom()));
        else if (tapa.bottom() > vista.bottom() - vista.height() / 4)
            area.setBottom(std::min(area.bottom(), tapa.top()));
    }
    return area;
}

void EditorNovela::MuestraEntera(const Escena& editada)
{
    const QGraphicsItem* parte = editada.Edicion();
    if (!parte)
        parte = editada.Nodo();
    if (!parte || !m_lienzo)
        return;
    constexpr double margen = 8;
    const QRectF area = AreaLibre().adjusted(margen, margen, -margen, -margen);
    const QRectF nodo = m_lienzo->mapFromScene(parte->sceneBoundingRect()).boundingRect();
    // Moved as little as brings the whole node into view; a node larger than the view shows
    // its top left corner, where its title is.
    const auto paso = [](double desde, double hasta, double libreDesde, double libreHasta) {
        if (desde < libreDesde || hasta - desde > libreHasta - libreDesde)
            return libreDesde - desde;
        return hasta > libreHasta ? libreHasta - hasta : 0.0;
    };
    const QPointF pantalla(paso(nodo.left(), nodo.right(), area.left(), area.right()),
                           paso(nodo.top(), nodo.bottom(), area.top(), area.bottom()));
    if (pantalla.isNull())
        return;
    DesplazaEscenas(m_lienzo->world_to_local(pantalla) - m_lienzo->world_to_local(QPointF()));
}

bool EditorNovela::LiberaEscena()
{
    Escena* actual = m_escenaActual.get();
    if (!actual)
        return false;
    DejaCampos();
    actual->OcultaEdicion(m_colorEscenaNormal);
    CambiaEscenas();
    m_escenaActual = nullptr;
    ++m_gesto;
    RefrescaConectores();
    return true;
}

void EditorNovela::AccionaEscena(Escena* accionada)
{
    if (!accionada)
        return;
    PreparaHerramientas();
    KOLMA_ASSERT(m_opciones, return);
    switch (m_opciones->AccionElegida()) {
    case Opciones::conectando: {
        Escena* fuente = m_escenaElegida.get();
        const size_t k = size_t(m_salidaConexion);
        if (accionada != fuente) {
            if (fuente && k < Escena::salidas_por_escena) {
                AnotaConexion(*fuente, k, accionada);
                RefrescaConectores();
            }
            PoneEscenaElegida(accionada);
        } else {
            if (k < Escena::salidas_por_escena)
                AnotaConexion(*fuente, k, nullptr);
            PoneEscenaElegida(nullptr);
            RefrescaConectores();
        }
        break;
    }
    case Opciones::quitando:
        AnotaQuita(*accionada);
        break;
    default:
        m_opciones->EligeAccion(Opciones::editando);
        EditaEscena(accionada);
        break;
    }
}

void EditorNovela::SubeNodo(QGraphicsItem& nodo)
{
    nodo.setZValue(++m_cima);
    m_encima = dynamic_cast<NodoEscena*>(&nodo);
}

void EditorNovela::PoneSalidaConexion(qint32 salida)
{
    const qint32 cuenta = qint32(m_materialesConectores.size());
    m_salidaConexion = salida >= 0 && salida < cuenta ? salida : 0;
}

void EditorNovela::PasaSalidaConexion()
{
    PoneSalidaConexion(m_salidaConexion + 1);
}

void EditorNovela::PoneEscenaElegida(Escena* elegida)
{
    if (Escena* anterior = m_escenaElegida.get())
        anterior->QuitaMarcaFuente();
    m_escenaElegida = elegida;
    const size_t k = size_t(m_salidaConexion);
    if (elegida && k < m_materialesConectores.size() && m_materialesConectores[k])
        elegida->MarcaFuente(m_materialesConectores[k]->color);
}

void EditorNovela::PoneEscenaInicio(Escena* inicio)
{
    Modelo().PoneInicio(inicio && !inicio->EstaQuitada() ? std::optional<qint32>(inicio->Identidad())
                                                         : std::nullopt);
}

void EditorNovela::CentraEscenas()
{
    KOLMA_ASSERT(m_lienzo, return);
    m_lienzo->set_pan({});
    RefrescaConectores();
}

void EditorNovela::CentraEscena(Escena& centrada)
{
    KOLMA_ASSERT(m_lienzo, return);
    // The canvas's own origin is the middle of its view.
    DesplazaEscenas(-m_lienzo->world_to_local(centrada.Posicion()));
    RefrescaConectores();
}

Escena* EditorNovela::BuscaEscena(const QString& texto)
{
    Escena* hallada = m_busqueda.Siguiente(texto);
    MuestraResultadoBusqueda(texto);
    if (!hallada)
        return nullptr;
    VaAEscena(*hallada);
    return hallada;
}

void EditorNovela::MuestraResultadoBusqueda(const QString& texto)
{
    if (!m_resultadoBusqueda)
        return;
    // A blank search says nothing; a search that found nothing says so.
    m_resultadoBusqueda->setVisible(!texto.trimmed().isEmpty());
    if (m_busqueda.Cuenta() == 0) {
        platform::Localization::set_key(*m_resultadoBusqueda, QStringLiteral("NoSceneFound"));
        return;
    }
    // A count is no key of the sheet: it keeps its numbers when the language changes.
    m_resultadoBusqueda->setProperty(platform::Localization::key_property, QVariant());
    m_resultadoBusqueda->setText(platform::Localization::instance()
                                     .text(QStringLiteral("SceneOfScenes"))
                                     .arg(m_busqueda.Posicion())
                                     .arg(m_busqueda.Cuenta()));
}

void EditorNovela::VaAEscena(Escena& destino)
{
    if (m_opciones)
        m_opciones->EligeAccion(Opciones::editando);
    if (m_escenaActual.get() != &destino)
        EditaEscena(&destino);
    CentraEscena(destino);
}

void EditorNovela::EnfocaBusqueda()
{
    PreparaHerramientas();
    if (!m_busquedaEscenas)
        return;
    if (m_menuNovela && m_menuNovela->isHidden())
        AlternaMenuNovela();
    m_busquedaEscenas->setFocus(Qt::ShortcutFocusReason);
    m_busquedaEscenas->selectAll();
}

void EditorNovela::AccionaAtajo(AtajosEditor::Atajo atajo)
{
    switch (atajo) {
    case AtajosEditor::Atajo::busca:
        EnfocaBusqueda();
        break;
    case AtajosEditor::Atajo::deshace:
        Deshace();
        break;
    case AtajosEditor::Atajo::rehace:
        Rehace();
        break;
    case AtajosEditor::Atajo::guarda:
    case AtajosEditor::Atajo::guardaComo:
    case AtajosEditor::Atajo::abre:
    case AtajosEditor::Atajo::nueva:
        // Files are the application's.
        emit atajoArchivo(atajo);
        break;
    case AtajosEditor::Atajo::ajusta:
        AjustaVista();
        break;
    }
}

void EditorNovela::RefrescaConectores()
{
    if (!Editando())
        return;
    KOLMA_ASSERT(m_conectores && m_lienzo && m_conector, return);
    // Every anchor is placed afresh from its node's current placement, then every connector.
    // The scenes are looked up once; the list keeps its room from one step to the next.
    const int cuenta = CuentaEscenas();
    m_refrescadas.clear();
    for (int indice = cuenta; indice >= 1; --indice)
        if (Escena* actual = EscenaEn(indice))
            m_refrescadas.push_back(actual);
    for (Escena* actual : m_refrescadas)
        actual->SituaAnclas(*m_lienzo, m_registro.AnclasDe(actual->Lugar()));
    for (Escena* actual : m_refrescadas)
        ColocaConectores(*actual);
    m_conectores->request_repaint();
}

void EditorNovela::RefrescaConectoresDe(const Escena& movida)
{
    if (!Editando())
        return;
    KOLMA_ASSERT(m_conectores && m_lienzo && m_conector, return);
    movida.SituaAnclas(*m_lienzo, m_registro.AnclasDe(movida.Lugar()));
    ColocaConectores(movida);
    for (const auto& [fuente, salida] : m_entrantes)
        if (const Escena* origen = EscenaDeIdentidad(fuente))
            ColocaConector(*origen, salida);
    m_conectores->request_repaint();
}

void EditorNovela::ColocaConectores(const Escena& escena)
{
    for (size_t k = Escena::salidas_por_escena; k-- > 0;)
        ColocaConector(escena, k);
}

void EditorNovela::ColocaConector(const Escena& escena, size_t k)
{
    const quint32 lugar = escena.Lugar();
    std::unique_ptr<Conector>& dibujo = m_registro.ConectoresDe(lugar)[k];
    const std::optional<qint32> destino = escena.Valores().siguientes[k];
    const Escena* siguiente = destino ? EscenaDeIdentidad(*destino) : nullptr;
    if (!siguiente) {
        if (dibujo && dibujo->is_shown())
            dibujo->set_shown(false);
        return;
    }
    if (!dibujo) {
        dibujo = std::make_unique<Conector>(*m_conectores, *m_conector);
        dibujo->set_shown(true);
    } else if (!dibujo->is_shown()) {
        dibujo->set_shown(true);
    }
    PintaResaltado(*dibujo, k, escena.Identidad(), siguiente->Identidad());
    const platform::Camera& camara = platform::Camera::main();
    // The screen's shape, not the canvas's: a panel beside the canvas must not thin the lines.
    const QSize pantalla = platform::ScreenService::size();
    // A link is as thick, beside its nodes, at every zoom; the layer keeps it a pixel at least.
    const float ancho = m_anchoConector * float(pantalla.width()) / float(pantalla.height()) *
                        float(m_lienzo->scale_factor());
    // The target's place is in the reference itself: no need to reach the other scene.
    const QPointF a = m_registro.AnclasDe(lugar).salidas[k];
    const QPointF b = m_registro.AnclasDe(siguiente->Lugar()).entradas[k];
    dibujo->Coloca(camara.screen_to_world(a, distanciaConectores),
                   camara.screen_to_world(b, distanciaConectores), ancho,
                   camara.screen_to_world(LlegadaConector(a, b, k), distanciaConectores));
    // Far out, where the heads are too small to see, nothing is drawn over the nodes: the
    // nodes the line crosses are not looked for.
    if (platform::ConnectorLayer::shows_over_nodes(*dibujo, camara))
        MarcaTramosEncima(*dibujo, escena, k, *siguiente);
    else
        dibujo->over_node_spans.clear();
    ++m_colocados;
}

QPointF EditorNovela::LlegadaConector(const QPointF& salida, const QPointF& entrada, size_t k)
{
    const AspectoNodo& aspecto = Aspecto();
    // Outwards from the node, on the side its entries are on.
    const double afuera = aspecto.entradas[k].center().x() < aspecto.tamanno.width() / 2 ? -1 : 1;
    // A link from beyond that side keeps its head along it; one from the node's other side would
    // lay its head over the node's texts, so its head comes in straight from the entry side.
    if ((salida.x() - entrada.x()) * afuera > 0)
        return salida;
    return entrada + QPointF(afuera, 0);
}

void EditorNovela::MarcaTramosEncima(Conector& dibujo, const Escena& fuente, size_t k, const Escena& destino)
{
    const NodoEscena* desde = fuente.Nodo();
    const NodoEscena* hasta = destino.Nodo();
    if (!desde || !hasta || !m_lienzo)
        return;
    const AspectoNodo& aspecto = Aspecto();
    // The same anchors as the line's ends, in the canvas scene's coordinates, where the nodes are.
    const QLineF linea(desde->sceneTransform().map(aspecto.salidas[k].center()),
                       hasta->sceneTransform().map(aspecto.entradas[k].center()));
    QRectF textos;
    for (const platform::TextField* campo :
         {aspecto.titulo.data(), aspecto.nombre.data(), aspecto.dialogo.data()})
        if (campo)
            textos |= QRectF(campo->geometry());
    dibujo.over_node_spans = TramosEncima::Calcula(m_lienzo->graphics(), linea, desde, hasta, textos);
}

void EditorNovela::AccionaLienzo()
{
    PreparaHerramientas();
    KOLMA_ASSERT(m_opciones && m_lienzo, return);
    // A tap beside the picked scenes lets them go, as one beside the edited scene releases it.
    const bool soltada = SueltaSeleccion();
    switch (m_opciones->AccionElegida()) {
    case Opciones::creando:
        if (Escena* nueva = CreaEscena())
            if (const std::optional<Documento::ModeloNovela::Quitada> hecha =
                    Modelo().ComoQuitada(nueva->Identidad()))
                Anota(CambioEdicion::Creacion{*hecha});
        break;
    case Opciones::quitando:
    case Opciones::conectando:
        m_opciones->EligeAccion(Opciones::editando);
        break;
    default:
        if (LiberaEscena() || soltada)
            return;
        m_opciones->PoneBajoPuntero(
            CanvasExtensions::ScreenToCanvas(*m_lienzo, platform::Input::instance().pointer_position()));
        break;
    }
}

void EditorNovela::EmpiezaArrastre(const QPointF& puntero)
{
    KOLMA_ASSERT(m_lienzo, return);
    m_movimientoAntes = m_panInicial = m_lienzo->pan();
    ++m_gesto;
    m_posicionInicial = CanvasExtensions::ScreenToCanvas(*m_lienzo, puntero);
}

void EditorNovela::Arrastra(const QPointF& puntero)
{
    KOLMA_ASSERT(m_lienzo, return);
    m_lienzo->set_pan(m_panInicial +
                      (CanvasExtensions::ScreenToCanvas(*m_lienzo, puntero) - m_posicionInicial) /
                          m_lienzo->scale_factor());
    Anota(CambioEdicion::Movimiento{CambioEdicion::ninguna, m_movimientoAntes, m_lienzo->pan(), m_gesto});
    RefrescaConectores();
}
