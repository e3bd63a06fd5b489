#pragma once

#include "document/modelonovela.h"

#include <QPointF>
#include <QSizeF>

#include <vector>

namespace Documento {

// The tidy layout of a novel's scenes: one column for each distance from the start scene,
// counted in links along exits, and a last column for the scenes no link reaches; within a
// column the scenes keep the model's order.
class OrdenacionEscenas {
public:
    struct Lugar {
        qint32 identidad = 0;
        QPointF posicion;
    };

    // Where each scene stands, in the model's order: column c, row r at origen + (c, r) * paso.
    // The start scene, or the first scene without one, is at origen.
    static std::vector<Lugar> Calcula(const ModeloNovela& modelo, const QPointF& origen, const QSizeF& paso);

private:
    // Each scene's column, in the model's order: its distance from the start, or past the
    // farthest for a scene no link reaches.
    static std::vector<int> Columnas(const ModeloNovela& modelo);
};

} // namespace Documento
