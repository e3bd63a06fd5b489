/*
 * Connects the activity panel's buttons to the scene being edited. MuestraActividad() gives the
 * panel the scene's values, the panel is worked on apart from the scene, and AceptaActividad()
 * writes the result back in one change, whereas CierraActividad() alone leaves the scene as it
 * was. The panel is looked up afresh on each use, and where there is none its part is skipped.
 * Sound previews share one player with the rest of the application, so accepting and closing both
 * pause it.
 */
#include "app/novelasvisuales.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/device/sound_player.h"
#include "platform/resources/resource_request.h"
#include "platform/screens/binder.h"
#include "player/actividad.h"
#include "player/novela.h"
#include "quelt/archivos.h"
#include "quelt/sonidos.h"

void NovelasVisuales::OfreceManejadoresActividad(platform::Binder& binder)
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
    binder.handler(QStringLiteral("PreveSonido"), [this] { PreveSonido(); });
}

Actividad* NovelasVisuales::PanelActividad() const
{
    if (!editor || !editor->PanelActividad())
        return nullptr;
    // Only a direct child of the editor's panel is accepted. The result is null when the editor,
    // its panel or the component is absent, so callers must test it.
    return editor->PanelActividad()->findChild<Actividad*>(QString(), Qt::FindDirectChildrenOnly);
}

void NovelasVisuales::PreparaActividad()
{
    Actividad* actividad = PanelActividad();
    if (!actividad)
        return;
    actividad->PoneReproductorSonido(reproductorSonido);
    // The colour is asked of the player each time the function runs, not stored now. White is the
    // answer once the controller or the player is gone.
    actividad->PoneColorSalida([control = QPointer<NovelasVisuales>(this)](int salida) {
        return control && control->novela ? control->novela->ColorSalida(salida) : QColor(Qt::white);
    });
}

void NovelasVisuales::MuestraActividad()
{
    Actividad* actividad = PanelActividad();
    Escena* escena = editor ? editor->escenaActual.get() : nullptr;
    // With no scene being edited the panel does not open.
    if (actividad && escena)
        actividad->Abre(escena->Valores());
}

void NovelasVisuales::AceptaActividad()
{
    Actividad* actividad = PanelActividad();
    if (!actividad)
        return;
    if (reproductorSonido)
        reproductorSonido->pause();
    // Without a scene being edited there is nothing to copy into; the edit is dropped.
    if (Escena* escena = editor ? editor->escenaActual.get() : nullptr) {
        // A copy taken before the change, used twice: as the base on which the panel puts its
        // values, and as the earlier state given to AnotaValores() when the scene already holds
        // the new one. Taken after CambiaValores(), both states would be the same.
        const DatosEscena antes = escena->Valores();
        // The scene's record changes once, with every value the panel holds.
        escena->CambiaValores(actividad->Acepta(antes));
        editor->AnotaValores(*escena, antes);
    }
    CierraActividad();
}

void NovelasVisuales::CierraActividad()
{
    // Pausing does not depend on the panel being found. Hiding it is also what tells PreveSonido()
    // to drop a preview still on its way.
    if (reproductorSonido)
        reproductorSonido->pause();
    if (Actividad* actividad = PanelActividad())
        actividad->widget().hide();
}

void NovelasVisuales::PasaActividad()
{
    if (Actividad* actividad = PanelActividad())
        actividad->MuestraPagina(Actividad::Pagina::actividad);
}

void NovelasVisuales::PasaConfiguracion()
{
    if (Actividad* actividad = PanelActividad())
        actividad->MuestraPagina(Actividad::Pagina::configuracion);
}

void NovelasVisuales::EligeTipo(qint32 tipo)
{
    Actividad* actividad = PanelActividad();
    if (!actividad)
        return;
    // The cast checks no range, so tipo must come from an Actividad::Tipo value, as it does in the
    // four callers below.
    actividad->EligeTipo(Actividad::Tipo(tipo));
}

void NovelasVisuales::EligeNarracion()
{
    EligeTipo(qint32(Actividad::Tipo::narracion));
}

void NovelasVisuales::EligeEleccion()
{
    EligeTipo(qint32(Actividad::Tipo::eleccion));
}

void NovelasVisuales::EligePregunta()
{
    EligeTipo(qint32(Actividad::Tipo::pregunta));
}

void NovelasVisuales::EligeRompecabezas()
{
    EligeTipo(qint32(Actividad::Tipo::rompecabezas));
}

void NovelasVisuales::PreveSonido()
{
    Actividad* actividad = PanelActividad();
    if (!actividad)
        return;
    // An absent path and one of spaces alone both end as empty and request nothing; " a.ogg "
    // requests "a.ogg".
    const QString ruta = actividad->RutaSonido()->texto.value_or(QString()).trimmed();
    if (ruta.isEmpty())
        return;
    Quelt::Archivos::CargaRed(
        ruta,
        [control = QPointer<NovelasVisuales>(this)](std::shared_ptr<platform::ResourceRequest> peticion) {
            // The answer may come after the controller or the sound player has been destroyed,
            // hence the guarded pointer. A failed request plays nothing.
            if (!control || !control->reproductorSonido || !peticion || !peticion->error().isEmpty())
                return;
            // A preview that arrives after the panel was closed stays silent, as the close made it.
            Actividad* panel = control->PanelActividad();
            // isHidden() looks at the panel's own hidden mark, the one CierraActividad() sets;
            // isVisible() would also turn false when a parent is hidden.
            if (!panel || panel->widget().isHidden())
                return;
            // An answer that carries no sound leaves the player with what it had.
            if (auto sonido = peticion->sound()) {
                control->reproductorSonido->set_sound(sonido);
                Quelt::Sonidos::Inicia(control->reproductorSonido, true, 0, false);
            }
        },
        false);
}
