/*
 * Paints a display image through two cached stages: rendered() cuts the image's rectangle out of
 * its picture and multiplies the tint in, and paint() scales the result to the element. The
 * setters only drop what has become stale and ask for a repaint, so the pixels are redone on the
 * next call that needs them.
 */
#include "platform/widgets/image_element.h"

#include <QPainter>

namespace platform {

ImageElement::ImageElement(QWidget* parent) : QWidget(parent) {}

void ImageElement::set_display_image(std::shared_ptr<DisplayImage> image)
{
    m_display_image = std::move(image);
    // Set whatever the image: two display images can share one picture and differ only in their
    // rectangle, which the check in rendered() does not compare.
    m_tint_changed = true;
    refresh();
}

void ImageElement::set_colour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    // Opacity alone is applied while painting; the tinted pixels stay.
    if (colour.rgb() != m_colour.rgb())
        m_tint_changed = true;
    m_colour = colour;
    refresh();
}

void ImageElement::set_covering(bool covering)
{
    if (covering == m_covering)
        return;
    m_covering = covering;
    // The frame is checked against size and source pixels, and covering alters neither, so it is
    // dropped by hand.
    m_frame = QImage();
    refresh();
}

QImage ImageElement::rendered()
{
    const Picture* picture = m_display_image ? m_display_image->picture.get() : nullptr;
    if (!picture)
        return {};
    if (!m_tint_changed && picture == m_tinted_picture && picture->revision() == m_tinted_revision)
        return m_tinted;
    // Rounds outwards to whole pixels: a span from 10.4 to 20.2 becomes 10 to 21, 11 pixels wide.
    const QRect area = m_display_image->rect.toAlignedRect();
    // The whole picture is shared, not copied: a background is megabytes.
    const QImage part =
        area == picture->visible().rect() ? picture->visible() : picture->visible().copy(area);
    QImage tinted = part;
    tinted.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (m_colour.rgb() != QColor(Qt::white).rgb()) {
        QPainter painter(&tinted);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(tinted.rect(), QColor(m_colour.red(), m_colour.green(), m_colour.blue()));
        // Multiplying filled the transparent parts too; take the picture's own alpha back.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, part);
    }
    m_tinted = tinted;
    m_tinted_picture = picture;
    m_tinted_revision = picture->revision();
    m_tint_changed = false;
    return m_tinted;
}

void ImageElement::refresh()
{
    // update() does nothing on a hidden widget, so the parent has to be asked.
    if (isHidden() && parentWidget())
        parentWidget()->update(geometry());
    else
        update();
}

void ImageElement::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter);
}

void ImageElement::paint(QPainter& painter)
{
    const qreal opacity = painter.opacity();
    // Multiplied with the caller's opacity, 0.5 by 0.5 giving 0.25, and put back at the end
    // because a parent may go on with the same painter.
    painter.setOpacity(opacity * m_colour.alphaF());
    const QImage image = rendered();
    if (image.isNull()) {
        // The colour goes in opaque: its alpha is already in the painter's opacity and would count
        // twice.
        painter.fillRect(rect(), QColor(m_colour.red(), m_colour.green(), m_colour.blue()));
    } else {
        if (m_frame.size() != size() || m_frame_source != image.cacheKey()) {
            QRect source = image.rect();
            if (m_covering && width() > 0 && height() > 0) {
                // The largest part of the picture with the element's proportions, centred.
                const QSize cut = size().scaled(image.size(), Qt::KeepAspectRatio);
                // A 200x100 element over a 400x300 image gets a 400x200 cut starting at (0, 50).
                source = QRect(QPoint((image.width() - cut.width()) / 2, (image.height() - cut.height()) / 2),
                               cut);
            }
            const QImage shown = source == image.rect() ? image : image.copy(source);
            m_frame = shown.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_frame_source = image.cacheKey();
        }
        painter.drawImage(0, 0, m_frame);
    }
    painter.setOpacity(opacity);
}

} // namespace platform
