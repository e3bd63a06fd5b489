/*
 * Answers questions about the window, the platform, the language and the display settings from one
 * record shared by the whole process. Setters write into that record and getters read it back, so
 * a value set by one caller is seen by the next. The platform, the language and the opening of
 * addresses each take an override that stands in for what the build or the system would give.
 * Vertical sync, pixel perfection and sleep are only remembered here, while setting a resolution
 * also acts on the window.
 */
#include "platform/screen_service.h"

#include "platform/log.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <optional>

namespace platform {

namespace {

struct ScreenState {
    // Turns null by itself when the window is destroyed, so the window checks below also cover a
    // window that has gone.
    QPointer<QWidget> window;
    // Empty means no override: the platform of the build is reported.
    std::optional<RunningPlatform> platform;
    // Negative means no override. Zero cannot mark that, since it is the code of Afrikaans.
    int language = -1;
    std::function<bool(const QUrl&)> opener;
    QList<QUrl> opened;
    int vertical_sync = 0;
    QSize resolution;
    bool full_screen = false;
    bool sleep_allowed = true;
    bool pixel_perfect = true;
};

ScreenState& state()
{
    // Built on first use, so a caller that runs during the start-up of other static objects still
    // finds it ready.
    static ScreenState screen_state;
    return screen_state;
}

RunningPlatform built_platform()
{
#if defined(Q_OS_ANDROID)
    return RunningPlatform::android;
#elif defined(Q_OS_IOS)
    return RunningPlatform::ios;
#else
    return RunningPlatform::other;
#endif
}

} // namespace

void ScreenService::set_window(QWidget* window)
{
    state().window = window;
}

QWidget* ScreenService::window()
{
    return state().window;
}

QSize ScreenService::size()
{
    if (state().window)
        return state().window->size();
    // Without a window the primary screen stands in; with neither, the result is a default QSize,
    // which is invalid (-1 by -1) rather than zero.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {};
}

RunningPlatform ScreenService::platform()
{
    return state().platform.value_or(built_platform());
}

void ScreenService::set_platform(RunningPlatform platform)
{
    state().platform = platform;
}

int ScreenService::system_language()
{
    // Setting a negative code, such as -1, hands the choice back to the system's locale.
    return state().language >= 0 ? state().language : language_code(QLocale::system());
}

void ScreenService::set_system_language(int code)
{
    state().language = code;
}

int ScreenService::language_code(const QLocale& locale)
{
    // Codes need not be unique to a language: both forms of Norwegian give 26, and a language
    // without a case gives 42.
    switch (locale.language()) {
    case QLocale::Afrikaans:
        return 0;
    case QLocale::Arabic:
        return 1;
    case QLocale::Basque:
        return 2;
    case QLocale::Belarusian:
        return 3;
    case QLocale::Bulgarian:
        return 4;
    case QLocale::Catalan:
        return 5;
    case QLocale::Chinese:
        // The script decides, not the country: zh_TW is written in traditional Han and gives 41,
        // zh_CN in simplified Han and gives 40. Another script falls through to 6.
        if (locale.script() == QLocale::TraditionalHanScript)
            return 41;
        if (locale.script() == QLocale::SimplifiedHanScript)
            return 40;
        return 6;
    case QLocale::Czech:
        return 7;
    case QLocale::Danish:
        return 8;
    case QLocale::Dutch:
        return 9;
    case QLocale::English:
        return 10;
    case QLocale::Estonian:
        return 11;
    case QLocale::Faroese:
        return 12;
    case QLocale::Finnish:
        return 13;
    case QLocale::French:
        return 14;
    case QLocale::German:
        return 15;
    case QLocale::Greek:
        return 16;
    case QLocale::Hebrew:
        return 17;
    case QLocale::Hungarian:
        return 18;
    case QLocale::Icelandic:
        return 19;
    case QLocale::Indonesian:
        return 20;
    case QLocale::Italian:
        return 21;
    case QLocale::Japanese:
        return 22;
    case QLocale::Korean:
        return 23;
    case QLocale::Latvian:
        return 24;
    case QLocale::Lithuanian:
        return 25;
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return 26;
    case QLocale::Polish:
        return 27;
    case QLocale::Portuguese:
        return 28;
    case QLocale::Romanian:
        return 29;
    case QLocale::Russian:
        return 30;
    case QLocale::Serbian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
        return 31;
    case QLocale::Slovak:
        return 32;
    case QLocale::Slovenian:
        return 33;
    case QLocale::Spanish:
        return 34;
    case QLocale::Swedish:
        return 35;
    case QLocale::Thai:
        return 36;
    case QLocale::Turkish:
        return 37;
    case QLocale::Ukrainian:
        return 38;
    case QLocale::Vietnamese:
        return 39;
    default:
        return 42;
    }
}

bool ScreenService::open_url(const QUrl& address)
{
    auto& screen = state();
    // Recorded before the attempt, so the list also holds addresses whose opening then fails.
    screen.opened.append(address);
    Log::info(QStringLiteral("Opening URL ") + address.toString());
    return screen.opener ? screen.opener(address) : QDesktopServices::openUrl(address);
}

void ScreenService::set_url_opener(std::function<bool(const QUrl&)> opener)
{
    state().opener = std::move(opener);
}

QList<QUrl> ScreenService::opened_urls()
{
    return state().opened;
}

void ScreenService::set_vertical_sync(int count)
{
    state().vertical_sync = count;
}

int ScreenService::vertical_sync()
{
    return state().vertical_sync;
}

void ScreenService::set_resolution(int width, int height, bool full_screen)
{
    auto& screen = state();
    // Stored before the window is looked at, so resolution() answers even without one. A window
    // set later is not resized to it.
    screen.resolution = QSize(width, height);
    screen.full_screen = full_screen;
    if (!screen.window)
        return;
    // Full screen takes its size from the display; the width and height then matter only to
    // resolution().
    if (full_screen)
        screen.window->showFullScreen();
    else
        screen.window->resize(width, height);
}

QSize ScreenService::resolution()
{
    return state().resolution;
}

bool ScreenService::full_screen()
{
    return state().full_screen;
}

void ScreenService::set_pixel_perfect(bool enabled)
{
    state().pixel_perfect = enabled;
}

bool ScreenService::pixel_perfect()
{
    return state().pixel_perfect;
}

void ScreenService::set_sleep_allowed(bool allowed)
{
    state().sleep_allowed = allowed;
}

bool ScreenService::sleep_allowed()
{
    return state().sleep_allowed;
}

void ScreenService::reset()
{
    // Also forgets the overrides, the opened addresses and the window, which is not destroyed
    // because the record does not own it.
    state() = ScreenState{};
}

} // namespace platform
