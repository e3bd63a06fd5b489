#include "platform/device/desktop_android_runtime.h"

#include "platform/device/android_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/configuration.h"
#include "platform/files/directories.h"
#include "platform/screens/screen_service.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

using android::Intent;
using android::MediaColumns;
using android::MediaStore;

namespace {

QString percent_encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A name in the folder that no file has yet: "sea.png", then "sea (2).png", ...
QString free_path(const QDir& folder, const QFileInfo& source)
{
    QString path = folder.filePath(source.fileName());
    const QString suffix = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = folder.filePath(source.completeBaseName() + QStringLiteral(" (") + QString::number(number) +
                               QLatin1Char(')') + suffix);
    return path;
}

QWidget* toast_window()
{
    if (QWidget* window = ScreenService::window())
        return window;
    return QApplication::activeWindow();
}

} // namespace

DesktopAndroidRuntime::DesktopAndroidRuntime(DesktopAndroidSettings settings)
    : m_settings(std::move(settings))
{
}

void DesktopAndroidRuntime::install(const Configuration& configuration)
{
    DesktopAndroidSettings settings;
    settings.mail_command = configuration.text(QStringLiteral("comandoCorreo"));
    AndroidRuntime::install(std::make_unique<DesktopAndroidRuntime>(settings));
}

void DesktopAndroidRuntime::start_activity(const AndroidObject& activity, const AndroidIntent& intent)
{
    RecordingAndroidRuntime::start_activity(activity, intent);
    if (intent.action == Intent::ACTION_SEND) {
        send_mail(intent);
        return;
    }
    Log::info(QStringLiteral("No desktop counterpart for the intent ") + intent.action);
}

void DesktopAndroidRuntime::send_mail(const AndroidIntent& intent)
{
    const QString subject = intent.extras.value(Intent::EXTRA_SUBJECT).value_or(QString());
    const QString body = intent.extras.value(Intent::EXTRA_TEXT).value_or(QString());
    const auto stream = intent.extras.value(Intent::EXTRA_STREAM);
    QStringList arguments = QProcess::splitCommand(m_settings.mail_command);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (stream) {
        // xdg-email refuses an option whose text is empty, so an empty subject or body goes unsaid.
        if (!subject.isEmpty())
            arguments << QStringLiteral("--subject") << subject;
        if (!body.isEmpty())
            arguments << QStringLiteral("--body") << body;
        arguments << QStringLiteral("--attach") << QUrl(*stream).toLocalFile();
    } else {
        arguments << mail_address(subject, body);
    }
    if (program.isEmpty() || QStandardPaths::findExecutable(program).isEmpty()) {
        Log::error(QStringLiteral("Failed mail command ") + program);
        open_mail_address(subject, body);
        return;
    }
    run_mail_command(program, arguments, subject, body);
}

// The program is the user's own setting and every text goes as one argument, not through a shell.
// The mail is handed over only once the program says so by its exit; a refusal opens the mailto:
// address instead. The process belongs to the application, not to this runtime, which another
// may replace meanwhile.
void DesktopAndroidRuntime::run_mail_command(const QString& program, const QStringList& arguments,
                                             const QString& subject, const QString& body)
{
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(
        process, &QProcess::finished, process,
        [process, program, subject, body](int exit_code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status == QProcess::NormalExit && exit_code == 0) {
                Log::info(QStringLiteral("Mail handed to ") + program);
                return;
            }
            Log::error(QStringLiteral("The mail command ") + program +
                       (status == QProcess::NormalExit
                            ? QStringLiteral(" refused the mail with exit code ") + QString::number(exit_code)
                            : QStringLiteral(" ended before it took the mail")));
            open_mail_address(subject, body);
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, program, subject, body](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         Log::error(QStringLiteral("Failed mail command ") + program);
                         open_mail_address(subject, body);
                     });
    process->start(QIODevice::ReadOnly);
}

QString DesktopAndroidRuntime::mail_address(const QString& subject, const QString& body)
{
    return QStringLiteral("mailto:?subject=") + percent_encoded(subject) + QStringLiteral("&body=") +
           percent_encoded(body);
}

void DesktopAndroidRuntime::open_mail_address(const QString& subject, const QString& body)
{
    ScreenService::open_url(QUrl(mail_address(subject, body)));
}

