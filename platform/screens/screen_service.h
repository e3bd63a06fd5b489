#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace platform {

enum class RunningPlatform { android, ios, other };

// The screen and the device around it: the window's size in pixels, the running
// platform, the device language as a system language code (`SystemLanguage`), frame pacing and resolution,
// and opening an address in the browser.
class ScreenService {
public:
    // The window whose size counts as the screen's; without one, the primary screen.
    static void set_window(QWidget* window);
    static QWidget* window();
    static QSize size();
    static int width() { return size().width(); }
    static int height() { return size().height(); }

    static RunningPlatform platform();
    // Tests stand in for a phone; nothing else calls it.
    static void set_platform(RunningPlatform platform);

    static int system_language();
    // A fixed code in place of the device's, for tests; negative restores the device's.
    static void set_system_language(int code);
    static int language_code(const QLocale& locale);

    // Asks the system to open the address; tests replace the opener to see the request.
    static bool open_url(const QUrl& address);
    static void set_url_opener(std::function<bool(const QUrl&)> opener);
    static QList<QUrl> opened_urls();

    // Frames follow the display refresh every `count` refreshes (0: free-running).
    static void set_vertical_sync(int count);
    static int vertical_sync();
    // Renders at the given resolution, full screen or windowed.
    static void set_resolution(int width, int height, bool full_screen);
    static QSize resolution();
    static bool full_screen();
    // Whether interface canvases snap their drawing to whole pixels.
    static void set_pixel_perfect(bool enabled);
    static bool pixel_perfect();
    // Whether the screen may sleep while the system runs (held by ScreenSleep, which needs no
    // window).
    static void set_sleep_allowed(bool allowed);
    static bool sleep_allowed();

    // Back to the device's own values; for tests.
    static void reset();
};

} // namespace platform
