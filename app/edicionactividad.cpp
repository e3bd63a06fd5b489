/*
 * Connects the activity panel's buttons to the scene being edited. MuestraActividad loads the
 * scene's values into the panel, and AceptaActividad writes them back as one change and hands the
 * editor the values from before it. Pictures and sounds take a detour through the file panel:
 * CargaFondo or CargaSonido opens it on a shared text holder, and AceptaImagen or AceptaSonido
 * picks up the result. The panel, the editor and the player are looked up at each use, since they
 * may come and go. Loads finish in callbacks, which check again that their targets still exist.
 */
#include "app/edicionactividad.h"

#include "app/archivo.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/device/sound_player.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/resources/resource_request.h"
#include "platform/screens/binder.h"
#include "player/actividad.h"
#include "player/novela.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"
#include "quelt/sonidos.h"

#include <utility>

// Partes holds references, so copying it copies no pointer: the QPointers it refers to must
// outlive this object, and a panel bound later is seen here without further work.
EdicionActividad::EdicionActividad(Partes partes) : m_partes(partes) {}

void EdicionActividad::Une(platform::Binder& binder)
{
    binder.handler(QStringLiteral("MuestraActividad"), [this] { MuestraActividad(); });
    binder.handler(QStringLiteral("AceptaActividad"), [this] { AceptaActividad(); });
    binder.handler(QStringLiteral("CierraActividad"), [this] { CierraActividad(); });
    binder.handler(QStringLiteral("PasaActividad"), [this] { PasaActividad(); });
    binder.handler(QStringLiteral("PasaConfiguracion"), [this] { PasaConfiguracion(); });
    binder.handler(QStringLiteral("EligeNarracion"), [this] { EligeNarracion(); });
    binder.handler(QStringLiteral("EligeEleccion"), [this] { EligeEleccion(); });
    binder.handler(QStringLiteral("EligePregunta"), [this] { EligePregunta(); });
    binder.handler(QStringLiteral("EligeRompecabezas"), [this] { EligeRompecabezas(); });
    binder.handler(QStringLiteral("CargaFondo"), [this] { CargaFondo(); });
    binder.handler(QStringLiteral("CargaSonido"), [this] { CargaSonido(); });
    binder.handler(QStringLiteral("PreveSonido"), [this] { PreveSonido(); });
    binder.handler(QStringLiteral("QuitaSonido"), [this] { QuitaSonido(); });
}

// Searches the direct children only, so an Actividad nested deeper in the panel is not found. Null
// when the editor, its panel or that child is missing; callers must check.
Actividad* EdicionActividad::Panel() const
{
    const EditorNovela* editor = m_partes.editor;
    if (!editor || !editor->PanelActividad())
        return nullptr;
    return editor->PanelActividad()->findChild<Actividad*>(QString(), Qt::FindDirectChildrenOnly);
}

void EdicionActividad::Prepara()
{
    Actividad* actividad = Panel();
    if (!actividad)
        return;
    actividad->PoneReproductorSonido(m_partes.reproductorSonido);
    // The panel keeps this function, so it holds a QPointer rather than a bare this. The player is
    // read at each call, and white stands in while it or this object is gone.
    actividad->PoneColorSalida([edicion = QPointer<EdicionActividad>(this)](int salida) {
        const Novela* novela = edicion ? edicion->m_partes.novela.data() : nullptr;
        return novela ? novela->ColorSalida(salida) : QColor(Qt::white);
    });
}

void EdicionActividad::MuestraActividad()
{
    Actividad* actividad = Panel();
    EditorNovela* editor = m_partes.editor;
    Escena* escena = editor ? editor->EscenaActual() : nullptr;
    if (actividad && escena)
        actividad->Abre(escena->Valores());
}

void EdicionActividad::AceptaActividad()
{
    Actividad* actividad = Panel();
    if (!actividad)
        return;
    // Paused before the scene is looked for, so a preview stops even when there is nothing to copy
    // into.
    if (platform::SoundPlayer* reproductor = m_partes.reproductorSonido)
        reproductor->pause();
    // Without a scene being edited there is nothing to copy into; the edit is dropped.
    EditorNovela* editor = m_partes.editor;
    if (Escena* escena = editor ? editor->EscenaActual() : nullptr) {
        // Must be a copy taken before CambiaValores: it is both the base that Acepta builds the
        // new values on and the earlier state that AnotaValores receives. A reference could show
        // the changed values in both places.
        const Documento::DatosEscena antes = escena->Valores();
        // The scene's record changes once, with every value the panel holds.
        escena->CambiaValores(actividad->Acepta(antes));
        editor->AnotaValores(*escena, antes);
    }
    CierraActividad();
}

void EdicionActividad::CierraActividad()
{
    // Hiding the panel does not stop a sound already playing, so it is paused here. The hidden
    // state in turn is what PreveSonido checks to keep a late preview silent.
    if (platform::SoundPlayer* reproductor = m_partes.reproductorSonido)
        reproductor->pause();
    if (Actividad* actividad = Panel())
        actividad->widget().hide();
}

void EdicionActividad::PasaActividad()
{
    if (Actividad* actividad = Panel())
        actividad->MuestraPagina(Actividad::Pagina::actividad);
}

void EdicionActividad::PasaConfiguracion()
{
    if (Actividad* actividad = Panel())
        actividad->MuestraPagina(Actividad::Pagina::configuracion);
}

// Takes a plain number because the header only declares Actividad forward and cannot name its
// nested Tipo. The callers below cast an enumerator to qint32, and it is cast back here.
void EdicionActividad::EligeTipo(qint32 tipo)
{
    Actividad* actividad = Panel();
    if (!actividad)
        return;
    actividad->EligeTipo(Actividad::Tipo(tipo));
}

