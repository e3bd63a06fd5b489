#include "app/novelasvisuales.h"

#include "app/informacion.h"
#include "app/inicio.h"
#include "app/publicacion.h"
#include "app/revision.h"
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

} // namespace

NovelasVisuales::NovelasVisuales(QWidget& pantalla) : platform::Component(pantalla) {}

NovelasVisuales::~NovelasVisuales()
{
    TerminaLectura();
    // The player keeps a reference to the path of the sound loaded here.
    if (novela)
        novela->rutaSonido = nullptr;
    if (_ == this)
        _ = nullptr;
}

void NovelasVisuales::bind(platform::Binder& binder)
{
    binder.setting("idiomaPrueba", idiomaPrueba);
    binder.setting("paginaComunidad", paginaComunidad);
    binder.setting("paginaPropina", paginaPropina);
    binder.setting("paginaGustar", paginaGustar);
    binder.setting("llave1", llave1);
    binder.setting("llave2", llave2);
    binder.setting("servidor", servidor);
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
    OfreceManejadores(binder);
    EscuchaComponentes();
}

void NovelasVisuales::EscuchaComponentes()
{
    EscuchaArchivo();
    // The components below announce what happened to them; what follows is decided here.
    // A field the screen lacks is the binder's error already, and the load fails on it.
    if (editor) {
        editor->estadoAplicacion = [controlador = QPointer<NovelasVisuales>(this)] {
            return controlador ? controlador->estado : Estado::editando;
        };
        editor->PoneModelo(modelo);
        connect(editor, &EditorNovela::reproduccionPedida, this, [this](Escena* escena) {
            ReproduceDesde(escena ? std::optional<qint32>(escena->identidad) : std::nullopt);
        });
        connect(editor, &EditorNovela::actividadPedida, this, [this] { m_actividad.MuestraActividad(); });
        connect(editor, &EditorNovela::mostrado, this, [this] {
            KOLMA_ASSERT(informacion, return);
            informacion->Muestra();
        });
    }
    if (informacion)
        connect(informacion, &Informacion::visibilidadCambiada, this, [this](bool visible) {
            KOLMA_ASSERT(editor, return);
            editor->PintaInformar(visible);
        });
}

void NovelasVisuales::OfreceManejadores(platform::Binder& binder)
{
    binder.handler(QStringLiteral("Inicia"), [this] { m_edicion.PideDescarte([this] { Inicia(); }); });
    binder.handler(QStringLiteral("SaleNovela"), [this] { SaleNovela(); });
    OfreceManejadoresPaneles(binder);
    OfreceManejadoresEdicion(binder);
    m_publicador.OfreceManejadores(binder);
    OfreceManejadoresArchivos(binder);
    OfreceManejadoresReproduccion(binder);
    OfreceManejadoresRevision(binder);
    OfreceManejadoresEstados(binder);
}

void NovelasVisuales::wake()
{
    _ = this;
}

void NovelasVisuales::start()
{
    const QSize pantalla = platform::ScreenService::size();
    anchoPantalla = pantalla.width();
    largoPantalla = pantalla.height();
    reproductorSonido = widget().findChild<platform::SoundPlayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!reproductorSonido)
        reproductorSonido = new platform::SoundPlayer(&widget());
    auto& localizacion = platform::Localization::instance();
    if (auto leida = localizacion.read_sheet(QStringLiteral("Traducciones")); !leida)
        platform::Log::error(leida.error());
    EligeIdioma();
    CargaConfiguracion();
    // Only what the start screen cannot do without stops the start.
    KOLMA_ASSERT(editor && inicio && inicio->version && ofertaCopias && publicacion && archivo && traductor &&
                     novela && novela->ayudaSalida,
                 return);
    editor->recursos.anchoMayorTextura = ladoMiniatura;
    editor->recursos.largoMayorTextura = ladoMiniatura;
    if (Quelt::Aplicacion::_)
        inicio->version->setText(QStringLiteral("v") +
                                 Quelt::Textos::TextoVersion(Quelt::Aplicacion::_->version));
    OcultaOpcional("conversion", conversion);
    OcultaOpcional("descarte", descarte);
    for (QWidget* panel : {ofertaCopias.data(), &publicacion->widget(), &archivo->widget(),
                           &traductor->widget(), &novela->ayudaSalida->widget()})
        panel->hide();
    OcultaOpcional("revision", revision ? &revision->widget() : nullptr);
    UnePanelesCerrables();
    platform::FileBrowser::add_quick_link(QStringLiteral("Pictures"), platform::Directories::pictures());
    platform::FileBrowser::add_quick_link(QStringLiteral("Music"), platform::Directories::music());
    platform::FileBrowser::add_quick_link(QStringLiteral("Movies"), platform::Directories::movies());
    PreparaReproduccion();
    m_actividad.Prepara();
    PreparaEstados();
    Inicia();
    m_edicion.Prepara();
}