QString DesktopAndroidRuntime::insert(const AndroidObject& resolver, const QString& uri,
                                      const AndroidValues& values)
{
    RecordingAndroidRuntime::insert(resolver, uri, values);
    if (uri == MediaStore::Images_EXTERNAL_CONTENT_URI)
        return add_to_folder(m_settings.pictures_folder.isEmpty() ? Directories::pictures()
                                                                  : m_settings.pictures_folder,
                             values);
    if (uri == MediaStore::Video_EXTERNAL_CONTENT_URI)
        return add_to_folder(
            m_settings.videos_folder.isEmpty() ? Directories::movies() : m_settings.videos_folder, values);
    Log::error(QStringLiteral("No desktop gallery for ") + uri);
    return {};
}

QString DesktopAndroidRuntime::add_to_folder(const QString& folder, const AndroidValues& values)
{
    const QFileInfo source(values.value(MediaColumns::DATA).value_or(QString()));
    if (!source.isFile() || folder.isEmpty()) {
        Log::error(QStringLiteral("Failed gallery add ") + source.filePath());
        return {};
    }
    const QDir target_folder(folder);
    if (!target_folder.mkpath(QStringLiteral("."))) {
        Log::error(QStringLiteral("Failed gallery add ") + source.filePath());
        return {};
    }
    // A file already in the gallery folder is in the gallery.
    if (source.absoluteDir().canonicalPath() == target_folder.canonicalPath())
        return QUrl::fromLocalFile(source.absoluteFilePath()).toString();
    const QString target = free_path(target_folder, source);
    if (!QFile::copy(source.filePath(), target)) {
        Log::error(QStringLiteral("Failed gallery add ") + source.filePath());
        return {};
    }
    Log::info(QStringLiteral("Added to the gallery ") + target);
    return QUrl::fromLocalFile(target).toString();
}

AndroidObject DesktopAndroidRuntime::make_toast(const AndroidObject& context, const QString& text,
                                                int duration)
{
    const AndroidObject toast = RecordingAndroidRuntime::make_toast(context, text, duration);
    ToastState state;
    state.text = text;
    state.seconds = duration == android::Toast::LENGTH_LONG ? long_toast_seconds : short_toast_seconds;
    m_toasts.insert(toast.id, state);
    return toast;
}

void DesktopAndroidRuntime::set_toast_text(const AndroidObject& toast, const QString& text)
{
    RecordingAndroidRuntime::set_toast_text(toast, text);
    auto found = m_toasts.find(toast.id);
    if (found == m_toasts.end())
        return;
    found->text = text;
    if (found->label) {
        found->label->setText(text);
        found->label->adjustSize();
    }
}

void DesktopAndroidRuntime::show_toast(const AndroidObject& toast)
{
    RecordingAndroidRuntime::show_toast(toast);
    auto found = m_toasts.find(toast.id);
    QWidget* window = toast_window();
    if (found == m_toasts.end() || !window)
        return;
    if (!found->label || found->label->window() != window)
        found->label = make_toast_label(*window, *found);
    QLabel& label = *found->label;
    label.setMaximumWidth(window->width() * 4 / 5);
    label.setText(found->text);
    label.adjustSize();
    label.move((window->width() - label.width()) / 2,
               window->height() - label.height() - window->height() / 10);
    label.raise();
    label.show();
    *found->remaining = found->seconds;
}

QLabel* DesktopAndroidRuntime::make_toast_label(QWidget& window, const ToastState& toast)
{
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("toast"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("background: rgba(32, 32, 32, 220); color: white;"
                                        " border-radius: 12px; padding: 10px 18px;"));
    // A toast counts real time, so a slowed or paused game does not keep it up.
    QObject::connect(&Engine::instance(), &Engine::frame_finished, label,
                     [label, remaining = toast.remaining] {
                         if (label->isHidden())
                             return;
                         *remaining -= Engine::instance().unscaled_frame_time();
                         if (*remaining <= 0)
                             label->hide();
                     });
    return label;
}

QLabel* DesktopAndroidRuntime::toast_label(const AndroidObject& toast) const
{
    const auto found = m_toasts.constFind(toast.id);
    return found == m_toasts.constEnd() ? nullptr : found->label.data();
}

} // namespace platform
