// The application: reads its options, loads the main screen and runs the frame loop.
//
//     kolma [--screens DIR] [--data DIR] [--demo edit|SCENE] [--screenshot FILE [--frames N]
//     [--size WxH] [--press BUTTON | --tap XxY | --key KEY]...] [--pointer XxY] [--edit] [FILE]
//
// Configuration options (--servidor, --usuario, --idiomaPrueba, ...) are read as the
// configuration describes; --screenshot renders the window headless after N frames
// into a PNG file (or the picture format that FILE's suffix names) and quits, after
// pressing the named buttons, tapping the given window points and typing the given keys in
// order (one a frame) so that any panel can be pictured. FILE is read as the start screen's
// play button reads it, or loaded into the editor with --edit; a screenshot then waits for
// the first frame that shows it (the reading's first scene, or the editor's nodes and
// connectors), and after a failed load or ten seconds pictures what is shown and ends with 1.
#include "app/demostracion.h"
#include "app/lecturaanticipada.h"
#include "app/novelasvisuales.h"
#include "app/registro.h"
#include "platform/cloud/cloud_storage.h"
#include "platform/device/desktop_android_runtime.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/configuration.h"
#include "platform/files/directories.h"
#include "platform/resources/network.h"
#include "platform/resources/resource_request.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_files.h"
#include "platform/screens/screen_loader.h"
#include "platform/screens/screen_service.h"
#include "player/novela.h"

#include "quelt/textos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSize>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace {

constexpr char usage[] =
    "usage: kolma [--screens DIR] [--data DIR] [--NAME VALUE]... [--edit] [FILE]\n"
    "       kolma --version\n"
    "       kolma --screenshot FILE [--frames N] [--size WxH]\n"
    "             [--press BUTTON | --tap XxY | --key KEY]...\n"
    "             [--pointer XxY] [--edit] [FILE]\n"
    "\n"
    "  FILE               a novel (.kolma) or package (.kolmax) file to read\n"
    "  --edit             load FILE, a novel file, into the editor instead\n"
    "  --screens DIR      load the screen description from DIR instead of the built-in copy\n"
    "  --data DIR         keep the settings file and the log in DIR\n"
    "  --demo edit        open the editor on a small demonstration novel (its pictures are\n"
    "                     painted into DIR/demo of the data folder)\n"
    "  --demo SCENE       the same, and play its scene number SCENE (1 to 5) at once\n"
    "  --NAME VALUE       set a configuration value (servidor, usuario, idiomaPrueba, ...)\n"
    "  --screenshot FILE  render the window headless after N frames (default 3) into a PNG (or the\n"
    "                     format of FILE's suffix, as .bmp) and quit; with a novel FILE, at the\n"
    "                     first frame that shows it, or with 1 after a failed load or 10 seconds\n"
    "  --size WxH         window size for the screenshot (default 1280x720)\n"
    "  --press BUTTON     press the button of that object name first (repeatable)\n"
    "  --tap XxY          tap that window point first (repeatable, in order with --press)\n"
    "  --key KEY          type that key (L, Shift+M, Return, Ctrl+0, ...) into what has the\n"
    "                     keyboard first (repeatable, in order with --press and --tap)\n"
    "  --pointer XxY      rest the pointer on that window point before FILE loads\n"
    "  --version          print the version and quit\n";

// Before a screenshot: press the button of that object name, tap that window point, or type a
// key with its modifiers.
using Action = std::variant<QString, QPoint, QKeyCombination>;

struct Options {
    QString screens;
    QString data;
    QString screenshot;
    int frames = 3;
    // The demonstration novel: none (-1), only the editor (0), or the scene played.
    int demo = -1;
    // The window's size; unless given, a phone's screen or 1280x720 elsewhere.
    std::optional<QSize> size;
    QString file;
    bool edit = false;
    std::vector<Action> actions;
    std::optional<QPoint> pointer;
};

constexpr double frame_seconds = 1.0 / 60.0;

int fail(const QString& message)
{
    std::fprintf(stderr, "kolma: %s\n", qPrintable(message));
    return 2;
}

// The value after an option, taken out of the arguments.
std::optional<QString> take_value(QStringList& arguments, qsizetype index)
{
    if (index + 1 >= arguments.size())
        return std::nullopt;
    const QString value = arguments[index + 1];
    arguments.remove(index, 2);
    return value;
}

