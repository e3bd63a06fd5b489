#pragma once

#include <QImage>
#include <QString>

namespace platform {

// Pictures of the screen: the window that counts as the screen (ScreenService), or the
// primary screen without one.
class ScreenCapture {
public:
    // The screen's pixels as they are drawn now, at the screen's size.
    static QImage grab();
    // Writes a PNG of the screen under `file_name` in the data folder once the current
    // frame has ended, as a frame is only complete then.
    static void capture_to_file(const QString& file_name);
};

} // namespace platform
