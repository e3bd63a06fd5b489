/*
 * Shows a scene that can be panned and zoomed, and turns mouse, touch and wheel input into
 * signals. Screen pixels, local units counted from the screen centre, and scene units, which are
 * local units less the pan, are converted into one another through m_centre, m_scale_factor and
 * m_pan; apply_transform must follow a change to any of these. Connectors, the overview and the
 * selection band are no scene items but are painted in the background and foreground steps. A
 * single finger is replayed as synthesized mouse events, so it runs through the same press, move
 * and release handlers as the mouse.
 */
#include "platform/canvas/canvas.h"

#include "platform/canvas/accessible_canvas.h"
#include "platform/canvas/camera.h"
#include "platform/canvas/connector_parts.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>

namespace platform {

namespace {
// True for mouse events made from touches, by the system or by send_mouse. Input has already been
// told of the touch itself, so counting these too would make one finger look like two.
bool is_synthesized(const QMouseEvent& event)
{
    return event.source() != Qt::MouseEventNotSynthesized;
}

// How far the plain wheel moves the canvas for one notch.
constexpr double pan_pixels_per_notch = 60;
} // namespace

Canvas::Canvas(QWidget* parent) : QGraphicsView(parent)
{
    AccessibleCanvas::install();
    setScene(&m_scene);
    // A press looks for the node under it among thousands; while dragging only one moves.
    m_scene.setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    // Connectors and the band lie outside the scene's own tracking of changed areas, so each
    // update repaints the whole viewport.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The painter is not saved and restored between items, so an item that changes its state must
    // not count on the view to undo it.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setRenderHint(QPainter::Antialiasing);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // The view must not shift itself on zooming or resizing: apply_transform alone decides what is
    // at the centre.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setAlignment(Qt::AlignCenter);
    setBackgroundBrush(QColor(243, 245, 248));
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    // Moves arrive without a pressed button too, which keeps the pointer position in Input
    // current.
    viewport()->setMouseTracking(true);
    apply_transform();
}

Canvas::~Canvas()
{
    // Items hold widgets whose destruction may still reach the scene; clear it first.
    m_scene.clear();
}

void Canvas::set_scale_factor(double factor)
{
    // Stopping on an equal factor also ends the loop when a listener sets the same value back.
    if (factor == m_scale_factor)
        return;
    m_scale_factor = factor;
    apply_transform();
    emit scale_factor_changed(factor);
}

// Zooms and reports how far the local point under `screen` shifted; the pan itself is left alone.
// With the centre at (400, 300) and `screen` at (600, 300), going from 1 to 2 turns local x 200
// into 100 and emits (-100, 0). Adding that to the pan keeps the same scene point under `screen`.
// The shift is emitted before the new factor, so a directly connected listener can correct the pan
// first.
void Canvas::zoom_about(double factor, const QPointF& screen)
{
    if (factor == m_scale_factor)
        return;
    const QPointF before = screen_to_local(screen);
    m_scale_factor = factor;
    apply_transform();
    emit zoom_anchored(screen_to_local(screen) - before);
    emit scale_factor_changed(factor);
}

void Canvas::set_pan(const QPointF& pan)
{
    if (pan == m_pan)
        return;
    m_pan = pan;
    apply_transform();
}

void Canvas::apply_transform()
{
    // The view shows exactly its scene rectangle, centred where the pan puts the screen centre.
    const QSizeF units = size_in_units();
    // The rectangle is just as large as the view, which leaves nothing to scroll. An 800 by 600
    // viewport at scale 2 with pan (50, 0) shows 400 by 300 units from (-250, -150), centred on
    // (-50, 0).
    m_scene.setSceneRect(QRectF(-m_pan.x() - units.width() * 0.5, -m_pan.y() - units.height() * 0.5,
                                units.width(), units.height()));
    setTransform(QTransform::fromScale(m_scale_factor, m_scale_factor));
    centerOn(-m_pan);
    settle_later();
}

void Canvas::settle_later()
{
    // Several changes within one pass of the event loop share a single view_settled, sent when
    // control returns to the loop.
    if (m_settling)
        return;
    m_settling = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a change made by a listener schedules another
            // one.
            m_settling = false;
            emit view_settled();
        },
        Qt::QueuedConnection);
}

QPointF Canvas::screen_to_local(const QPointF& screen) const
{
    // With the centre at (400, 300) and scale 2, screen (600, 300) is local (100, 0).
    // local_to_world is the exact inverse.
    return (screen - m_centre) / m_scale_factor;
}

QPointF Canvas::local_to_world(const QPointF& local) const
{
    return m_centre + local * m_scale_factor;
}

QPointF Canvas::scene_to_local(const QPointF& scene) const
{
    // The scene's origin appears at local position m_pan, so a positive pan moves the content
    // right and down.
    return scene + m_pan;
}

