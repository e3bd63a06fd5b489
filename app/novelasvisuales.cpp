/*
 * Binds the main screen's fields, builds what depends on them, connects the components' signals
 * and then keeps one application state that decides which screen shows. bind() has to come before
 * start(), because start() uses the side panels and story check that bind() creates. start() hides
 * the panels, registers the closable ones and ends in Inicia(), which clears the editor and player
 * before showing the start screen. Most of the work is passed to subject objects, which reach back
 * through the sets of functions built by EntornoLectura() and EntornoArchivos(). m_estado is
 * shared by them all: it steers the window title and what leaving a novel means.
 */
#include "app/novelasvisuales.h"

#include "app/informacion.h"
#include "app/inicio.h"
#include "app/paneleslaterales.h"
#include "app/publicacion.h"
#include "app/revision.h"
#include "app/revisionedicion.h"
#include "app/traductor.h"
#include "editor/editornovela.h"
#include "platform/device/sound_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/files/directories.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_service.h"
#include "platform/widgets/file_browser.h"
#include "platform/widgets/image_element.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "player/panelpreferencias.h"
#include "player/reproduccion.h"
#include "quelt/aplicacion.h"
#include "quelt/textos.h"

namespace {

// The editor's picture cache holds scene thumbnails at this many pixels a side.
constexpr int ladoMiniatura = 64;

// Hides a panel that the screen may leave out; a panel left out is named in the log.
void OcultaOpcional(const char* nombre, QWidget* panel)
{
    if (panel)
        panel->hide();
    else
        platform::Log::info(QStringLiteral("The screen has no panel ") + QLatin1String(nombre) +
                            QStringLiteral("; the start goes on without it"));
}

// The guide is for a first look: it opens by itself on the start screen of a new installation
// only, and after that when asked for.
void MuestraInformacionPrimeraVez(Informacion& informacion, Preferencias& preferencias)
{
    if (!preferencias.InformacionPorVer())
        return;
    informacion.Muestra();
    // A mark that cannot be written is in the log; the guide then opens again at the next start.
    [[maybe_unused]] const platform::Expected<bool> anotada = preferencias.AnotaInformacionVista();
}

} // namespace

NovelasVisuales::NovelasVisuales(QWidget& pantalla) : platform::Component(pantalla) {}

NovelasVisuales::~NovelasVisuales()
{
    // The shared pointer is cleared only while it still names this object. If a second controller
    // has run wake() since, the pointer is that one's and must survive this destructor.
    if (_ == this)
        _ = nullptr;
}

void NovelasVisuales::bind(platform::Binder& binder)
{
    // The settings come first because the side panels made further down are constructed with
    // m_ajustes.
    PoneAjustes(AjustesAplicacion::Lee(binder));
    binder.field("interfaz", interfaz);
    binder.field("inicio", inicio);
    binder.field("editor", editor);
    binder.list("fondos", fondos);
    binder.field("novela", novela);
    binder.field("publicacion", publicacion);
    binder.field("archivo", archivo);
    binder.field("traductor", traductor);
    // A layout may leave these panels out; the controller goes on without them.
    binder.field("revision", revision, platform::Presence::optional);
    binder.field("conversion", conversion, platform::Presence::optional);
    binder.field("descarte", descarte, platform::Presence::optional);
    binder.field("ofertaCopias", ofertaCopias);
    binder.field("informacion", informacion);
    binder.field("avisoPreferencias", avisoPreferencias);
    binder.field("preferencias", panelPreferencias, platform::Presence::optional);
    // Both objects must exist before OfreceManejadores(), which calls through these pointers
    // without testing them.
    m_paneles = std::make_unique<PanelesLaterales>(
        PanelesLaterales::Paneles{informacion, traductor, conversion, novela}, m_ajustes, cierres);
    m_revisiones = std::make_unique<RevisionEdicion>(revision, editor, cierres);
    OfreceManejadores(binder);
    EscuchaComponentes();
}

void NovelasVisuales::PoneAjustes(AjustesAplicacion ajustes)
{
    // The member is assigned in place, so a reference obtained earlier from Ajustes() stays valid
    // and shows the new values.
    m_ajustes = std::move(ajustes);
}

