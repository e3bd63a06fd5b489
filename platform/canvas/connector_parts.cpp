/*
 * Keeps the connector drawings in a layer and projects their transforms through a camera into
 * screen shapes, painted in two passes. A drawing enters the layer's list when it is made and
 * leaves it when destroyed, and it remembers its slot there. Each paint compares the revision, the
 * camera's screen size and field of view, and the exposed area with what that pass last gathered,
 * and gathers again only when they differ. A change to a drawing's parts must therefore raise the
 * revision, or the next paint may reuse the old shapes.
 */
#include "platform/canvas/connector_parts.h"

#include "platform/canvas/camera.h"

#include <QPainter>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// The arrow head's outline in its own model space: tip at the origin, opening along +z.
constexpr float arrow_length = 3.0f;
constexpr float arrow_half_width = 1.5f;
// Pixels beyond a shape's outline that antialiasing may still touch.
constexpr double smoothing_margin = 2.0;

// The part of the segment from `start` to `end` inside `area`, if any (Liang-Barsky).
std::optional<QLineF> clipped(const QPointF& start, const QPointF& end, const QRectF& area)
{
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    // The visible part is kept as two fractions of the segment, narrowed by one border after
    // another. For an area from x 0 to 100 and a level segment from x -50 to 150 within its
    // height, dx is 200: the left border raises `from` to 0.25, the right one lowers `to` to 0.75,
    // and the result runs from x 0 to 100.
    double from = 0;
    double to = 1;
    const auto keep = [&from, &to](double p, double q) {
        // The segment runs parallel to this border, so there is no crossing to divide for: it is
        // wholly inside or on the border, or wholly outside.
        if (p == 0)
            return q >= 0;
        const double r = q / p;
        if (p < 0) {
            // Entering past the point where the segment has already left means that no part is
            // inside.
            if (r > to)
                return false;
            from = std::max(from, r);
        } else {
            if (r < from)
                return false;
            to = std::min(to, r);
        }
        return true;
    };
    if (!keep(-dx, start.x() - area.left()) || !keep(dx, area.right() - start.x()) ||
        !keep(-dy, start.y() - area.top()) || !keep(dy, area.bottom() - start.y()))
        return std::nullopt;
    return QLineF(start.x() + from * dx, start.y() + from * dy, start.x() + to * dx, start.y() + to * dy);
}

} // namespace

ConnectorDrawing::ConnectorDrawing(ConnectorLayer& layer) : m_layer(&layer)
{
    layer.add(*this);
}

// Shares the model's materials and copies its transforms, but not its spans or its shown state:
// the new drawing starts hidden.
ConnectorDrawing::ConnectorDrawing(ConnectorLayer& layer, const ConnectorDrawing& model)
    : line(model.line), circle(model.circle), arrow_head(model.arrow_head), m_layer(&layer)
{
    layer.add(*this);
}

ConnectorDrawing::~ConnectorDrawing()
{
    // The pointer is null when the layer was destroyed first.
    if (m_layer)
        m_layer->remove(*this);
}

void ConnectorDrawing::set_shown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (m_layer)
        m_layer->request_repaint();
}

void ConnectorDrawing::set_material(const SharedMaterial& material)
{
    line.material = material;
    circle.material = material;
    arrow_head.material = material;
    // Gathered batches are grouped by material, so they must be gathered again. No repaint is
    // asked for here, unlike in `set_shown`.
    if (m_layer)
        ++m_layer->m_revision;
}

ConnectorLayer::ConnectorLayer(QObject* parent) : QObject(parent) {}

ConnectorLayer::~ConnectorLayer()
{
    // Drawings outliving their layer must not reach back into it.
    for (auto* drawing : m_drawings)
        drawing->m_layer = nullptr;
}

void ConnectorLayer::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    request_repaint();
}

void ConnectorLayer::add(ConnectorDrawing& drawing)
{
    drawing.m_slot = m_drawings.size();
    m_drawings.push_back(&drawing);
    // No repaint is requested, since a drawing is still hidden when its constructor adds it.
    ++m_revision;
}

void ConnectorLayer::remove(ConnectorDrawing& drawing)
{
    // Swap with the last so that removal stays constant time; paint order is by colour anyway.
    const size_t slot = drawing.m_slot;
    // The slot counts only if it really holds this drawing; otherwise another one would be
    // dropped.
    if (slot >= m_drawings.size() || m_drawings[slot] != &drawing)
        return;
    // Also right when the drawing is itself the last: it is assigned to its own slot and then
    // popped.
    m_drawings[slot] = m_drawings.back();
    m_drawings[slot]->m_slot = slot;
    m_drawings.pop_back();
    drawing.m_layer = nullptr;
    request_repaint();
}

bool ConnectorLayer::shows_over_nodes(const ConnectorDrawing& drawing, const Camera& camera)
{
    // The head's base is 3 model units wide. At a head scale of 0.1, 4 pixels per unit give 1.2
    // pixels and the head shows; 3 give 0.9 and it does not. The depth is taken from the line, not
    // the head.
    const float pixels = camera.pixels_per_unit(drawing.line.transform.position.z());
    return drawing.arrow_head.transform.scale.x() * pixels * arrow_half_width * 2 >= 1;
}

