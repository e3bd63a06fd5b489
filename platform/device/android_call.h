#pragma once

#include "platform/device/android_intent.h"
#include "platform/device/android_object.h"
#include "platform/device/android_values.h"

#include <QString>

namespace platform {

// One call made to the Android runtime, kept as data: Android's method name, the object
// it was called on, and its arguments. Fields an argument list lacks stay empty.
struct AndroidCall {
    QString method;
    AndroidObject receiver;
    // A path, a text or an address, for the calls that take one.
    QString text;
    // A whole-number argument (a toast's duration).
    int number = 0;
    AndroidIntent intent;
    AndroidValues values;

    bool operator==(const AndroidCall&) const = default;
};

} // namespace platform