void NovelasVisuales::EscuchaComponentes()
{
    m_archivos.Escucha();
    // The components below announce what happened to them; what follows is decided here.
    // A field the screen lacks is the binder's error already, and the load fails on it.
    if (editor) {
        // The function reads m_estado at the moment it is called, so the editor sees a later
        // PoneEstado() without being told. The guarded pointer lets it still answer, with
        // editando, once the controller is gone.
        editor->PreguntaEstado([controlador = QPointer<NovelasVisuales>(this)] {
            return controlador ? controlador->m_estado : Estado::editando;
        });
        editor->PoneModelo(modelo);
        connect(editor, &EditorNovela::reproduccionPedida, this, [this](Escena* escena) {
            // A request without a scene travels as nullopt rather than as a number, so it cannot
            // be mistaken for a scene's identity: a scene with identity 7 passes 7, a null scene
            // passes nothing.
            m_lectura.ReproduceDesde(escena ? std::optional<qint32>(escena->Identidad()) : std::nullopt);
        });
        // A novel loading into the editor empties the player.
        connect(editor, &EditorNovela::cargaEmpezada, this, [this] {
            KOLMA_ASSERT(novela, return);
            novela->Limpia();
        });
        connect(editor, &EditorNovela::actividadPedida, this, [this] { m_actividad.MuestraActividad(); });
        connect(editor, &EditorNovela::atajoArchivo, this,
                [this](AtajosEditor::Atajo atajo) { AtiendeAtajo(atajo); });
    }
    connect(&modelo, &Documento::ModeloNovela::cabeceraCambiada, this, [this] { PoneTituloVentana(); });
    if (informacion)
        connect(informacion, &Informacion::visibilidadCambiada, this, [this](bool visible) {
            KOLMA_ASSERT(editor, return);
            editor->PintaInformar(visible);
        });
}

void NovelasVisuales::AtiendeAtajo(AtajosEditor::Atajo atajo)
{
    // The two saves run directly since they discard nothing. Opening and starting anew would
    // replace the novel being edited, so they are handed to PideDescarte() as the action to carry
    // out, not run here. Other shortcuts are ignored.
    switch (atajo) {
    case AtajosEditor::Atajo::guarda:
        return m_archivos.GuardaEnSuArchivo();
    case AtajosEditor::Atajo::guardaComo:
        return m_archivos.GuardaNovela();
    case AtajosEditor::Atajo::abre:
        return m_edicion.PideDescarte([this] { m_archivos.CargaNovela(); });
    case AtajosEditor::Atajo::nueva:
        return m_edicion.PideDescarte([this] { m_edicion.CreaNovela(); });
    default:
        return;
    }
}

void NovelasVisuales::OfreceManejadores(platform::Binder& binder)
{
    // Inicia() itself clears the editor without asking, so the question belongs here, at the
    // button. start() calls Inicia() directly because nothing has been edited yet.
    binder.handler(QStringLiteral("Inicia"), [this] { m_edicion.PideDescarte([this] { Inicia(); }); });
    binder.handler(QStringLiteral("SaleNovela"), [this] { SaleNovela(); });
    m_paneles->OfreceManejadores(binder);
    OfreceManejadoresEdicion(binder);
    m_publicador.OfreceManejadores(binder);
    m_archivos.OfreceManejadores(binder);
    m_lectura.OfreceManejadores(binder);
    m_revisiones->OfreceManejadores(binder);
    OfreceManejadoresEstados(binder);
    m_preferenciasLectura.OfreceManejadores(binder);
}

void NovelasVisuales::wake()
{
    _ = this;
}

void NovelasVisuales::start()
{
    // Recorded now so that the first update() has a real size to compare with; a default QSize
    // would differ from the screen's and cause a needless refresh.
    m_tamanoPantalla = platform::ScreenService::size();
    // The empty name matches any name, but only a direct child counts: a player nested deeper in
    // the screen is not taken, and one is made on the screen's own widget instead.
    reproductorSonido = widget().findChild<platform::SoundPlayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!reproductorSonido)
        reproductorSonido = new platform::SoundPlayer(&widget());
    auto& localizacion = platform::Localization::instance();
    // A sheet that cannot be read is logged and does not stop the start.
    if (auto leida = localizacion.read_sheet(QStringLiteral("Traducciones")); !leida)
        platform::Log::error(leida.error());
    m_paneles->EligeIdioma();
    // Preferences must be loaded before MuestraInformacionPrimeraVez() asks them, at the end of
    // the start, whether the guide is still to be seen.
    CargaConfiguracion();
    // Only what the start screen cannot do without stops the start.
    KOLMA_ASSERT(editor && inicio && inicio->version && ofertaCopias && publicacion && archivo && traductor &&
                     novela && novela->PanelAyudaSalida() && informacion,
                 return);
    editor->Recursos().anchoMayorTextura = ladoMiniatura;
    editor->Recursos().largoMayorTextura = ladoMiniatura;
    // Without an application object the label keeps the text it already has.
    if (Quelt::Aplicacion::_)
        inicio->version->setText(QStringLiteral("v") +
                                 Quelt::Textos::TextoVersion(Quelt::Aplicacion::_->version));
    OcultaOpcional("conversion", conversion);
    OcultaOpcional("descarte", descarte);
    // These are dereferenced without a test because the assertion above has already returned if
    // one were missing. A panel added to this list needs adding there too.
    for (QWidget* panel : {ofertaCopias.data(), &publicacion->widget(), &archivo->widget(),
                           &traductor->widget(), novela->PanelAyudaSalida(), &informacion->widget()})
        panel->hide();
    // Here the widget is reached through the component, so null has to be ruled out before
    // widget() is called.
    OcultaOpcional("revision", revision ? &revision->widget() : nullptr);
    UnePanelesCerrables();
    m_paneles->MuestraEnlaces(*widget().window());
    platform::FileBrowser::add_quick_link(QStringLiteral("Pictures"), platform::Directories::pictures());
    platform::FileBrowser::add_quick_link(QStringLiteral("Music"), platform::Directories::music());
    platform::FileBrowser::add_quick_link(QStringLiteral("Movies"), platform::Directories::movies());
    m_lectura.Prepara();
    m_actividad.Prepara();
    m_preferenciasLectura.Prepara();
    // Until this is set PoneTituloVentana() returns at once, so it has to be taken before
    // Inicia(), whose change of state is the first to need it.
    m_tituloAplicacion = widget().window()->windowTitle();
    PreparaEstados();
    Inicia();
    MuestraInformacionPrimeraVez(*informacion, preferencias);
    m_edicion.Prepara();
}

