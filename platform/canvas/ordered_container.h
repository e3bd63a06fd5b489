#pragma once

#include <QGraphicsObject>

#include <vector>

namespace platform {

// A container of canvas items whose child order is both the drawing order (later
// children are drawn on top) and the order in which they are walked and stored.
// Its own position offsets every child.
class OrderedContainer : public QGraphicsObject {
    Q_OBJECT
public:
    explicit OrderedContainer(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    int child_count() const { return int(m_children.size()); }
    QGraphicsItem* child(int index) const;
    int index_of(const QGraphicsItem& item) const;

    // Makes `item` the last child (drawn on top).
    void append(QGraphicsItem& item);
    void move_to_last(QGraphicsItem& item);
    void move_to_first(QGraphicsItem& item);
    // Takes `item` out at once: it is hidden, has no parent and is no longer counted.
    void detach(QGraphicsItem& item);

private:
    void erase(const QGraphicsItem& item);

    std::vector<QGraphicsItem*> m_children;
    double m_top = 0;
    double m_bottom = 0;
};

} // namespace platform