// Two whole numbers written as "AxB".
std::optional<QSize> read_pair(const QString& value)
{
    const auto match = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(value);
    if (!match.hasMatch())
        return std::nullopt;
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

// The application's own options; each takes a value.
const QStringList known_options{QStringLiteral("--screens"), QStringLiteral("--data"),
                                QStringLiteral("--demo"),    QStringLiteral("--screenshot"),
                                QStringLiteral("--frames"),  QStringLiteral("--press"),
                                QStringLiteral("--tap"),     QStringLiteral("--size"),
                                QStringLiteral("--pointer"), QStringLiteral("--key")};

platform::Expected<Options> read_options(QStringList arguments)
{
    Options options;
    for (qsizetype index = 0; index < arguments.size();) {
        const QString argument = arguments[index];
        // "-" alone names no option; anything else with a leading "-" is one.
        const bool option = argument.startsWith(QLatin1Char('-')) && argument != QStringLiteral("-");
        if (!option) {
            if (!options.file.isEmpty())
                return platform::unexpected(QStringLiteral("Only one file can be read, not also ") +
                                            argument);
            options.file = argument;
            arguments.remove(index);
            continue;
        }
        if (argument == QStringLiteral("--edit")) {
            options.edit = true;
            arguments.remove(index);
            continue;
        }
        if (!known_options.contains(argument))
            return platform::unexpected(QStringLiteral("Unknown option ") + argument);
        const auto value = take_value(arguments, index);
        if (!value)
            return platform::unexpected(QStringLiteral("The option ") + argument +
                                        QStringLiteral(" needs a value"));
        if (argument == QStringLiteral("--screens")) {
            options.screens = *value;
        } else if (argument == QStringLiteral("--data")) {
            options.data = *value;
        } else if (argument == QStringLiteral("--screenshot")) {
            options.screenshot = *value;
        } else if (argument == QStringLiteral("--demo")) {
            bool ok = false;
            options.demo = *value == QStringLiteral("edit") ? 0 : value->toInt(&ok);
            if (*value != QStringLiteral("edit") && (!ok || options.demo < 1))
                return platform::unexpected(QStringLiteral("--demo needs edit or a scene number from 1"));
        } else if (argument == QStringLiteral("--frames")) {
            bool ok = false;
            options.frames = value->toInt(&ok);
            if (!ok || options.frames < 1)
                return platform::unexpected(QStringLiteral("--frames needs a whole number of at least 1"));
        } else if (argument == QStringLiteral("--press")) {
            options.actions.emplace_back(*value);
        } else if (argument == QStringLiteral("--tap")) {
            const auto point = read_pair(*value);
            if (!point)
                return platform::unexpected(QStringLiteral("--tap needs XxY, as 300x200"));
            options.actions.emplace_back(QPoint(point->width(), point->height()));
        } else if (argument == QStringLiteral("--key")) {
            const QKeySequence sequence(*value);
            if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
                return platform::unexpected(
                    QStringLiteral("--key needs one key, as L, Shift+M or Ctrl+0, not ") + *value);
            options.actions.emplace_back(sequence[0]);
        } else if (argument == QStringLiteral("--pointer")) {
            const auto point = read_pair(*value);
            if (!point)
                return platform::unexpected(QStringLiteral("--pointer needs XxY, as 640x360"));
            options.pointer = QPoint(point->width(), point->height());
        } else if (argument == QStringLiteral("--size")) {
            const auto size = read_pair(*value);
            if (!size)
                return platform::unexpected(QStringLiteral("--size needs WIDTHxHEIGHT, as 720x1280"));
            options.size = *size;
        }
    }
    if (options.edit && options.file.isEmpty())
        return platform::unexpected(QStringLiteral("--edit needs a novel file to load"));
    return options;
}

// A phone's window fills its screen, and the first frame sees it so; elsewhere it opens at the
// usual size.
QSize window_size()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (platform::ScreenService::platform() != platform::RunningPlatform::other && screen)
        return screen->size();
    return {1280, 720};
}

