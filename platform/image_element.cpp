/*
 * Paints a part of a picture stretched over the widget and multiplied by a colour. The setters
 * mark the tinted copy stale and ask for a repaint; paintEvent then gets the copy from rendered(),
 * which makes it anew only when needed. The colour's alpha stays out of that copy and is applied
 * as the painter's opacity.
 */
#include "platform/image_element.h"

#include <QPainter>

namespace platform {

ImageElement::ImageElement(QWidget* parent) : QWidget(parent) {}

void ImageElement::set_display_image(std::shared_ptr<DisplayImage> image)
{
    m_display_image = std::move(image);
    m_tint_changed = true;
    update();
}

void ImageElement::set_colour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    m_tint_changed = true;
    update();
}

QImage ImageElement::rendered()
{
    const Picture* picture = m_display_image ? m_display_image->picture.get() : nullptr;
    if (!picture)
        return {};
    // The revision is compared too, since a picture can change while its pointer stays the same.
    if (!m_tint_changed && picture == m_tinted_picture && picture->revision() == m_tinted_revision)
        return m_tinted;
    const QImage part = picture->visible().copy(m_display_image->rect.toAlignedRect());
    QImage tinted = part;
    tinted.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Multiplying by white changes nothing, so that pass is skipped.
    if (m_colour != QColor(Qt::white)) {
        QPainter painter(&tinted);
        // A channel of 200 under a colour channel of 128 becomes about 100, as 200 * 128 / 255.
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

void ImageElement::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_colour.alphaF());
    const QImage image = rendered();
    if (image.isNull()) {
        painter.fillRect(rect(), QColor(m_colour.red(), m_colour.green(), m_colour.blue()));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image);
}

} // namespace platform
