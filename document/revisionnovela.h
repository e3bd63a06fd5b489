#pragma once

#include "document/modelonovela.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Documento {

// What the check of a story finds, in the order a scene's findings are listed.
enum class TipoHallazgo {
    // No route the player offers leads from the start scene to the scene.
    inalcanzable,
    // A "%name%" shown in the scene that no question on the way there stores.
    variableSinValor,
    // A "%name%" shown in the scene that a question stores on some routes there but not on all.
    variableQuizaSinValor,
    // A scene where the reader enters a round of scenes from which no route ends: the reading
    // goes on for ever from there.
    sinSalida,
    // A picture or sound path that leads to no readable file.
    archivoFaltante,
    // A file whose first bytes hold no picture the player shows (for a picture) or no sound it
    // plays (for a sound): a package would refuse it, whatever its name says.
    archivoAjeno,
    // A choice without a labelled exit: the reader sees one "Continue".
    sinOpciones,
    // A question that keeps its answer under no name, so the answer is lost.
    sinVariable,
    // A label on an exit whose button the scene never shows.
    etiquetaSinUso,
    // A link on an exit whose button the scene never shows: the reader can never take it, so
    // its target counts as reached only by other routes.
    salidaNoOfrecida,
    // A picture the player refuses, larger than its limit on a side.
    demasiadoGrande,
};

struct Hallazgo {
    TipoHallazgo tipo = TipoHallazgo::inalcanzable;
    // The scene's identity.
    qint32 escena = 0;
    // The variable's name, the path as the model holds it, or an exit's label; empty when the
    // kind says it all.
    QString detalle;
    // The exit the finding is about, counted from 0.
    std::optional<qint32> salida = {};
    // The identity of the scene that exit leads to.
    std::optional<qint32> destino = {};
};

// Where a stored path leads: a file on this machine, or an address on the web that the check
// does not fetch.
struct UbicacionRecurso {
    enum class Tipo { archivo, red };
    Tipo tipo = Tipo::archivo;
    // The local file; empty when the stored path leads nowhere.
    QString ruta;
};

// The check of a story: what would go wrong for a reader, scene by scene. It reads the model
// only, so the command line and the editor can both ask it.
class RevisionNovela {
public:
    // The player's largest picture side, in pixels.
    static constexpr int tamannoMaximoImagen = 2048;

    using Localiza = std::function<UbicacionRecurso(const QString& guardada)>;

    // The findings, scene by scene in the model's order and by kind within a scene. `localiza`
    // says where each picture and sound path of the model lies; a finding about a file names
    // that path as the model holds it.
    static std::vector<Hallazgo> Revisa(const ModeloNovela& modelo, const Localiza& localiza);

    // The kind's name in the check's output: "unreachable", "unset-variable", ...
    static QString Clase(TipoHallazgo tipo);
    // Where a path of a novel read from the file at `rutaTexto` leads.
    static UbicacionRecurso Ubica(const QString& rutaTexto, const QString& guardada);
};

} // namespace Documento
