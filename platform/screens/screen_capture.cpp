/*
 * Turns what is on the display into an image, and can save one as a PNG in the data folder at the
 * end of a frame. The window that ScreenService names comes first and the primary screen second;
 * with neither, the result is a null image.
 */
#include "platform/screens/screen_capture.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/directories.h"
#include "platform/screens/screen_service.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace platform {

QImage ScreenCapture::grab()
{
    if (QWidget* window = ScreenService::window()) {
        // On a high-density display the drawing has more pixels than the screen counts.
        QImage image = window->grab().toImage();
        if (image.size() != window->size())
            image = image.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(1);
        return image;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->grabWindow(0).toImage();
    return {};
}

void ScreenCapture::capture_to_file(const QString& file_name)
{
    const QString path = QDir(Directories::data()).filePath(file_name);
    // The single-shot connection ends after the first frame_finished, so one call writes one file;
    // path is captured by value because this function has returned by then.
    QObject::connect(
        &Engine::instance(), &Engine::frame_finished, &Engine::instance(),
        [path] {
            if (grab().save(path, "PNG"))
                Log::info(QStringLiteral("Saved screenshot ") + path);
            else
                Log::error(QStringLiteral("Failed screenshot ") + path);
        },
        Qt::SingleShotConnection);
}

} // namespace platform
