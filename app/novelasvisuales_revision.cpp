/*
 * Checks the novel being edited and lists the findings in the revision panel. RevisaNovela takes
 * the editor's data, loads it into a model of its own and turns each finding into a row. Choosing
 * a row closes the panel and moves the editor to that scene.
 */
#include "app/novelasvisuales.h"

#include "app/revision.h"
#include "document/modelonovela.h"
#include "document/revisionnovela.h"
#include "editor/editornovela.h"
#include "platform/engine/soft_assert.h"
#include "platform/files/directories.h"
#include "platform/screens/binder.h"

void NovelasVisuales::OfreceManejadoresRevision(platform::Binder& binder)
{
    binder.handler(QStringLiteral("RevisaNovela"), [this] { RevisaNovela(); });
    binder.handler(QStringLiteral("CierraRevision"), [this] { CierraRevision(); });
}

void NovelasVisuales::UneRevisionCerrable()
{
    if (!revision)
        return;
    cierres.Une(revision->widget(), [this] { CierraRevision(); });
    revision->elige = [this](int escena) {
        KOLMA_ASSERT(editor, return);
        // The panel's positions count from 0, the editor's from 1.
        Escena* elegida = editor->EscenaEn(escena + 1);
        // The novel may have changed since the rows were made: with three scenes left, position 3
        // asks for scene 4, and the panel then stays open.
        if (!elegida)
            return;
        CierraRevision();
        editor->VaAEscena(*elegida);
    };
}

void NovelasVisuales::RevisaNovela()
{
    KOLMA_ASSERT(editor && revision, return);
    // Stored paths are made relative to a file in the data folder and resolved back from it,
    // as a save and a load would.
    const QString rutaTexto = platform::Directories::data() + QStringLiteral("/revision.kolma");
    std::vector<Revision::Renglon> renglones;
    // This local model hides the member of the same name, so the check loads the data as for a
    // reading without touching the model the player uses. Nothing is written to rutaTexto here; it
    // only anchors the paths.
    ModeloNovela modelo;
    if (const std::optional<Quelt::Tabla> tabla = editor->TomaDatos(rutaTexto, false, nullptr))
        if (modelo.PoneDatos(&*tabla, rutaTexto, Estado::reproduciendo))
            for (const Quelt::Hallazgo& hallazgo :
                 Quelt::RevisionNovela::Revisa(modelo, [&rutaTexto](const QString& ruta) {
                     return Quelt::RevisionNovela::Ubica(rutaTexto, ruta);
                 }))
                renglones.push_back(Revision::RenglonDe(hallazgo, modelo));
    revision->Muestra(renglones);
}

void NovelasVisuales::CierraRevision()
{
    if (revision)
        revision->Cierra();
}
