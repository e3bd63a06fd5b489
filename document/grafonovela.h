#pragma once

#include "document/reglasescena.h"
#include "document/tablaescena.h"
#include "document/tipoactividad.h"
#include "document/valor.h"
#include "platform/expected.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace Quelt {

// One scene of a novel table as the reader meets it: texts, activity, stored paths and exits
// by the position of their target.
struct EscenaGrafo {
    QString titulo = {};
    QString nombre = {};
    QString dialogo = {};
    TipoActividad actividad = TipoActividad::narracion;
    bool aleatorizandoSeleccion = false;
    QString variablePregunta = {};
    // As stored: relative to the novel file, or an entry name in a package.
    std::optional<QString> rutaImagen = {};
    std::optional<QString> rutaSonido = {};
    // The position of each exit's target in the novel, none for an exit to nowhere.
    std::array<std::optional<qint32>, TablaEscena::salidas> siguientes = {};
    // A label never set reads as empty, as the player shows it.
    ReglasEscena::Etiquetas etiquetas = {};
};

// The scene graph of a novel table, for what reads a story without an editor: the check and
// the route runner.
class GrafoNovela {
public:
    // The graph of a novel table; fails naming the scene and the key of a table that lacks a
    // key, holds another kind there or points outside the novel.
    static platform::Expected<GrafoNovela> Lee(const Tabla& novela);

    std::vector<EscenaGrafo> escenas = {};
    // The position of the start scene; none in a novel without scenes.
    std::optional<qint32> inicio = {};
};

} // namespace Quelt
