#pragma once

#include "platform/engine/expected.h"

#include <QIODevice>
#include <QWidget>

#include <memory>

namespace platform {

// Reads a screen description, a Qt Designer file, into widgets: the widget and layout classes
// that screens use (Qt's and the seam's own), their properties (those a description marks
// as not standard become dynamic properties), layout items with their alignment, spacers and
// the tab order. Anything else a description may hold (connections, resources) is passed
// over; a class it does not know fails the whole reading with the line that names it.
class ScreenReader {
public:
    static Expected<std::unique_ptr<QWidget>> read(QIODevice& source);
};

} // namespace platform
