#include "platform/canvas/connector_batches.h"

#include <QPainter>

namespace platform {

namespace {
// How much of its colour a stretch over a node keeps: enough to follow, little enough to read as beneath.
constexpr float dimmed_alpha = 0.35f;
} // namespace

void ConnectorBatches::restart(const Key& key)
{
    m_key = key;
    m_gathered = true;
    m_batches.clear();
    m_last = 0;
}

ConnectorBatches::Batch& ConnectorBatches::batch_of(const SharedMaterial& material)
{
    // Drawings of one exit come in runs, and there are only a few materials.
    if (m_last < m_batches.size() && m_batches[m_last].material == material)
        return m_batches[m_last];
    for (m_last = 0; m_last < m_batches.size(); ++m_last)
        if (m_batches[m_last].material == material)
            return m_batches[m_last];
    m_batches.push_back(Batch{material, 1, {}, {}, {}, {}});
    m_last = m_batches.size() - 1;
    return m_batches.back();
}

void ConnectorBatches::paint(QPainter& painter) const
{
    painter.save();
    for (const Batch& batch : m_batches) {
        // The colour is read now: a shared material may be recoloured between two paints.
        const QColor color = batch.material->color;
        painter.setPen(QPen(color, batch.line_width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(batch.lines);
        if (!batch.dimmed_lines.isEmpty()) {
            QColor dimmed = color;
            dimmed.setAlphaF(dimmed.alphaF() * dimmed_alpha);
            painter.setPen(QPen(dimmed, batch.line_width, Qt::SolidLine, Qt::FlatCap));
            painter.drawLines(batch.dimmed_lines);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const QRectF& circle : batch.circles)
            painter.drawEllipse(circle);
        for (const QPolygonF& arrow : batch.arrows)
            painter.drawConvexPolygon(arrow);
    }
    painter.restore();
}

} // namespace platform