QPointF Canvas::local_to_scene(const QPointF& local) const
{
    return local - m_pan;
}

QPointF Canvas::world_to_local(const QPointF& world) const
{
    return screen_to_local(world);
}

QSizeF Canvas::size_in_units() const
{
    return QSizeF(viewport()->size()) / m_scale_factor;
}

std::optional<double> Canvas::scale_to_fit(const QSizeF& units, double margin) const
{
    if (units.width() <= 0 && units.height() <= 0)
        return std::nullopt;
    // A view narrower than twice the margin still fits what it can.
    const double width = std::max(1.0, viewport()->width() - 2 * margin);
    const double height = std::max(1.0, viewport()->height() - 2 * margin);
    // A side without extent sets no limit of its own and takes over the other side's ratio, which
    // also avoids dividing by zero.
    const double across = units.width() > 0 ? width / units.width() : height / units.height();
    const double down = units.height() > 0 ? height / units.height() : across;
    return std::min(across, down);
}

ElementPlacement Canvas::placement_of(const QWidget& element) const
{
    const QWidget* top = element.window();
    // mapTo expects a parent of the widget, so a window asked about itself gets the origin
    // directly.
    const QPointF corner = &element == top ? QPointF() : element.mapTo(top, QPointF());
    ElementPlacement placement;
    placement.size = element.size();
    const QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy) {
        // An element of the screen itself: its window coordinates are screen pixels.
        placement.world_position = corner;
        return placement;
    }
    const QTransform& transform = proxy->sceneTransform();
    placement.world_position = local_to_world(scene_to_local(transform.map(corner)));
    // The diagonal entries are the scale only while the item is neither rotated nor sheared. An
    // item scaled 0.5 on a canvas at 2 has world scale 1.
    placement.world_scale = QPointF(transform.m11() * m_scale_factor, transform.m22() * m_scale_factor);
    return placement;
}

ElementPlacement Canvas::placement_of(const QGraphicsItem& item, const QRectF& rectangle) const
{
    return placement_of(item.sceneTransform(), rectangle);
}

ElementPlacement Canvas::placement_of(const QTransform& transform, const QRectF& rectangle) const
{
    ElementPlacement placement;
    // The size stays in the item's own units; multiplied by world_scale it gives the extent in
    // screen pixels.
    placement.size = rectangle.size();
    placement.world_position = local_to_world(scene_to_local(transform.map(rectangle.topLeft())));
    placement.world_scale = QPointF(transform.m11() * m_scale_factor, transform.m22() * m_scale_factor);
    return placement;
}

QPointF Canvas::item_to_world(const QGraphicsItem& item, const QPointF& local) const
{
    return local_to_world(scene_to_local(item.sceneTransform().map(local)));
}

void Canvas::set_connector_layer(ConnectorLayer* layer)
{
    if (m_layer)
        disconnect(m_layer, nullptr, this, nullptr);
    m_layer = layer;
    if (layer)
        connect(layer, &ConnectorLayer::changed, viewport(), qOverload<>(&QWidget::update));
    viewport()->update();
}

void Canvas::set_overview_painter(OverviewPainter* painter)
{
    m_overview = painter;
    viewport()->update();
}

void Canvas::paint_into(QPainter& painter)
{
    viewport()->render(&painter);
}

void Canvas::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The plain background must come first, as it would cover the rest; the overview then lies
    // over the lower connectors.
    QGraphicsView::drawBackground(painter, rect);
    paint_connectors(*painter, rect, ConnectorLayer::Pass::under_nodes);
    if (m_overview && m_overview->is_active(m_scale_factor))
        m_overview->paint_overview(*painter, rect);
}

void Canvas::paintEvent(QPaintEvent* event)
{
    if (!m_overview || !m_overview->is_active(m_scale_factor))
        return QGraphicsView::paintEvent(event);
    // The overview stands in for every item: the view would only walk thousands of them to
    // find that each paints nothing. The rest of the view's own paint, as it does it.
    const QRectF exposed = mapToScene(event->region().boundingRect()).boundingRect();
    QPainter painter(viewport());
    // A fresh painter brings hints of its own; they are cleared so that only the view's apply.
    painter.setRenderHints(painter.renderHints(), false);
    painter.setRenderHints(renderHints(), true);
    // Both draw methods expect a painter in scene units, just as the view would hand it to them.
    painter.setWorldTransform(viewportTransform());
    drawBackground(&painter, exposed);
    drawForeground(&painter, exposed);
}

void Canvas::drawForeground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawForeground(painter, rect);
    paint_connectors(*painter, rect, ConnectorLayer::Pass::over_nodes);
    // A band is null only when both its width and its height are zero, so a perfectly straight
    // drag still shows a line.
    if (!m_band.isNull())
        paint_band(*painter);
}

