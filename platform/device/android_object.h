#pragma once

#include <QString>

namespace platform {

// A reference to an object of the Android runtime (an activity, a context, a content
// resolver, a toast). Empty until it refers to something.
struct AndroidObject {
    QString class_name;
    int id = 0;

    bool is_empty() const { return id == 0; }
    bool operator==(const AndroidObject&) const = default;
};

} // namespace platform
