#pragma once

#include "platform/widgets/display_image.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>

class QPainter;

namespace platform {

// An image element of the interface: shows a display image scaled to the element,
// multiplied by a colour tint (white shows the picture as it is; the tint's alpha
// fades it). Without a display image it shows the tint alone, as a plain panel. A
// covering element keeps the picture's proportions and fills itself, cutting what
// overflows on two sides, as a background does on any screen shape.
class ImageElement : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE set_colour)
    Q_PROPERTY(bool covering READ covering WRITE set_covering)
public:
    explicit ImageElement(QWidget* parent = nullptr);

    const std::shared_ptr<DisplayImage>& display_image() const { return m_display_image; }
    void set_display_image(std::shared_ptr<DisplayImage> image);

    QColor colour() const { return m_colour; }
    void set_colour(const QColor& colour);

    bool covering() const { return m_covering; }
    void set_covering(bool covering);

    // The tinted pixels as they are drawn, for whoever needs to look at them.
    QImage rendered();

    // Paints the element in its own coordinates. A parent that keeps the element hidden can
    // paint it in its place; the element's changes then repaint that area of the parent.
    void paint(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Repaints the element, or its area of the parent while the element is hidden.
    void refresh();

    std::shared_ptr<DisplayImage> m_display_image;
    QColor m_colour = Qt::white;
    // The tinted rectangle, redone when the image, its picture or the tint change.
    QImage m_tinted;
    const Picture* m_tinted_picture = nullptr;
    int m_tinted_revision = -1;
    bool m_tint_changed = true;
    bool m_covering = false;
    // The tinted pixels at the element's size, so that a fade only blends them.
    QImage m_frame;
    qint64 m_frame_source = -1;
};

} // namespace platform