NovelasVisuales::Sujetos NovelasVisuales::Partes()
{
    // The order follows the declaration of Sujetos, as these are positional initialisers. The last
    // two dereference pointers filled by bind(), so this must not be called earlier, and the
    // references last no longer than the controller.
    return {m_archivos,  m_lectura,    posiciones, m_edicion,
            m_actividad, m_publicador, *m_paneles, *m_revisiones};
}

void NovelasVisuales::UnePanelesCerrables()
{
    m_paneles->UneCerrables();
    m_revisiones->Une();
    // The pointer is tested twice on purpose: now, to register the panel, and again inside the
    // function, which runs later, when the panel may have been destroyed and the QPointer have
    // become null.
    if (publicacion)
        cierres.Une(publicacion->widget(), [this] {
            if (publicacion)
                publicacion->Cierra();
        });
    if (descarte)
        cierres.Une(*descarte, [this] { m_edicion.CierraDescarte(); });
    m_archivos.UneCerrable();
    if (editor && editor->PanelActividad())
        cierres.Une(*editor->PanelActividad(), [this] { m_actividad.CierraActividad(); });
    // Esc leaves a reading as the player's exit button does.
    if (novela)
        cierres.Une(novela->widget(), [this] { SaleNovela(); });
    // Esc closes the play menu as its "Continue reading" does.
    if (novela && novela->Menu())
        cierres.Une(novela->Menu()->widget(), [this] { posiciones.ContinuaNovela(); });
    // Esc closes the log of what was read, back to the reading.
    if (QWidget* historial = novela ? novela->PanelHistorial() : nullptr)
        cierres.Une(*historial, [this] {
            if (novela)
                novela->CierraHistorial();
        });
}

void NovelasVisuales::CargaConfiguracion()
{
    const Preferencias::Hallazgo hallazgo = preferencias.Carga();
    KOLMA_ASSERT(avisoPreferencias, return);
    // Any result other than recuperado hides the line again. The preferences are already loaded by
    // now, so a screen without the label loses only the notice.
    avisoPreferencias->setVisible(hallazgo == Preferencias::Hallazgo::recuperado);
}

void NovelasVisuales::update()
{
    // This stays above the early return below; after it, the recovery would advance only in frames
    // where the screen changed size.
    recuperacion.Actualiza(platform::Engine::instance().time());
    const QSize pantalla = platform::ScreenService::size();
    if (pantalla == m_tamanoPantalla)
        return;
    // Stored before the refresh so that one change gives one request: going from 1280x720 to
    // 1280x800 refreshes in that frame, and the next finds equal sizes and returns.
    m_tamanoPantalla = pantalla;
    KOLMA_ASSERT(editor, return);
    editor->PideRefresco();
}

void NovelasVisuales::PoneEstado(Estado estado)
{
    // The state is set first because the title is worked out from it.
    m_estado = estado;
    PoneTituloVentana();
}