QString NovelasVisuales::IdiomaDeCodigo(int codigo)
{
    using platform::SystemLanguage;
    switch (SystemLanguage(codigo)) {
    case SystemLanguage::chinese:
    case SystemLanguage::chinese_simplified:
    case SystemLanguage::chinese_traditional:
        return QStringLiteral("Chinese");
    case SystemLanguage::czech:
        return QStringLiteral("Czech");
    case SystemLanguage::french:
        return QStringLiteral("French");
    case SystemLanguage::japanese:
        return QStringLiteral("Japanese");
    case SystemLanguage::polish:
        return QStringLiteral("Polish");
    case SystemLanguage::portuguese:
        return QStringLiteral("Portuguese");
    case SystemLanguage::russian:
        return QStringLiteral("Russian");
    case SystemLanguage::spanish:
        return QStringLiteral("Spanish");
    case SystemLanguage::thai:
        return QStringLiteral("Thai");
    default:
        return QStringLiteral("English");
    }
}

void NovelasVisuales::EligeIdioma()
{
    const int codigo = idiomaPrueba == qint32(platform::SystemLanguage::unknown)
                           ? platform::ScreenService::system_language()
                           : idiomaPrueba;
    const QString nombre = IdiomaDeCodigo(codigo);
    if (!platform::Localization::instance().set_language(nombre))
        platform::Log::error(QStringLiteral("The translation sheet has no language ") + nombre);
}

QString NovelasVisuales::RutaPreferencias()
{
    return Preferencias::Ruta();
}

QString NovelasVisuales::RutaPreferenciasRespaldo()
{
    return Preferencias::RutaRespaldo();
}

void NovelasVisuales::CargaConfiguracion()
{
    const Preferencias::Hallazgo hallazgo = preferencias.Carga();
    KOLMA_ASSERT(avisoPreferencias, return);
    avisoPreferencias->setVisible(hallazgo == Preferencias::Hallazgo::recuperado);
}

void NovelasVisuales::update()
{
    recuperacion.Actualiza(platform::Engine::instance().time());
    const QSize pantalla = platform::ScreenService::size();
    if (pantalla.width() == anchoPantalla && pantalla.height() == largoPantalla)
        return;
    anchoPantalla = pantalla.width();
    largoPantalla = pantalla.height();
    KOLMA_ASSERT(editor, return);
    editor->PideRefresco();
}

void NovelasVisuales::Inicia()
{
    estado = iniciando;
    TerminaLectura();
    KOLMA_ASSERT(editor && novela && informacion && inicio, return);
    editor->Limpia();
    // The start screen keeps no editor nodes; opening the editor makes them.
    editor->Suelta();
    novela->Limpia();
    Prepara();
    informacion->Muestra();
    inicio->widget().show();
}

void NovelasVisuales::Prepara()
{
    KOLMA_ASSERT(inicio && editor && novela && novela->reproduccion, return);
    inicio->widget().hide();
    editor->Oculta();
    for (auto fondo = fondos.rbegin(); fondo != fondos.rend(); ++fondo) {
        (*fondo)->set_display_image(nullptr);
        (*fondo)->hide();
    }
    novela->reproduccion->widget().hide();
    novela->widget().hide();
}

void NovelasVisuales::SaleNovela()
{
    KOLMA_ASSERT(reproductorSonido && editor && novela && novela->reproduccion, return);
    reproductorSonido->pause();
    switch (estado) {
    case editando:
        Prepara();
        editor->Muestra();
        VuelveAEscenaLeida();
        break;
    case reproduciendo:
        novela->reproduccion->widget().show();
        break;
    case iniciando:
        break;
    }
}