void Canvas::paint_band(QPainter& painter)
{
    // The band is in screen pixels, over everything.
    painter.save();
    // The left factor applies first: pixels go back to scene units, then through the painter's own
    // transform. If that is just the view's mapping, the two cancel out and the band is drawn in
    // plain pixels; anything the painter has beyond it is kept.
    painter.setTransform(viewportTransform().inverted() * painter.transform());
    const QColor highlight = palette().color(QPalette::Highlight);
    QColor fill = highlight;
    fill.setAlpha(40);
    painter.setPen(QPen(highlight, 1));
    painter.setBrush(fill);
    painter.drawRect(m_band);
    painter.restore();
}

void Canvas::paint_connectors(QPainter& painter, const QRectF& rect, ConnectorLayer::Pass pass)
{
    if (!m_layer || !m_layer->isVisible())
        return;
    // Connectors are placed in screen pixels: paint them with the scene's mapping undone.
    painter.save();
    painter.setTransform(viewportTransform().inverted() * painter.transform());
    // The exposed area is turned into pixels as well, to match the units the layer paints in.
    m_layer->paint(painter, mapFromScene(rect).boundingRect(), Camera::main(), pass);
    painter.restore();
}

void Canvas::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // The viewport's size counts here, not the view's. Scale and pan stay as they are, so the
    // scene point at the centre remains there after resizing.
    Camera::main().set_screen_size(viewport()->size());
    m_centre = QPointF(viewport()->width() * 0.5, viewport()->height() * 0.5);
    apply_transform();
}

// Sees input before the view does and records it in Input. Touches end here, whereas mouse events
// go on to the base class, which passes them to the mouse handlers below.
bool Canvas::viewportEvent(QEvent* event)
{
    Input& input = Input::instance();
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        for (const QEventPoint& point : touch->points()) {
            if (point.state() == QEventPoint::Pressed)
                input.press(point.id(), point.position());
            else if (point.state() == QEventPoint::Released || event->type() == QEvent::TouchCancel)
                input.release(point.id());
            else
                input.move(point.id(), point.position());
        }
        // When the last finger lifts no touch is left, whatever an earlier event missed.
        if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)
            input.release_touches();
        // The nodes take no touches of their own: one finger reaches them as the mouse. And
        // accepting the first event is what makes the platform send the moves and releases.
        follow_touches(*touch);
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
        if (auto* mouse = static_cast<QMouseEvent*>(event); !is_synthesized(*mouse))
            input.press(Input::mouse_touch, mouse->position());
        break;
    case QEvent::MouseMove:
        if (auto* mouse = static_cast<QMouseEvent*>(event); !is_synthesized(*mouse)) {
            input.set_pointer(mouse->position());
            input.move(Input::mouse_touch, mouse->position());
        }
        break;
    case QEvent::MouseButtonRelease:
        if (auto* mouse = static_cast<QMouseEvent*>(event); !is_synthesized(*mouse))
            input.release(Input::mouse_touch);
        break;
    default:
        break;
    }
    return QGraphicsView::viewportEvent(event);
}

// Follows the first finger through its states. It starts as waiting, with no mouse event sent yet,
// because a tap, a drag and a pinch begin alike. Moving far enough makes it pressing; a second
// finger makes it pinching, and that lasts until the touch ends or is cancelled, so the finger
// left over after a pinch does not start a drag.
void Canvas::follow_touches(const QTouchEvent& event)
{
    // A press already sent needs its release, or the node or canvas being dragged would stay in
    // its drag.
    if (event.type() == QEvent::TouchCancel) {
        if (m_finger == Finger::pressing)
            send_mouse(QEvent::MouseButtonRelease, m_finger_position);
        m_finger = Finger::none;
        return;
    }
    for (const QEventPoint& point : event.points()) {
        const QPointF position = point.position();
        if (point.state() == QEventPoint::Pressed) {
            if (m_finger == Finger::none) {
                m_finger = Finger::waiting;
                m_finger_id = point.id();
                m_finger_start = m_finger_position = position;
                m_finger_time = Engine::instance().time();
                continue;
            }
            // A second finger: the touch is a pinch, and a drag under way ends where it is.
            if (m_finger == Finger::pressing)
                send_mouse(QEvent::MouseButtonRelease, m_finger_position);
            m_finger = Finger::pinching;
            continue;
        }
        // Only the first finger drives the mouse.
        if (point.id() != m_finger_id || m_finger == Finger::pinching || m_finger == Finger::none)
            continue;
        m_finger_position = position;
        if (point.state() == QEventPoint::Released) {
            // A finger lifted before it moved is a tap: press and release where it touched.
            if (m_finger == Finger::waiting)
                send_mouse(QEvent::MouseButtonPress, m_finger_start);
            send_mouse(QEvent::MouseButtonRelease, position);
            m_finger = Finger::none;
            continue;
        }
        // The distance is the sum of both axes: with a threshold of 10, a move of 6 across and 5
        // down counts as a drag.
        if (m_finger == Finger::waiting &&
            (position - m_finger_start).manhattanLength() >= QApplication::startDragDistance()) {
            m_finger = Finger::pressing;
            // A finger held still before it moves drags a band, as Shift does with the mouse.
            const double held = Engine::instance().time() - m_finger_time;
            // The interval is in milliseconds and the engine's time is compared in seconds, so 800
            // becomes 0.8.
            const double long_press = QGuiApplication::styleHints()->mousePressAndHoldInterval() / 1000.0;
            // The press goes to where the finger first touched, so the drag takes hold of what lay
            // there; the move to the present position follows at once below.
            send_mouse(QEvent::MouseButtonPress, m_finger_start,
                       held >= long_press ? Qt::ShiftModifier : Qt::NoModifier);
        }
        if (m_finger == Finger::pressing)
            send_mouse(QEvent::MouseMove, position);
    }
    if (event.type() == QEvent::TouchEnd)
        m_finger = Finger::none;
}