void NovelasVisuales::PoneTituloVentana()
{
    if (m_tituloAplicacion.isEmpty())
        return;
    // simplified() trims the ends and joins inner runs of whitespace, so a title of spaces alone
    // counts as none. While editing, " La  casa " with the application title "App" gives "La casa
    // — App"; on the start screen the result is "App" whatever the model holds.
    const QString titulo = modelo.Cabecera().titulo.value_or(QString()).simplified();
    widget().window()->setWindowTitle(m_estado == iniciando || titulo.isEmpty()
                                          ? m_tituloAplicacion
                                          : titulo + QStringLiteral(" \u2014 ") + m_tituloAplicacion);
}

// The order matters: the reading place is kept while the player still holds the reading, which is
// emptied further down, and Prepara() hides the start screen too, so showing it has to come last.
void NovelasVisuales::Inicia()
{
    // Back to start keeps where the reading was left.
    m_continuacion.Deja();
    PoneEstado(iniciando);
    m_lectura.Termina();
    KOLMA_ASSERT(editor && novela && informacion && inicio, return);
    editor->Limpia();
    // The start screen keeps no editor nodes; opening the editor makes them.
    editor->Suelta();
    novela->Limpia();
    Prepara();
    m_continuacion.MuestraOferta();
    inicio->widget().show();
}

// Brings down the start screen, editor, backgrounds, play menu and player alike. It shows nothing,
// so the caller must then show the screen it wants.
void NovelasVisuales::Prepara()
{
    KOLMA_ASSERT(inicio && editor && novela && novela->Menu(), return);
    inicio->widget().hide();
    editor->Oculta();
    // Each picture is dropped as well as hidden, so a background shown again does not begin with
    // the previous image.
    for (auto fondo = fondos.rbegin(); fondo != fondos.rend(); ++fondo) {
        (*fondo)->set_display_image(nullptr);
        (*fondo)->hide();
    }
    novela->OcultaMenu();
    novela->widget().hide();
}

void NovelasVisuales::SaleNovela()
{
    KOLMA_ASSERT(reproductorSonido && editor && novela && novela->Menu(), return);
    reproductorSonido->pause();
    // The state is not changed here. From the editor, leaving returns to it, and Muestra() must
    // follow Prepara(), which hides it; in a reading, leaving only opens the play menu; on the
    // start screen, nothing happens beyond the pause above.
    switch (m_estado) {
    case editando:
        Prepara();
        editor->Muestra();
        m_lectura.VuelveAEscenaLeida();
        break;
    case reproduciendo:
        novela->MuestraMenu();
        break;
    case iniciando:
        break;
    }
}

// Runs while the controller's members are still being constructed, to initialise m_lectura. The
// functions therefore only capture this; calling one before bind() could reach members that are
// not ready, such as m_paneles, which is still null.
LecturaNovela::Entorno NovelasVisuales::EntornoLectura()
{
    return {
        .estado = [this] { return m_estado; },
        .cambiaEstado = [this](Estado nuevo) { PoneEstado(nuevo); },
        .llaveUsuario = [this] { return m_publicador.LlaveUsuario(); },
        .olvidaLlaveUsuario = [this] { m_publicador.OlvidaLlaveUsuario(); },
        .saleNovela = [this] { SaleNovela(); },
        .terminada =
            [this](Apertura apertura) {
                // The continuation is told before the signal goes out, so a listener finds it
                // already up to date.
                m_continuacion.AperturaTerminada(apertura);
                emit aperturaTerminada(apertura);
            },
        .muestraLectura = [this] { m_paneles->CierraInformacion(); },
    };
}

// Also runs during construction, before m_edicion and m_actividad, which are declared after
// m_archivos, exist. Nothing here may use them outside the functions.
ArchivosNovela::Entorno NovelasVisuales::EntornoArchivos()
{
    return {
        .estado = [this] { return m_estado; },
        .pideDescarte = [this](std::function<void()> accion) { m_edicion.PideDescarte(std::move(accion)); },
        .editaNovela = [this] { m_edicion.EditaNovela(); },
        .olvidaSonido = [this] { m_lectura.OlvidaSonido(); },
        .lee =
            [this](const QString& rutaLeida) {
                // Reading another novel keeps where this one was left.
                m_continuacion.Deja();
                m_lectura.Lee(rutaLeida);
            },
        .imagenAceptada = [this](const QString& rutaImagen) { m_actividad.AceptaImagen(rutaImagen); },
        .sonidoAceptado = [this] { m_actividad.AceptaSonido(); },
        .paqueteAceptado =
            [this](const Archivo::Aceptado& aceptada) { m_publicador.AceptaPaquete(aceptada); },
        .llaveUsuario = [this] { return m_publicador.LlaveUsuario(); },
        .olvidaLlaveUsuario = [this] { m_publicador.OlvidaLlaveUsuario(); },
        .terminada = [this](Apertura apertura) { emit aperturaTerminada(apertura); },
    };
}
