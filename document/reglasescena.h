#pragma once

#include "document/tablaescena.h"
#include "document/tipoactividad.h"
#include "quelt/diccionario_ordenado.h"

#include <QRandomGenerator>
#include <QString>

#include <array>
#include <vector>

namespace Documento {

// How a scene reads to the reader, apart from any widget: the texts with the variables put in,
// the exits whose buttons it offers, and where a choice's option goes when the options are laid
// out. The player and the route runner both follow these rules.
class ReglasEscena {
public:
    using Etiquetas = std::array<QString, TablaEscena::salidas>;

    // Where an option button goes when a choice lays out its options.
    enum class Movimiento { alPrincipio, quieto, alFinal };

    // Every "%name%" of a variable replaced by its value, variable by variable in the order they
    // were first stored; a later variable's pass also replaces what an earlier value brought in.
    static QString ReemplazaVariables(QString texto, const Quelt::DiccionarioOrdenado<QString>& variables);
    // The dialogue as shown: an empty one is an ellipsis, which no variable touches.
    static QString DialogoMostrado(const QString& dialogo,
                                   const Quelt::DiccionarioOrdenado<QString>& variables);
    // The exits whose buttons the scene shows, in exit order: exit 0 for a narration and a
    // question, the labelled exits of a choice (exit 0 when none is labelled), none for a puzzle.
    static std::vector<qint32> SalidasOfrecidas(TipoActividad actividad, const Etiquetas& etiquetas);
    // Where the next option button goes, taken from the last button to the first: each to the
    // front keeps exit order; in random order each goes to the front, stays or goes to the back,
    // all equally likely.
    static Movimiento MueveOpcion(bool aleatorizando, QRandomGenerator& azar);
};

} // namespace Documento
