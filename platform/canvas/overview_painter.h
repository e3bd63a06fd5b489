#pragma once

#include <QRectF>

class QPainter;

namespace platform {

// Paints the items of a canvas at a far zoom in one pass, where each item painting itself
// would cost more than what it shows. The canvas calls it over its connectors' lower layer,
// with the painter in the graphics scene's coordinates.
class OverviewPainter {
public:
    virtual ~OverviewPainter() = default;
    // Whether the overview stands in for the items at the canvas's scale factor `scale`; while
    // it does, the canvas paints none of its items.
    virtual bool is_active(double scale) const = 0;
    virtual void paint_overview(QPainter& painter, const QRectF& exposed) = 0;
};

} // namespace platform
