#pragma once

#include <QString>

namespace platform {

// A painted item of the canvas that a screen reader should find: the canvas lists every item
// of its scene that is one among its own accessible children, under the name it gives.
class AccessibleItem {
public:
    virtual ~AccessibleItem() = default;
    virtual QString accessible_name() const = 0;
};

} // namespace platform
