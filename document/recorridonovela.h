#pragma once

#include "document/modelonovela.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Documento {

// One button the reader sees: the exit it takes and its label with the variables put in; none
// where the player shows its own word ("Continue", "Answer").
struct OpcionLeida {
    qint32 salida = 0;
    std::optional<QString> etiqueta;
};

// One scene as the reader met it on the route.
struct PasoLectura {
    // The scene's identity.
    qint32 escena = 0;
    QString nombre;
    QString dialogo;
    std::vector<OpcionLeida> opciones;
    // What the reader typed at a question.
    std::optional<QString> respuesta;
    // The exit the reader took; none where the reading stopped.
    std::optional<qint32> salidaTomada;
};

// Why a reading stopped at its last scene.
enum class FinLectura {
    // The exit taken leads nowhere: the novel ends.
    fin,
    // A puzzle offers no button to go on.
    rompecabezas,
    // A choice with no choice left to take.
    sinEleccion,
    // A question with no answer left to type.
    sinRespuesta,
    // The choice given is no exit the scene offers.
    eleccionAjena,
    // The route goes round the same scenes for ever without asking the reader anything.
    circulo,
    // A novel without scenes.
    vacia,
};

struct Lectura {
    std::vector<PasoLectura> pasos;
    FinLectura fin = FinLectura::vacia;
    // How many choices and answers the route used.
    qsizetype eleccionesUsadas = 0;
    qsizetype respuestasUsadas = 0;
};

// How a route ends.
enum class TipoDesenlace {
    // An offered exit leads nowhere.
    fin,
    // A puzzle offers no button to go on.
    rompecabezas,
    // The scene leads into scenes from which no route ends: the reading never ends.
    sinSalida,
};

// A way the novel ends: at a scene whose offered exit leads nowhere, at a puzzle, or where it
// enters scenes it can never leave.
struct Desenlace {
    // The scene's identity.
    qint32 escena = 0;
    // The exit to nowhere; none at a puzzle and where there is no way out.
    std::optional<qint32> salida;
    // Scenes read on the shortest route there, the start and the last one counted.
    qint32 profundidad = 0;
    // The exits to take at the choices of that route.
    std::vector<qint32> elecciones;
    TipoDesenlace tipo = TipoDesenlace::fin;
    // The answers that route must type: one for each question on it, the last scene's included
    // where it goes on through it.
    qint32 respuestas = 0;
};

struct Exploracion {
    std::vector<Desenlace> desenlaces;
    // The identities of the scenes that no route of at most the depth reaches, in the model's
    // order.
    std::vector<qint32> sinAlcanzar;
};

// Reads a novel's routes as a reader would, without a window: the player's variable
// replacement and option rules, options in exit order.
class RecorridoNovela {
public:
    // The route from the start scene: a narration and a question go on through exit 0, each
    // choice takes the next of `elecciones` (an exit index) and each question the next of
    // `respuestas`, kept trimmed under the question's variable.
    static Lectura Lee(const ModeloNovela& modelo, const std::vector<qint32>& elecciones,
                       const QStringList& respuestas);

    // Every route of at most `profundidad` scenes: the endings reached, each by a shortest
    // route, the scenes where a route enters a round it never leaves, and the scenes none
    // reaches.
    static Exploracion Explora(const ModeloNovela& modelo, qint32 profundidad);
};

} // namespace Documento
