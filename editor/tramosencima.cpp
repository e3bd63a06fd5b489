#include "editor/tramosencima.h"

#include "editor/editornovela.h"
#include "editor/nodoescena.h"

#include <QGraphicsScene>

#include <algorithm>

std::optional<TramosEncima::Tramo> TramosEncima::Dentro(const QLineF& linea, const QRectF& area)
{
    // Liang-Barsky: the segment's fractions kept by each side of the rectangle in turn.
    const double dx = linea.dx();
    const double dy = linea.dy();
    double desde = 0;
    double hasta = 1;
    const auto guarda = [&desde, &hasta](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0)
            desde = std::max(desde, r);
        else
            hasta = std::min(hasta, r);
        return desde < hasta;
    };
    if (!guarda(-dx, linea.x1() - area.left()) || !guarda(dx, area.right() - linea.x1()) ||
        !guarda(-dy, linea.y1() - area.top()) || !guarda(dy, area.bottom() - linea.y1()))
        return std::nullopt;
    return Tramo{float(desde), float(hasta)};
}

std::vector<TramosEncima::Tramo> TramosEncima::Calcula(const QGraphicsScene& escena, const QLineF& linea,
                                                       const QGraphicsItem* fuente,
                                                       const QGraphicsItem* destino, const QRectF& textos)
{
    std::vector<Tramo> tramos;
    // A level or upright line has a box of no height or width, which meets nothing: it gets one.
    // Only the part in view is looked along: a node beyond it is under no stretch that shows,
    // and the canvas's index, made over what it shows, finds the nodes in view at little cost
    // but those beyond only by testing a great many of them.
    const QRectF caja =
        QRectF(linea.p1(), linea.p2()).normalized().adjusted(-1, -1, 1, 1) & escena.sceneRect();
    if (caja.isEmpty())
        return tramos;
    // The spatial index gives the nodes near the line; the exact test follows.
    for (const QGraphicsItem* item : escena.items(caja, Qt::IntersectsItemBoundingRect)) {
        const auto* nodo = dynamic_cast<const NodoEscena*>(item);
        if (!nodo || nodo == fuente || nodo == destino)
            continue;
        const QTransform colocacion = nodo->sceneTransform();
        const std::optional<Tramo> sobreNodo = Dentro(linea, colocacion.mapRect(nodo->boundingRect()));
        if (!sobreNodo)
            continue;
        const std::optional<Tramo> sobreTextos =
            textos.isEmpty() ? std::nullopt : Dentro(linea, colocacion.mapRect(textos));
        if (!sobreTextos) {
            tramos.push_back(*sobreNodo);
            continue;
        }
        // The stretch before the texts and the stretch after them.
        if (sobreTextos->first > sobreNodo->first)
            tramos.emplace_back(sobreNodo->first, sobreTextos->first);
        if (sobreTextos->second < sobreNodo->second)
            tramos.emplace_back(sobreTextos->second, sobreNodo->second);
    }
    return tramos;
}
