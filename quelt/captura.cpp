/*
 * Captures the screen in two ways: as a picture painted in memory before the call returns, or as a
 * file whose writing is left to the platform.
 */
#include "quelt/captura.h"

#include "platform/files/directories.h"
#include "platform/screens/screen_capture.h"
#include "platform/screens/screen_service.h"

#include <QDir>
#include <QPainter>

namespace Quelt {

namespace {

const QString nombreCaptura = QStringLiteral("screen.png");

} // namespace

platform::Picture Captura::TomaImagenPantalla()
{
    const int ancho = platform::ScreenService::width();
    const int alto = platform::ScreenService::height();
    // Opaque black under the screen's pixels: the picture has no transparency.
    QImage pixeles(ancho, alto, QImage::Format_RGB888);
    pixeles.fill(Qt::black);
    QPainter pintor(&pixeles);
    pintor.drawImage(QPoint(0, 0), platform::ScreenCapture::grab(), QRect(0, 0, ancho, alto));
    // Ends the painting before the picture is built, so that no painter is still active on the
    // image it reads.
    pintor.end();
    platform::Picture imagen(pixeles);
    imagen.apply();
    return imagen;
}

QString Captura::GuardaImagenPantalla(const QString& titulo, const QString& mensaje)
{
    const QString ruta = QDir(platform::Directories::data()).filePath(nombreCaptura);
    // The capture gets the bare name, not ruta: the returned path holds only while both refer to
    // the same folder.
    platform::ScreenCapture::capture_to_file(nombreCaptura);
    return ruta;
}

} // namespace Quelt
