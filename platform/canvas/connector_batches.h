#pragma once

#include "platform/canvas/material.h"

#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace platform {

// What one pass of the connectors' layer sends to the painter, gathered by material, and what
// it was gathered for. It is kept from one paint to the next: a frame in which no connector
// changed, the camera stayed and the same area is painted projects none of them again, which
// at a far zoom with every link in view is most of the frame's work.
class ConnectorBatches {
public:
    // The parts of one material, painted in a handful of calls however many there are.
    struct Batch {
        SharedMaterial material;
        float line_width = 1;
        QList<QLineF> lines;
        // Stretches over the nodes, painted in the colour dimmed.
        QList<QLineF> dimmed_lines;
        QList<QRectF> circles;
        QList<QPolygonF> arrows;
    };
    // What the batches were gathered for: the layer's changes so far, the camera and the area.
    struct Key {
        quint64 revision = 0;
        QSizeF screen_size;
        float field_of_view = 0;
        QRectF exposed;
        bool operator==(const Key& other) const = default;
    };

    bool holds(const Key& key) const { return m_gathered && m_key == key; }
    // Empties the batches, to gather them afresh for `key`.
    void restart(const Key& key);
    // The batch of `material`, made when first asked for; batches are painted in that order.
    Batch& batch_of(const SharedMaterial& material);
    void paint(QPainter& painter) const;

private:
    Key m_key;
    bool m_gathered = false;
    std::vector<Batch> m_batches;
    size_t m_last = 0;
};

} // namespace platform
