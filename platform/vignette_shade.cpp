#include "platform/vignette_shade.h"

#include <QChildEvent>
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

void VignetteShade::paintEvent(QPaintEvent*)
{
    const QRectF area = rect();
    QRadialGradient shade(area.center(), std::max(area.width(), area.height()) * 0.75);
    shade.setColorAt(0.0, QColor(255, 200, 120, 10));
    shade.setColorAt(0.55, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, static_cast<int>(255 * std::clamp(m_strength, 0.0, 1.0))));
    // Filled in bands: a fill this tall in one piece is shared out to a pool of painting
    // threads, whose start costs more on the first frame than the shade itself.
    QPainter painter(this);
    const QRect pixels = rect();
    for (int top = pixels.top(); top <= pixels.bottom(); top += band_rows)
        painter.fillRect(
            QRect(pixels.left(), top, pixels.width(), std::min(band_rows, pixels.bottom() + 1 - top)), shade);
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