void Canvas::send_mouse(QEvent::Type type, const QPointF& position, Qt::KeyboardModifiers modifiers)
{
    // A move is caused by no button although the left one is held; a release is caused by the left
    // one, after which none is held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // Whoever reads the pointer while handling the event finds it where the event is.
    Input::instance().set_pointer(position);
    // Marked as synthesized, so that viewportEvent passes it on without reporting it to Input as a
    // mouse touch. sendEvent delivers before it returns, so the event can live on the stack.
    QMouseEvent mouse(type, position, position, viewport()->mapToGlobal(position), button, held, modifiers,
                      Qt::MouseEventSynthesizedByApplication);
    QApplication::sendEvent(viewport(), &mouse);
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    // Presses on an item, or with another button, belong to the view. m_empty_gesture then stays
    // unpressed, which sends the later moves and the release there too.
    if (itemAt(event->position().toPoint()) || event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    m_empty_gesture.press(event->position());
    // Decided once at the press: letting go of Shift during the drag does not turn a band into a
    // pan.
    m_empty_drag = event->modifiers() & Qt::ShiftModifier ? EmptyDrag::band : EmptyDrag::pan;
    // A press on the empty canvas takes the focus from a node's text field.
    m_scene.setFocusItem(nullptr);
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_empty_gesture.is_pressed()) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    if (m_empty_drag == EmptyDrag::band) {
        follow_drag(
            m_empty_gesture, event->position(), [](QPointF) {},
            [this](QPointF position) {
                // Built anew from the press position each time, so the start of the drag needs no
                // action. Normalizing allows every direction: from (300, 200) to (100, 250) the
                // band is 200 by 50 at (100, 200).
                m_band = QRectF(m_empty_gesture.press_position(), position).normalized();
                viewport()->update();
                emit band_changed(m_band);
            });
        return;
    }
    follow_drag(
        m_empty_gesture, event->position(), [this](QPointF start) { emit drag_began(start); },
        [this](QPointF position) { emit drag_moved(position); });
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_empty_gesture.is_pressed()) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const DragGesture::Step step = m_empty_gesture.release();
    if (m_empty_drag == EmptyDrag::band) {
        // The band is taken out of the member before the signal, so listeners find the canvas
        // already without one.
        const QRectF band = std::exchange(m_band, QRectF());
        viewport()->update();
        // A Shift press that never became a drag ends silently, with neither band_finished nor
        // tapped.
        if (step != DragGesture::Step::tapped)
            emit band_finished(band);
        return;
    }
    if (step == DragGesture::Step::tapped)
        emit tapped(event->position());
}

void Canvas::wheelEvent(QWheelEvent* event)
{
    // With Control the wheel acts as a pinch at the pointer. Qt counts 120 per notch, so a delta
    // of 240 is two notches' worth of pinch.
    if (event->modifiers() & Qt::ControlModifier) {
        Input::instance().pinch(event->position(),
                                event->angleDelta().y() / 120.0 * Input::pinch_pixels_per_notch);
        event->accept();
        return;
    }
    // A touchpad says how far it moved; a wheel says how many notches it turned.
    const QPointF shift = !event->pixelDelta().isNull()
                              ? QPointF(event->pixelDelta())
                              : QPointF(event->angleDelta()) / 120.0 * pan_pixels_per_notch;
    if (!shift.isNull())
        emit wheel_panned(shift);
    event->accept();
}

} // namespace platform
