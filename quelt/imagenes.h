#pragma once

#include "platform/resources/picture.h"
#include "platform/widgets/display_image.h"

#include <memory>

namespace Quelt {

// Nearest-neighbour scaling of pictures, and display images for image elements.
class Imagenes {
public:
    // Scales imagenOrigen into imagen, whose size sets the result's size. Every target
    // pixel is read from the source once, so the cost follows the target's size, not
    // the source's.
    static void Escala(const platform::Picture& imagenOrigen, platform::Picture& imagen);
    // A display image of the whole picture, pivot at the centre, 100 pixels per unit;
    // null for a null picture.
    static std::shared_ptr<platform::DisplayImage> CreaSprite(std::shared_ptr<platform::Picture> imagen);
};

} // namespace Quelt
