#pragma once

#include <QLineF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

class QGraphicsItem;
class QGraphicsScene;

// Where a connector passes under scene nodes that are neither of its ends: the stretches of its
// line, as fractions of its length from the exit end, that are drawn again over those nodes,
// but never over a node's texts, which stay readable.
class TramosEncima {
public:
    using Tramo = std::pair<float, float>;

    // The stretches of `linea` (in the canvas scene's coordinates, from the exit end) over the
    // nodes of `escena` in view other than `fuente` and `destino`; `textos` is where a node's
    // texts lie within it.
    static std::vector<Tramo> Calcula(const QGraphicsScene& escena, const QLineF& linea,
                                      const QGraphicsItem* fuente, const QGraphicsItem* destino,
                                      const QRectF& textos);

    // The part of the segment inside `area`, as fractions from its start; none when it misses.
    static std::optional<Tramo> Dentro(const QLineF& linea, const QRectF& area);
};