// A press and release of the left button at a window point, as a finger's tap.
void tap(QWidget& window, const QPoint& point)
{
    QWidget* target = window.childAt(point);
    if (!target)
        target = &window;
    const QPointF local = target->mapFrom(&window, QPointF(point));
    const QPointF global = window.mapToGlobal(QPointF(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The text a key types: a letter, digit or sign without Ctrl, Alt or Meta types itself (a
// letter in capitals only with Shift), Return types a line end, and other keys type nothing.
QString typed_text(QKeyCombination key)
{
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier))
        return {};
    const int code = key.key();
    if (code == Qt::Key_Return || code == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (code < Qt::Key_Space || code > Qt::Key_AsciiTilde)
        return {};
    const QChar character(code);
    return modifiers & Qt::ShiftModifier ? QString(character) : QString(character.toLower());
}

// A press and release of a key, given to the widget that holds the keyboard, as a keyboard
// gives it.
void type_key(QWidget& window, QKeyCombination key)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = &window;
    const QString text = typed_text(key);
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers(), text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers(), text);
    QApplication::sendEvent(target, &release);
}

// What the last frame changed is laid out before the window is pictured, as the next frame
// would lay it out before painting. A text that wraps in a scroll area takes a pass more (its
// height follows its width), so a few passes are given.
void settle_layouts()
{
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The screenshot's format follows its name's suffix when Qt writes that format (a BMP is
// quick to write, which a start-up measurement wants), and is PNG otherwise.
QByteArray screenshot_format(const QString& file)
{
    const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("PNG");
}

// The version the start screen shows, read from the built-in screen description so
// that both say the same.
QString version_text()
{
    QFile screen(platform::ScreenFiles::path(QStringLiteral("main.ui")));
    if (!screen.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    QXmlStreamReader reader(&screen);
    while (reader.readNextStartElement()) {
        if (reader.name() == QStringLiteral("property") &&
            reader.attributes().value(QStringLiteral("name")) == QStringLiteral("version")) {
            if (reader.readNextStartElement() && reader.name() == QStringLiteral("number"))
                return Quelt::Textos::TextoVersion(reader.readElementText().toInt());
            break;
        }
        if (reader.name() != QStringLiteral("ui") && reader.name() != QStringLiteral("widget"))
            reader.skipCurrentElement();
    }
    return QStringLiteral("unknown");
}

// Whether a window system can be reached. Only the common case is seen here, a desktop
// platform without its display variable; a display that is named but does not answer
// is caught when the application object is made (refuse_missing_display).
bool display_named()
{
#if defined(Q_OS_LINUX)
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = !qgetenv("DISPLAY").isEmpty();
    const bool wayland = !qgetenv("WAYLAND_DISPLAY").isEmpty();
    if (platform.startsWith("xcb"))
        return x11;
    if (platform.startsWith("wayland"))
        return wayland;
    return !platform.isEmpty() || x11 || wayland;
#else
    return true;
#endif
}

constexpr char no_display[] = "kolma: no display was found; kolma --screenshot FILE runs without one\n";

// While the application object is made: the platform's complaints are held back, and a
// platform that cannot start ends the program with one line instead of an abort.
QtMessageHandler outer_handler = nullptr;
QStringList held_messages;

void refuse_missing_display(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(no_display, stderr);
        std::_Exit(1);
    }
    held_messages.append(message);
}

// Where the opening of the file given stands, as a screenshot waits for it.
enum class Opening { waiting, shown, failed };

// The longest a screenshot waits for the file given to show.
constexpr qint64 opening_milliseconds = 10000;

// A file to edit is shown once it is loaded; a file to read once its first scene shows.
void watch_opening(NovelasVisuales& controller, bool edit, QObject& watch, Opening& opening)
{
    QObject::connect(&controller, &NovelasVisuales::aperturaTerminada, &watch,
                     [&opening, edit](NovelasVisuales::Apertura apertura) {
                         if (opening != Opening::waiting)
                             return;
                         if (apertura == NovelasVisuales::Apertura::fallida)
                             opening = Opening::failed;
                         else if (edit)
                             opening = Opening::shown;
                     });
    if (!edit && controller.novela)
        QObject::connect(controller.novela, &Novela::escenaMostrada, &watch, [&opening] {
            if (opening == Opening::waiting)
                opening = Opening::shown;
        });
}

// Rests the pointer on a window point as a person's hand would: the window system moves it
// there and the widget under it hears of the move.
void rest_pointer(QWidget& window, const QPoint& point)
{
    QCursor::setPos(window.mapToGlobal(point));
    QCoreApplication::processEvents();
}

// This process's resident memory now and at its peak, for whoever measures a start-up from
// the log.
QString memory_text()
{
    qint64 resident = -1;
    qint64 peak = -1;
#if defined(Q_OS_LINUX)
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 2 && fields[0] == "VmRSS:")
                resident = fields[1].toLongLong();
            else if (fields.size() >= 2 && fields[0] == "VmHWM:")
                peak = fields[1].toLongLong();
        }
    }
#endif
    return QStringLiteral("resident %1 KiB, peak %2 KiB").arg(resident).arg(peak);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (arguments.contains(QStringLiteral("--version"))) {
        std::printf("kolma %s\n", qPrintable(version_text()));
        return 0;
    }
    // Options are read before the application object, so a mistyped one is told as such
    // even where no display could be opened.
    platform::Configuration configuration = platform::Configuration::standard();
    if (auto read = configuration.read_all(arguments); !read)
        return fail(read.error());
    auto options = read_options(arguments);
    if (!options)
        return fail(options.error());
    platform::DesktopAndroidRuntime::install(configuration);
    platform::CloudStorage::main().configure(configuration);
    platform::ResourceRequest::set_limits(platform::FetchLimits::from(configuration));

    // A screenshot needs no display.
    if (!options->screenshot.isEmpty() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!display_named()) {
        std::fputs(no_display, stderr);
        return 1;
    }
    outer_handler = qInstallMessageHandler(refuse_missing_display);
    QApplication application(argc, argv);
    qInstallMessageHandler(outer_handler);
    for (const QString& message : std::as_const(held_messages))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    held_messages.clear();
    const auto network_ends_first = qScopeGuard(platform::Network::shut_down);
    QApplication::setApplicationName(QStringLiteral("kolma"));
    QApplication::setOrganizationName(QStringLiteral("Quelt"));

    if (!options->data.isEmpty())
        platform::Directories::set_data(options->data);
    platform::Log::set_file(platform::Directories::data() + QStringLiteral("/kolma.log"));
    for (const QString& refusal : configuration.refusals())
        platform::Log::error(refusal);

    // The novel to read is read and deciphered on a worker while the window is built.
    if (!options->file.isEmpty() && !options->edit)
        LecturaAnticipada::Empieza(
            QFileInfo(options->file).absoluteFilePath(),
            Documento::TextoNovela::Llave(configuration.text(QStringLiteral("llave1")), QString(),
                                          configuration.text(QStringLiteral("llave2"))));

    platform::ComponentRegistry registry;
    RegistraComponentes(registry);
    platform::ScreenLoader loader(registry, &configuration);
    platform::ScreenFiles::set_folder(options->screens);

    auto screen = loader.load(QStringLiteral("main.ui"));
    if (!screen)
        return fail(screen.error());
    std::unique_ptr<QWidget> window = std::move(screen).value();
    window->resize(options->size.value_or(window_size()));
    platform::ScreenService::set_window(window.get());

    auto& engine = platform::Engine::instance();
    // The controller starts in the first frame, before the window first shows: the first
    // frame on screen is the started screen, painted once, not the screen as read and then
    // again as started. The demonstration is built on it, and a file given is opened after it.
    engine.step(frame_seconds);
    window->show();
    if (options->demo >= 0 &&
        (!NovelasVisuales::_ ||
         !Demostracion::Construye(*NovelasVisuales::_,
                                  platform::Directories::data() + QStringLiteral("/demo"), options->demo)))
        return fail(QStringLiteral("The demonstration novel cannot be built"));
    Opening opening = options->file.isEmpty() ? Opening::shown : Opening::waiting;
    // Declared after what it writes, so that nothing it listens to reaches it once that is gone.
    QObject watch;
    if (!options->file.isEmpty() && NovelasVisuales::_) {
        watch_opening(*NovelasVisuales::_, options->edit, watch, opening);
        const QString file = QFileInfo(options->file).absoluteFilePath();
        if (options->edit)
            NovelasVisuales::_->Partes().archivos.EditaArchivo(file);
        else
            NovelasVisuales::_->Partes().archivos.ReproduceArchivo(file);
    }
    // The file is fetched in a later frame: the pointer rests over what it is shown on first.
    if (options->pointer)
        rest_pointer(*window, *options->pointer);
    if (!options->screenshot.isEmpty()) {
        if (opening == Opening::waiting) {
            QElapsedTimer waited;
            waited.start();
            while (opening == Opening::waiting && waited.elapsed() < opening_milliseconds)
                engine.step(frame_seconds);
            // What the loading frame left is laid out and painted by the frame after it.
            engine.step(frame_seconds);
        }
        for (const Action& action : options->actions) {
            if (const auto* point = std::get_if<QPoint>(&action)) {
                tap(*window, *point);
            } else if (const auto* key = std::get_if<QKeyCombination>(&action)) {
                type_key(*window, *key);
            } else {
                const QString& name = std::get<QString>(action);
                auto* button = window->findChild<QAbstractButton*>(name);
                if (!button)
                    return fail(QStringLiteral("The screen has no button ") + name);
                button->click();
            }
            engine.step(frame_seconds);
        }
        for (int frame = 1; frame < options->frames; ++frame)
            engine.step(frame_seconds);
        settle_layouts();
        // The window paints what the last frame left, as the event loop would do next: the
        // picture is taken of a window that has painted its frame.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!window->grab().save(options->screenshot, screenshot_format(options->screenshot).constData()))
            return fail(QStringLiteral("Cannot write the screenshot ") + options->screenshot);
        platform::Log::info(QStringLiteral("Screenshot ") + options->screenshot +
                            QStringLiteral(" written; ") + memory_text());
        if (opening == Opening::waiting)
            platform::Log::error(QStringLiteral("The file was not shown within %1 seconds: ")
                                     .arg(opening_milliseconds / 1000) +
                                 options->file);
        return opening == Opening::shown ? 0 : 1;
    }
    engine.run();
    return QApplication::exec();
}
