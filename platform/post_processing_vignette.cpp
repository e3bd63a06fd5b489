#include "platform/post_processing_vignette.h"

#include "platform/binder.h"

#include <QPainter>
#include <QRadialGradient>

namespace platform {

namespace {

// Rows below the height from which the raster engine splits a fill among threads.
constexpr int band_rows = 64;

} // namespace

void VignetteEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap source =
        sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull()) {
        drawSource(painter);
        return;
    }
    const QTransform kept = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, source);
    const QRectF area(offset, source.deviceIndependentSize());
    QRadialGradient shade(area.center(), std::max(area.width(), area.height()) * 0.75);
    shade.setColorAt(0.0, QColor(255, 200, 120, 10));
    shade.setColorAt(0.55, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, static_cast<int>(255 * std::clamp(strength, 0.0, 1.0))));
    // Filled in bands: a fill this tall in one piece is shared out to a pool of painting
    // threads, whose start costs more on the first frame than the shade itself.
    const QRect pixels = area.toAlignedRect();
    for (int top = pixels.top(); top <= pixels.bottom(); top += band_rows)
        painter->fillRect(
            QRect(pixels.left(), top, pixels.width(), std::min(band_rows, pixels.bottom() + 1 - top)), shade);
    painter->setWorldTransform(kept);
}

PostProcessingVignette::PostProcessingVignette(QWidget& widget) : Component(widget)
{
    apply();
}

void PostProcessingVignette::bind(Binder& binder)
{
    binder.value("vignetteStrength", strength);
    apply();
}

void PostProcessingVignette::on_enabled_changed(bool enabled)
{
    if (enabled)
        apply();
    else if (effect())
        widget().setGraphicsEffect(nullptr);
}

VignetteEffect* PostProcessingVignette::effect() const
{
    return qobject_cast<VignetteEffect*>(widget().graphicsEffect());
}

void PostProcessingVignette::apply()
{
    VignetteEffect* current = effect();
    if (!current) {
        current = new VignetteEffect;
        widget().setGraphicsEffect(current);
    }
    current->strength = strength;
    current->update();
}

} // namespace platform
