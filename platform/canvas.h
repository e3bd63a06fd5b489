#pragma once

#include "platform/drag_gesture.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>

class QGraphicsItem;

namespace platform {

class ConnectorLayer;

// Where an interface element stands in the world: the world position of its pivot,
// its own size, its overall scale and its pivot within its own rectangle (0 to 1).
struct ElementPlacement {
    QPointF world_position;
    QSizeF size;
    QPointF world_scale{1, 1};
    QPointF pivot{0, 0};
};

// The editing canvas, drawn directly over the screen: a world position on it is a screen
// position in pixels. Its items live on a plane centred on the screen centre and scaled
// by the scale factor, so that zooming grows or shrinks everything about the centre.
// Taps and drags that meet no item are the canvas's own.
class Canvas : public QGraphicsView {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
    ~Canvas() override;

    QGraphicsScene& graphics() { return m_scene; }

    double scale_factor() const { return m_scale_factor; }
    void set_scale_factor(double factor);

    // Screen pixels (the viewport's coordinates) to the canvas's own plane and back.
    QPointF screen_to_local(const QPointF& screen) const;
    QPointF local_to_world(const QPointF& local) const;
    QPointF world_to_local(const QPointF& world) const;
    // The canvas's size in its own units.
    QSizeF size_in_units() const;

    // The world placement of an element: a widget shown inside an item of this canvas.
    ElementPlacement placement_of(const QWidget& element) const;
    // The world placement of a rectangle given in an item's own coordinates.
    ElementPlacement placement_of(const QGraphicsItem& item, const QRectF& rectangle) const;
    // The same, with the item's scene transform already at hand.
    ElementPlacement placement_of(const QTransform& scene_transform, const QRectF& rectangle) const;
    // The world position of an item's local point, and the item position that puts it at `world`.
    QPointF item_to_world(const QGraphicsItem& item, const QPointF& local) const;

    // The layer painted under every item.
    void set_connector_layer(ConnectorLayer* layer);

    // Paints the canvas as it would appear now; for screenshots and measurements.
    void paint_into(QPainter& painter);

signals:
    void tapped(QPointF screen);
    void drag_began(QPointF screen);
    void drag_moved(QPointF screen);
    void scale_factor_changed(double factor);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void apply_transform();

    QGraphicsScene m_scene;
    double m_scale_factor = 1;
    // The viewport's centre in screen pixels, kept on resizing.
    QPointF m_centre;
    QPointer<ConnectorLayer> m_layer;
    DragGesture m_empty_gesture;
};

} // namespace platform
