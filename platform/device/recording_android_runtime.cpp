#include "platform/device/recording_android_runtime.h"

#include "platform/device/android_names.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace platform {

using android::ClassName;
using android::Method;

namespace {

AndroidCall call_of(QLatin1String method, const AndroidObject& receiver = {}, const QString& text = {})
{
    AndroidCall call;
    call.method = method;
    call.receiver = receiver;
    call.text = text;
    return call;
}

} // namespace

AndroidObject RecordingAndroidRuntime::make_object(QLatin1String class_name)
{
    return AndroidObject{class_name, ++m_last_object};
}

AndroidObject RecordingAndroidRuntime::current_activity()
{
    record(call_of(Method::currentActivity));
    // One activity for the life of the process, as with a single-activity engine host.
    if (m_activity.is_empty())
        m_activity = make_object(ClassName::Activity);
    return m_activity;
}

AndroidObject RecordingAndroidRuntime::application_context(const AndroidObject& activity)
{
    record(call_of(Method::getApplicationContext, activity));
    return make_object(ClassName::Context);
}

AndroidObject RecordingAndroidRuntime::content_resolver(const AndroidObject& activity)
{
    record(call_of(Method::getContentResolver, activity));
    return make_object(ClassName::ContentResolver);
}

void RecordingAndroidRuntime::run_on_ui_thread(const AndroidObject& activity, std::function<void()> action)
{
    record(call_of(Method::runOnUiThread, activity));
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

bool RecordingAndroidRuntime::file_exists(const QString& path)
{
    record(call_of(Method::exists, {}, path));
    return QFileInfo::exists(path);
}

QString RecordingAndroidRuntime::uri_from_file(const QString& path)
{
    record(call_of(Method::fromFile, {}, path));
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
}

void RecordingAndroidRuntime::start_activity(const AndroidObject& activity, const AndroidIntent& intent)
{
    AndroidCall call = call_of(Method::startActivity, activity);
    call.intent = intent;
    record(std::move(call));
}

QString RecordingAndroidRuntime::insert(const AndroidObject& resolver, const QString& uri,
                                        const AndroidValues& values)
{
    AndroidCall call = call_of(Method::insert, resolver, uri);
    call.values = values;
    record(std::move(call));
    return uri + QLatin1Char('/') + QString::number(m_calls.size());
}

AndroidObject RecordingAndroidRuntime::make_toast(const AndroidObject& context, const QString& text,
                                                  int duration)
{
    AndroidCall call = call_of(Method::makeText, context, text);
    call.number = duration;
    record(std::move(call));
    return make_object(ClassName::Toast);
}

void RecordingAndroidRuntime::set_toast_text(const AndroidObject& toast, const QString& text)
{
    record(call_of(Method::setText, toast, text));
}

void RecordingAndroidRuntime::show_toast(const AndroidObject& toast)
{
    record(call_of(Method::show, toast));
}

QStringList RecordingAndroidRuntime::methods() const
{
    QStringList names;
    for (const AndroidCall& call : m_calls)
        names.append(call.method);
    return names;
}

} // namespace platform
