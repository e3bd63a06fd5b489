/*
 * Keeps one process-wide record of screen and device settings and answers queries from it, falling
 * back to Qt's own values for the size, platform, language and URL opening when nothing was set.
 * Resolution changes act on the window at once if there is one, while vertical sync and pixel
 * snapping are only stored here for others to read. Sleep is held by ScreenSleep, so those calls
 * pass straight through. Since the record leads to a widget, calls that touch the window belong on
 * the GUI thread.
 */
#include "platform/screens/screen_service.h"

#include "platform/device/screen_sleep.h"
#include "platform/device/system_language.h"
#include "platform/engine/log.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <optional>

namespace platform {

namespace {

constexpr int code(SystemLanguage language)
{
    return static_cast<int>(language);
}

// The initial values stand for an untouched device; `reset` relies on this, as it assigns a fresh
// instance.
struct ScreenState {
    // Not owned: QPointer turns null when the widget is destroyed, after which `size` falls back
    // to the primary screen.
    QPointer<QWidget> window;
    // Empty means the platform of the build; no enum value could mark that, since `other` is a
    // valid override too.
    std::optional<RunningPlatform> platform;
    // Negative means follow the device; 0 already counts as a fixed code.
    int language = -1;
    std::function<bool(const QUrl&)> opener;
    QList<QUrl> opened;
    int vertical_sync = 0;
    QSize resolution;
    bool full_screen = false;
    bool pixel_perfect = true;
};

// Made on the first call, so use during static initialization elsewhere does not depend on the
// order of files.
ScreenState& state()
{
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
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->size();
    // With neither window nor screen the size is Qt's invalid one, so `width` and `height` give
    // -1, not 0.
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
    // The system locale is looked up again at each call: after setting 0 this returns 0, after
    // setting -1 it maps the current locale.
    return state().language >= 0 ? state().language : language_code(QLocale::system());
}

void ScreenService::set_system_language(int code)
{
    state().language = code;
}

// Looks at the language, and for Chinese also the script; the territory is not checked, so British
// and American English give the same code. Languages not listed give `unknown`.
int ScreenService::language_code(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Afrikaans:
        return code(SystemLanguage::afrikaans);
    case QLocale::Arabic:
        return code(SystemLanguage::arabic);
    case QLocale::Basque:
        return code(SystemLanguage::basque);
    case QLocale::Belarusian:
        return code(SystemLanguage::belarusian);
    case QLocale::Bulgarian:
        return code(SystemLanguage::bulgarian);
    case QLocale::Catalan:
        return code(SystemLanguage::catalan);
    case QLocale::Chinese:
        // Qt fills in the script from the territory, so a Taiwan locale is traditional and a
        // mainland one simplified; another script gets the general code.
        if (locale.script() == QLocale::TraditionalHanScript)
            return code(SystemLanguage::chinese_traditional);
        if (locale.script() == QLocale::SimplifiedHanScript)
            return code(SystemLanguage::chinese_simplified);
        return code(SystemLanguage::chinese);
    case QLocale::Czech:
        return code(SystemLanguage::czech);
    case QLocale::Danish:
        return code(SystemLanguage::danish);
    case QLocale::Dutch:
        return code(SystemLanguage::dutch);
    case QLocale::English:
        return code(SystemLanguage::english);
    case QLocale::Estonian:
        return code(SystemLanguage::estonian);
    case QLocale::Faroese:
        return code(SystemLanguage::faroese);
    case QLocale::Finnish:
        return code(SystemLanguage::finnish);
    case QLocale::French:
        return code(SystemLanguage::french);
    case QLocale::German:
        return code(SystemLanguage::german);
    case QLocale::Greek:
        return code(SystemLanguage::greek);
    case QLocale::Hebrew:
        return code(SystemLanguage::hebrew);
    case QLocale::Hungarian:
        return code(SystemLanguage::hungarian);
    case QLocale::Icelandic:
        return code(SystemLanguage::icelandic);
    case QLocale::Indonesian:
        return code(SystemLanguage::indonesian);
    case QLocale::Italian:
        return code(SystemLanguage::italian);
    case QLocale::Japanese:
        return code(SystemLanguage::japanese);
    case QLocale::Korean:
        return code(SystemLanguage::korean);
    case QLocale::Latvian:
        return code(SystemLanguage::latvian);
    case QLocale::Lithuanian:
        return code(SystemLanguage::lithuanian);
    // Both written forms of Norwegian share one code.
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return code(SystemLanguage::norwegian);
    case QLocale::Polish:
        return code(SystemLanguage::polish);
    case QLocale::Portuguese:
        return code(SystemLanguage::portuguese);
    case QLocale::Romanian:
        return code(SystemLanguage::romanian);
    case QLocale::Russian:
        return code(SystemLanguage::russian);
    // Three Qt languages share one code here, so the code cannot be turned back into a single
    // locale.
    case QLocale::Serbian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
        return code(SystemLanguage::serbo_croatian);
    case QLocale::Slovak:
        return code(SystemLanguage::slovak);
    case QLocale::Slovenian:
        return code(SystemLanguage::slovenian);
    case QLocale::Spanish:
        return code(SystemLanguage::spanish);
    case QLocale::Swedish:
        return code(SystemLanguage::swedish);
    case QLocale::Thai:
        return code(SystemLanguage::thai);
    case QLocale::Turkish:
        return code(SystemLanguage::turkish);
    case QLocale::Ukrainian:
        return code(SystemLanguage::ukrainian);
    case QLocale::Vietnamese:
        return code(SystemLanguage::vietnamese);
    default:
        return code(SystemLanguage::unknown);
    }
}

bool ScreenService::open_url(const QUrl& address)
{
    auto& screen = state();
    // Recorded before the attempt, so `opened_urls` lists addresses that failed to open as well.
    screen.opened.append(address);
    Log::info(QStringLiteral("Opening URL ") + address.toString());
    return screen.opener ? screen.opener(address) : QDesktopServices::openUrl(address);
}

// An empty function brings back the system's own handling, because `open_url` tests the opener
// before calling it.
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
    // Stored before the window check, so `resolution` and `full_screen` report the request even
    // without a window; `set_window` does not apply it later.
    screen.resolution = QSize(width, height);
    screen.full_screen = full_screen;
    if (!screen.window)
        return;
    // In full screen the window takes the screen's size, so `size` may differ from the stored
    // resolution.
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
    ScreenSleep::set_allowed(allowed);
}

bool ScreenService::sleep_allowed()
{
    return ScreenSleep::allowed();
}

void ScreenService::reset()
{
    // Forgets the window without deleting it and clears the list of opened addresses along with
    // the overrides.
    state() = ScreenState{};
    ScreenSleep::reset();
}

} // namespace platform
