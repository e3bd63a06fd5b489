#pragma once

#include "platform/resources/picture.h"

#include <QString>

namespace Quelt {

// Pictures of the screen.
class Captura {
public:
    // A new opaque picture of the whole screen, at the screen's size.
    static platform::Picture TomaImagenPantalla();
    // Has the screen saved as "screen.png" in the data folder once this frame ends, and
    // gives that path at once. titulo and mensaje are not used.
    static QString GuardaImagenPantalla(const QString& titulo, const QString& mensaje);
};

} // namespace Quelt
