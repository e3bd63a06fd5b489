#include "platform/widgets/vignette_shade.h"

#include <QChildEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace platform {

namespace {

// Rows below the height from which the raster engine splits a fill among threads.
constexpr int band_rows = 64;

} // namespace

VignetteShade::VignetteShade(QWidget& parent) : QWidget(&parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parent.rect());
    parent.installEventFilter(this);
    for (QObject* child : parent.children())
        if (child != this && child->isWidgetType())
            child->installEventFilter(this);
    raise();
}

void VignetteShade::set_strength(double strength)
{
    if (m_strength == strength)
        return;
    m_strength = strength;
    update();
}

QRadialGradient VignetteShade::shade() const
{
    const QRectF area = rect();
    QRadialGradient shade(area.center(), std::max(area.width(), area.height()) * 0.75);
    shade.setColorAt(0.0, QColor(255, 200, 120, 10));
    shade.setColorAt(0.55, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, static_cast<int>(255 * std::clamp(m_strength, 0.0, 1.0))));
    return shade;
}

void VignetteShade::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A whole frame of the shade is worked out for one quarter and mirrored into the others,
    // the shade being the same across both middles; a part of it is filled as it is.
    if (event->rect() == rect() && devicePixelRatio() == 1)
        paint_mirrored(painter);
    else
        fill_bands(painter, event->rect());
}

// Filled in bands: a fill this tall in one piece is shared out to a pool of painting threads,
// whose start costs more on the first frame than the shade itself.
void VignetteShade::fill_bands(QPainter& painter, const QRect& pixels) const
{
    const QRadialGradient gradient = shade();
    for (int top = pixels.top(); top <= pixels.bottom(); top += band_rows)
        painter.fillRect(
            QRect(pixels.left(), top, pixels.width(), std::min(band_rows, pixels.bottom() + 1 - top)),
            gradient);
}

void VignetteShade::paint_mirrored(QPainter& painter) const
{
    const QRadialGradient gradient = shade();
    const int columns = width();
    const int rows_in_all = height();
    // Columns and rows up to the middle, the middle one included when there is one.
    const int left = (columns + 1) / 2;
    const int upper_half = (rows_in_all + 1) / 2;
    QImage upper(columns, band_rows, QImage::Format_ARGB32_Premultiplied);
    QImage lower(columns, band_rows, QImage::Format_ARGB32_Premultiplied);
    for (int top = 0; top < upper_half; top += band_rows) {
        const int rows = std::min(band_rows, upper_half - top);
        {
            QPainter band(&upper);
            band.setCompositionMode(QPainter::CompositionMode_Source);
            band.translate(0, -top);
            band.fillRect(QRect(0, top, left, rows), gradient);
        }
        for (int row = 0; row < rows; ++row) {
            auto* line = reinterpret_cast<QRgb*>(upper.scanLine(row));
            std::reverse_copy(line, line + columns / 2, line + left);
        }
        painter.drawImage(QPoint(0, top), upper, QRect(0, 0, columns, rows));
        // The rows below the middle are those above it in reverse; the middle row of an odd
        // height is drawn once.
        const int middle = rows_in_all % 2 == 1 && top + rows == upper_half ? 1 : 0;
        for (int row = middle; row < rows; ++row)
            std::copy_n(upper.constScanLine(rows - 1 - row), size_t(columns) * sizeof(QRgb),
                        lower.scanLine(row));
        painter.drawImage(QPoint(0, rows_in_all - top - rows + middle), lower,
                          QRect(0, middle, columns, rows - middle));
    }
}

bool VignetteShade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child != this && child->isWidgetType()) {
                child->installEventFilter(this);
                raise();
            }
        }
    } else if (event->type() == QEvent::ZOrderChange) {
        // A sibling raised over the shade, or one put under another, leaves the shade on top.
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
