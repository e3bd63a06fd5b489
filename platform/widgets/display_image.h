#pragma once

#include "platform/resources/picture.h"

#include <QPointF>
#include <QRectF>

#include <memory>

namespace platform {

// What an image element shows: a rectangle of a picture, with the pivot (0..1 in each
// direction, 0.5 the centre) about which it is placed and the number of picture pixels
// that make one unit of the scene.
struct DisplayImage {
    std::shared_ptr<Picture> picture;
    QRectF rect;
    QPointF pivot{0.5, 0.5};
    double pixels_per_unit = 100;
};

} // namespace platform
