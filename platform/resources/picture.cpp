/*
 * Stores pixels in one fixed format, converting decoded images on entry, so that row() can treat
 * each scan line as an array of QRgb.
 */
#include "platform/resources/picture.h"

namespace platform {

namespace {

constexpr QImage::Format pixel_format = QImage::Format_ARGB32;

} // namespace

Picture::Picture(int width, int height) : m_pixels(width, height, pixel_format)
{
    // QImage leaves new pixels uninitialised, so they must be filled before anyone reads them.
    m_pixels.fill(Qt::transparent);
}

Picture::Picture(const QImage& image) : m_pixels(image.convertToFormat(pixel_format)) {}

bool Picture::contains(int x, int y) const
{
    return x >= 0 && y >= 0 && x < width() && y < height();
}

QColor Picture::pixel(int x, int y) const
{
    return contains(x, y) ? QColor::fromRgba(row(y)[x]) : QColor(Qt::transparent);
}

void Picture::set_pixel(int x, int y, const QColor& colour)
{
    if (contains(x, y))
        row(y)[x] = colour.rgba();
}

} // namespace platform