void ConnectorLayer::paint(QPainter& painter, const QRectF& exposed, const Camera& camera, Pass pass) const
{
    if (!m_visible)
        return;
    // Each pass keeps its own batches, so painting one does not displace what the other gathered.
    ConnectorBatches& painted = m_painted[size_t(pass)];
    const ConnectorBatches::Key key{m_revision, camera.screen_size(), camera.field_of_view(), exposed};
    if (!painted.holds(key)) {
        painted.restart(key);
        gather(painted, exposed, camera, pass);
    }
    painted.paint(painter);
}

void ConnectorLayer::gather(ConnectorBatches& batches, const QRectF& exposed, const Camera& camera,
                            Pass pass) const
{
    for (const ConnectorDrawing* drawing : m_drawings) {
        // The line's material decides for the whole drawing: its circle and head go into the same
        // batch.
        if (!drawing->m_shown || !drawing->line.material)
            continue;
        const Transform& line = drawing->line.transform;
        const float pixels = camera.pixels_per_unit(line.position.z());
        // A head or a circle under a pixel across shows nothing but costs as much as a large one.
        const bool heads_seen = shows_over_nodes(*drawing, camera);
        if (pass == Pass::over_nodes && !heads_seen)
            continue;
        // A cheap test first: the circle about the line's middle that holds every part.
        const QPointF middle = camera.world_to_screen(line.position).toPointF();
        const float reach =
            pixels * (line.scale.z() * 0.5f +
                      std::max(line.scale.x(), drawing->arrow_head.transform.scale.x()) * arrow_length);
        if (middle.x() + reach < exposed.left() || middle.x() - reach > exposed.right() ||
            middle.y() + reach < exposed.top() || middle.y() - reach > exposed.bottom())
            continue;
        ConnectorBatches::Batch& batch = batches.batch_of(drawing->line.material);
        batch.line_width = std::max(1.0f, line.scale.x() * pixels);
        const QRectF near_exposed =
            exposed.adjusted(-smoothing_margin, -smoothing_margin, smoothing_margin, smoothing_margin);
        if (pass == Pass::over_nodes) {
            const QVector3D half = line.forward() * (line.scale.z() * 0.5f);
            // The forward axis points back at the exit end.
            const QPointF exit = camera.world_to_screen(line.position + half).toPointF();
            const QPointF entry = camera.world_to_screen(line.position - half).toPointF();
            const double line_margin = batch.line_width * 0.5 + smoothing_margin;
            const QRectF near_line = exposed.adjusted(-line_margin, -line_margin, line_margin, line_margin);
            // Fractions count from the exit: with the exit at x 0 and the entry at x 200, a span
            // from 0.25 to 0.5 is painted from x 50 to 100.
            for (const auto& [from, to] : drawing->over_node_spans)
                if (const auto shown =
                        clipped(exit + (entry - exit) * from, exit + (entry - exit) * to, near_line))
                    batch.dimmed_lines.append(*shown);
            const Transform& arrow = drawing->arrow_head.transform;
            QPolygonF outline;
            outline << camera.world_to_screen(arrow.to_world(QVector3D(0, 0, 0))).toPointF()
                    << camera.world_to_screen(arrow.to_world(QVector3D(arrow_half_width, 0, arrow_length)))
                           .toPointF()
                    << camera.world_to_screen(arrow.to_world(QVector3D(-arrow_half_width, 0, arrow_length)))
                           .toPointF();
            if (outline.boundingRect().intersects(near_exposed))
                batch.arrows.append(outline);
            // The whole line and the circle belong to the lower pass.
            continue;
        }
        const QVector3D half = line.forward() * (line.scale.z() * 0.5f);
        const QVector3D start = camera.world_to_screen(line.position - half);
        const QVector3D end = camera.world_to_screen(line.position + half);

        // Only what can touch the exposed area goes to the painter: a long connector that
        // crosses the screen is cut at the area's border, beyond its width and the smoothing.
        const double line_margin = batch.line_width * 0.5 + smoothing_margin;
        if (const auto shown =
                clipped(start.toPointF(), end.toPointF(),
                        exposed.adjusted(-line_margin, -line_margin, line_margin, line_margin)))
            batch.lines.append(*shown);

        // At a far zoom the line is still painted, only without its circle.
        if (!heads_seen)
            continue;
        const Transform& circle = drawing->circle.transform;
        const QPointF centre = camera.world_to_screen(circle.position).toPointF();
        // The circle model is one unit across, hence the half: a scale of 6 at 2 pixels per unit
        // gives a radius of 6 pixels. The circle's own depth is used here.
        const float radius = circle.scale.x() * camera.pixels_per_unit(circle.position.z()) * 0.5f;
        const QRectF disc(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
        if (disc.intersects(near_exposed))
            batch.circles.append(disc);
    }
}

} // namespace platform
