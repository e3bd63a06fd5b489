#pragma once

#include "document/datosescena.h"
#include "document/modelonovela.h"

#include <QPointF>
#include <QString>

#include <variant>
#include <vector>

// One change an author made to the scene graph, with what it takes to undo and redo it. Scenes
// are named by identity: a scene taken off and made again keeps it, so later changes still find it.
namespace CambioEdicion {

// No scene: an exit that leads nowhere, a novel without a start scene, or the canvas itself.
inline constexpr qint32 ninguna = -1;

// The scene as it was made, with its place in the model's order and whether it began as the start.
struct Creacion {
    Documento::ModeloNovela::Quitada escena;
};

// The scene as it was removed, with the exits of other scenes that led to it.
struct Quita {
    Documento::ModeloNovela::Quitada escena;
};

struct Conexion {
    qint32 fuente = ninguna;
    int salida = 0;
    qint32 antes = ninguna;
    qint32 despues = ninguna;
};

// A node dragged, or the canvas panned when `escena` is none: positions within the canvas's plane.
struct Movimiento {
    qint32 escena = ninguna;
    QPointF antes;
    QPointF despues;
    // Moves of one gesture make one step.
    quint64 gesto = 0;
};

struct Inicio {
    qint32 antes = ninguna;
    qint32 despues = ninguna;
};

enum class Campo { titulo, nombre, dialogo };

struct Texto {
    qint32 escena = ninguna;
    Campo campo = Campo::titulo;
    QString antes;
    QString despues;
    // The keystrokes of one edit of a field make one step.
    quint64 gesto = 0;
};

// The activity, picture or sound of a scene, as the activity panel or a picker left them.
struct Valores {
    Documento::DatosEscena antes;
    Documento::DatosEscena despues;
};

// The scenes a tidy moved, each from where it stood to its place in the layout: one step.
struct Ordenacion {
    struct Lugar {
        qint32 escena = ninguna;
        QPointF antes;
        QPointF despues;
    };
    std::vector<Lugar> lugares;
};

struct Grupo;
using Cambio = std::variant<Creacion, Quita, Conexion, Movimiento, Inicio, Texto, Valores, Ordenacion, Grupo>;

// Several changes made in one go (scenes pasted, a selection removed or dragged): undone from the
// last back, redone from the first, as one step.
struct Grupo {
    std::vector<Cambio> pasos;
    // The moves of one drag of a selection make one step.
    quint64 gesto = 0;
};

} // namespace CambioEdicion
