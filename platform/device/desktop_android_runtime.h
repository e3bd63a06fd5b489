#pragma once

#include "platform/device/desktop_android_settings.h"
#include "platform/device/recording_android_runtime.h"

#include <QHash>
#include <QLabel>
#include <QPointer>

#include <memory>

namespace platform {

class Configuration;

// The Android runtime of a desktop build: it keeps every call as the recording runtime
// does and carries out the desktop equivalent. A mail is composed by the mail command
// (with the attachment, or as a mailto: address without one), and opened as a mailto:
// address when the command is missing or refuses it; a picture or video added
// to the gallery is copied into the user's pictures or videos folder; a toast is a
// short-lived label over the window.
class DesktopAndroidRuntime : public RecordingAndroidRuntime {
public:
    explicit DesktopAndroidRuntime(DesktopAndroidSettings settings = {});
    // Makes the runtime every caller reaches one with the configuration's mail command.
    static void install(const Configuration& configuration);

    void start_activity(const AndroidObject& activity, const AndroidIntent& intent) override;
    QString insert(const AndroidObject& resolver, const QString& uri, const AndroidValues& values) override;
    AndroidObject make_toast(const AndroidObject& context, const QString& text, int duration) override;
    void set_toast_text(const AndroidObject& toast, const QString& text) override;
    void show_toast(const AndroidObject& toast) override;

    // The label that shows a toast over the window, once it has been shown.
    QLabel* toast_label(const AndroidObject& toast) const;

    // How long a toast stays, in seconds of real frame time.
    static constexpr double short_toast_seconds = 2.0;
    static constexpr double long_toast_seconds = 3.5;

private:
    struct ToastState {
        QString text;
        double seconds = short_toast_seconds;
        QPointer<QLabel> label;
        std::shared_ptr<double> remaining = std::make_shared<double>(0.0);
    };

    void send_mail(const AndroidIntent& intent);
    static void run_mail_command(const QString& program, const QStringList& arguments, const QString& subject,
                                 const QString& body);
    static QString mail_address(const QString& subject, const QString& body);
    static void open_mail_address(const QString& subject, const QString& body);
    QString add_to_folder(const QString& folder, const AndroidValues& values);
    QLabel* make_toast_label(QWidget& window, const ToastState& toast);

    DesktopAndroidSettings m_settings;
    QHash<int, ToastState> m_toasts;
};

} // namespace platform
