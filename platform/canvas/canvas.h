#pragma once

#include "platform/canvas/connector_parts.h"
#include "platform/canvas/drag_gesture.h"
#include "platform/canvas/overview_painter.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>

#include <optional>

class QGraphicsItem;
class QTouchEvent;

namespace platform {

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
    // Zooms about the screen centre.
    void set_scale_factor(double factor);
    // Zooms so that the point under `screen` (pixels) stays there: the plane is asked to
    // move by `zoom_anchored`, since whoever holds the pan offset moves it.
    void zoom_about(double factor, const QPointF& screen);

    // Screen pixels (the viewport's coordinates) to the canvas's own plane and back.
    QPointF screen_to_local(const QPointF& screen) const;
    QPointF local_to_world(const QPointF& local) const;
    QPointF world_to_local(const QPointF& world) const;
    // The canvas's size in its own units.
    QSizeF size_in_units() const;
    // The scale factor at which `units` (in the canvas's own units) fills the view, leaving
    // `margin` pixels free on every side; none for an empty size.
    std::optional<double> scale_to_fit(const QSizeF& units, double margin) const;
    // What the view shows, in the graphics scene's coordinates.
    QRectF shown_scene_rect() const { return m_scene.sceneRect(); }

    // The pan: how far, in the canvas's own units, everything on it is shifted on the screen.
    // The view moves, not the items, so that a pan touches none of them: an item's place in
    // the graphics scene is its place on the plane less the pan.
    QPointF pan() const { return m_pan; }
    void set_pan(const QPointF& pan);
    QPointF scene_to_local(const QPointF& scene) const;
    QPointF local_to_scene(const QPointF& local) const;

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
    // What paints the items at a far zoom, over the connectors' lower layer; none to leave
    // every item to paint itself.
    void set_overview_painter(OverviewPainter* painter);

    // Paints the canvas as it would appear now; for screenshots and measurements.
    void paint_into(QPainter& painter);

    // Sends `view_settled` once the events under way are handled.
    void settle_later();

signals:
    void tapped(QPointF screen);
    void drag_began(QPointF screen);
    void drag_moved(QPointF screen);
    // A drag on the empty canvas with Shift held (on a touch screen, after a long press) draws a
    // band instead of panning: the rectangle it spans in screen pixels as it grows, and as it ends.
    void band_changed(QRectF screen);
    void band_finished(QRectF screen);
    void scale_factor_changed(double factor);
    // The shift, in the canvas's own units, that keeps the anchor of a zoom in place.
    void zoom_anchored(QPointF plane_shift);
    // The plain wheel, as a movement in screen pixels of what lies on the canvas.
    void wheel_panned(QPointF screen_shift);
    // The view came to rest after a pan, a zoom or a resize, or `settle_later` asked: sent once
    // when the events under way are handled, however many changes they made.
    void view_settled();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void apply_transform();
    void paint_connectors(QPainter& painter, const QRectF& rect, ConnectorLayer::Pass pass);
    // A touch screen's fingers: every touch is the canvas's, and one finger alone acts as
    // the mouse, so that a tap or a drag reaches the nodes as a click would.
    void follow_touches(const QTouchEvent& event);
    void send_mouse(QEvent::Type type, const QPointF& position,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void paint_band(QPainter& painter);

    QGraphicsScene m_scene;
    double m_scale_factor = 1;
    QPointF m_pan;
    // The viewport's centre in screen pixels, kept on resizing.
    QPointF m_centre;
    QPointer<ConnectorLayer> m_layer;
    OverviewPainter* m_overview = nullptr;
    bool m_settling = false;
    DragGesture m_empty_gesture;
    // What a press on the empty canvas does once it drags.
    enum class EmptyDrag { pan, band };
    EmptyDrag m_empty_drag = EmptyDrag::pan;
    QRectF m_band;

    // The one finger that acts as the mouse: waiting to tell a tap from a drag, pressing
    // the mouse, or none (no finger, or a second finger made the touch a pinch).
    enum class Finger { none, waiting, pressing, pinching };
    Finger m_finger = Finger::none;
    int m_finger_id = 0;
    QPointF m_finger_start;
    // Application time when the finger came down: a finger held still long enough drags as Shift does.
    double m_finger_time = 0;
    QPointF m_finger_position;
};

} // namespace platform
