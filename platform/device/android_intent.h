#pragma once

#include "platform/device/android_values.h"

#include <QString>

namespace platform {

// An android.content.Intent as the system fills it: an action, a type and extras, an
// address extra given as its text.
struct AndroidIntent {
    QString action;
    QString type;
    AndroidValues extras;

    bool operator==(const AndroidIntent&) const = default;
};

} // namespace platform
