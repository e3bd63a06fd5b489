#pragma once

#include <QColor>
#include <QImage>

namespace platform {

// A picture with pixel access. Image elements that show the picture redraw it at the
// next apply, as after a texture upload; apply copies nothing.
class Picture {
public:
    // A picture of the given size, transparent black.
    Picture(int width, int height);
    // Takes over a decoded image; it is visible at once.
    explicit Picture(const QImage& image);

    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }

    bool contains(int x, int y) const;
    // Outside the picture a pixel reads as transparent and a write is lost.
    QColor pixel(int x, int y) const;
    void set_pixel(int x, int y, const QColor& colour);

    // Direct access to a row of pixels (non-premultiplied ARGB), for loops that touch
    // many pixels; rows count from the top.
    const QRgb* row(int y) const { return reinterpret_cast<const QRgb*>(m_pixels.constScanLine(y)); }
    QRgb* row(int y) { return reinterpret_cast<QRgb*>(m_pixels.scanLine(y)); }

    // Makes the pixels written so far visible: whoever shows the picture redraws it.
    void apply() { ++m_revision; }
    // The pixels, for drawing.
    const QImage& visible() const { return m_pixels; }
    // Counts applies, so that whoever shows the picture knows when to redraw.
    int revision() const { return m_revision; }

private:
    QImage m_pixels;
    int m_revision = 0;
};

} // namespace platform