void EdicionActividad::EligeNarracion()
{
    EligeTipo(qint32(Actividad::Tipo::narracion));
}

void EdicionActividad::EligeEleccion()
{
    EligeTipo(qint32(Actividad::Tipo::eleccion));
}

void EdicionActividad::EligePregunta()
{
    EligeTipo(qint32(Actividad::Tipo::pregunta));
}

void EdicionActividad::EligeRompecabezas()
{
    EligeTipo(qint32(Actividad::Tipo::rompecabezas));
}

// The file panel gets the activity panel's own sound holder, not a copy, so a choice written there
// is already in place when AceptaSonido asks the panel to show it.
void EdicionActividad::CargaSonido()
{
    Actividad* actividad = Panel();
    Archivo* archivo = m_partes.archivo;
    KOLMA_ASSERT(actividad, return);
    KOLMA_ASSERT(archivo, return);
    archivo->Inicia();
    archivo->Muestra(Archivo::cargandoSonido, actividad->RutaSonido());
}

void EdicionActividad::CargaFondo()
{
    EditorNovela* editor = m_partes.editor;
    Archivo* archivo = m_partes.archivo;
    KOLMA_ASSERT(editor && archivo, return);
    Escena* actual = editor->EscenaActual();
    if (!actual) {
        platform::Log::info(QStringLiteral("A picture is chosen for the scene being edited, and none is"));
        return;
    }
    // Remembers which scene the file panel was opened for. The author may be on another scene by
    // the time a picture is accepted, so AceptaImagen goes by the identity kept here. Opening
    // again replaces it.
    m_imagenAntes = actual->Valores();
    // The holder is shared with the file panel and reused for each choice, so it is set to this
    // scene's path first; otherwise it would still carry the previous choice.
    m_imagenElegida->texto = actual->Valores().rutaImagen;
    archivo->Inicia();
    archivo->PoneImagen(actual->MiniaturaEditada(), editor->Recursos().tamannoMaximoTexturas);
    archivo->Muestra(Archivo::cargandoImagen, m_imagenElegida);
}

// Taking m_imagenAntes out leaves it empty, so one opening changes a scene at most once: a second
// call without CargaFondo in between still loads the picture but writes to no scene.
void EdicionActividad::AceptaImagen(const QString& rutaImagen)
{
    EditorNovela* editor = m_partes.editor;
    // The path goes into the scene the panel was opened for, as one change of its values.
    const std::optional<Documento::DatosEscena> antes = std::exchange(m_imagenAntes, std::nullopt);
    if (editor && antes) {
        // Null when the scene is no longer found in the editor; the path is then written nowhere.
        if (Escena* elegida = editor->EscenaDeIdentidad(antes->identidad)) {
            elegida->PoneImagen(m_imagenElegida->texto);
            editor->AnotaValores(*elegida, *antes);
        }
    }
    Archivo* archivo = m_partes.archivo;
    KOLMA_ASSERT(editor && archivo, return);
    // The load may end after this object is gone, hence the QPointer. The request to free memory
    // does not depend on it and is made either way.
    editor->Recursos().CargaImagen(
        rutaImagen, archivo->Imagen(),
        [edicion = QPointer<EdicionActividad>(this),
         rutaImagen](const std::shared_ptr<platform::Picture>& imagen) {
            if (edicion)
                edicion->LlegaImagen(imagen, rutaImagen);
            if (Quelt::Aplicacion::_)
                Quelt::Aplicacion::_->PideLiberacionMemoria();
        },
        false);
}

// A null picture means the load failed. That is logged in each case, but the notice appears only
// if the panel is still visible.
void EdicionActividad::LlegaImagen(const std::shared_ptr<platform::Picture>& imagen, const QString& ruta)
{
    if (imagen)
        return;
    platform::Log::error(QStringLiteral("The scene's picture cannot be shown: ") + ruta);
    Actividad* actividad = Panel();
    if (actividad && actividad->widget().isVisible())
        actividad->MuestraAviso(QStringLiteral("PictureNotShown"));
}

void EdicionActividad::AceptaSonido()
{
    if (Actividad* actividad = Panel())
        actividad->MuestraSonido();
}

void EdicionActividad::QuitaSonido()
{
    if (Actividad* actividad = Panel())
        actividad->QuitaSonido();
}

void EdicionActividad::PreveSonido()
{
    Actividad* actividad = Panel();
    if (!actividad)
        return;
    // A missing path and one made only of spaces both end up empty here, and nothing is requested.
    const QString ruta = actividad->RutaSonido()->texto.value_or(QString()).trimmed();
    if (ruta.isEmpty())
        return;
    Quelt::Archivos::CargaRed(
        ruta,
        [edicion = QPointer<EdicionActividad>(this)](std::shared_ptr<platform::ResourceRequest> peticion) {
            platform::SoundPlayer* reproductor =
                edicion ? edicion->m_partes.reproductorSonido.data() : nullptr;
            // The player is read when the sound arrives, not when it was asked for, so one
            // replaced or removed meanwhile is handled.
            if (!reproductor || !peticion || !peticion->error().isEmpty())
                return;
            // A preview that arrives after the panel was closed stays silent, as the close made it.
            Actividad* panel = edicion->Panel();
            // isHidden looks at the panel's own hidden state, which CierraActividad sets;
            // isVisible would also be false when just a parent is hidden.
            if (!panel || panel->widget().isHidden())
                return;
            if (auto sonido = peticion->sound()) {
                reproductor->set_sound(sonido);
                Quelt::Sonidos::Inicia(reproductor, true, 0, false);
            }
        },
        false);
}
