#pragma once

#include "platform/device/android_intent.h"
#include "platform/device/android_object.h"
#include "platform/device/android_values.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// The Android runtime as the system reaches it from the engine, one operation per call
// it makes. An Android build would put the Java bridge behind this interface; a
// desktop build does the nearest desktop equivalent of each call.
class AndroidRuntime {
public:
    virtual ~AndroidRuntime() = default;

    // The static field "currentActivity" of the engine host's player class.
    virtual AndroidObject current_activity() = 0;
    // "getApplicationContext" and "getContentResolver" of an activity.
    virtual AndroidObject application_context(const AndroidObject& activity) = 0;
    virtual AndroidObject content_resolver(const AndroidObject& activity) = 0;
    // "runOnUiThread": the action runs later on the interface thread.
    virtual void run_on_ui_thread(const AndroidObject& activity, std::function<void()> action) = 0;

    // "exists" of a java.io.File, and "fromFile" of android.net.Uri, for a path.
    virtual bool file_exists(const QString& path) = 0;
    virtual QString uri_from_file(const QString& path) = 0;

    // "startActivity" of an activity with an intent.
    virtual void start_activity(const AndroidObject& activity, const AndroidIntent& intent) = 0;
    // "insert" of a content resolver: the address of the new row, empty when none was made.
    virtual QString insert(const AndroidObject& resolver, const QString& uri,
                           const AndroidValues& values) = 0;

    // "makeText" of android.widget.Toast, then "setText" and "show" of the toast it gave.
    virtual AndroidObject make_toast(const AndroidObject& context, const QString& text, int duration) = 0;
    virtual void set_toast_text(const AndroidObject& toast, const QString& text) = 0;
    virtual void show_toast(const AndroidObject& toast) = 0;

    // The runtime every caller reaches: the installed one, or the desktop runtime with
    // its default settings.
    static AndroidRuntime& current();
    // Takes over a runtime for every later call; none goes back to the default.
    static void install(std::unique_ptr<AndroidRuntime> runtime);
};

} // namespace platform
