#pragma once

#include "platform/device/android_call.h"
#include "platform/device/android_runtime.h"

#include <QList>

namespace platform {

// An Android runtime that keeps every call as data and answers as Android would, with
// no effect outside the process: a file is asked about on the real file system, and
// interface-thread work is posted to the Qt event loop.
class RecordingAndroidRuntime : public AndroidRuntime {
public:
    AndroidObject current_activity() override;
    AndroidObject application_context(const AndroidObject& activity) override;
    AndroidObject content_resolver(const AndroidObject& activity) override;
    void run_on_ui_thread(const AndroidObject& activity, std::function<void()> action) override;
    bool file_exists(const QString& path) override;
    QString uri_from_file(const QString& path) override;
    void start_activity(const AndroidObject& activity, const AndroidIntent& intent) override;
    QString insert(const AndroidObject& resolver, const QString& uri, const AndroidValues& values) override;
    AndroidObject make_toast(const AndroidObject& context, const QString& text, int duration) override;
    void set_toast_text(const AndroidObject& toast, const QString& text) override;
    void show_toast(const AndroidObject& toast) override;

    // Every call so far, in order.
    const QList<AndroidCall>& calls() const { return m_calls; }
    // The names of the methods called so far, in order.
    QStringList methods() const;

private:
    AndroidObject make_object(QLatin1String class_name);
    void record(AndroidCall call) { m_calls.append(std::move(call)); }

    QList<AndroidCall> m_calls;
    int m_last_object = 0;
    AndroidObject m_activity;
};

} // namespace platform
