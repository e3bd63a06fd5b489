#pragma once

#include <QAccessibleWidget>

class QGraphicsItem;

namespace platform {

class AccessibleItem;
class Canvas;

// What a screen reader sees of the canvas: the view, whose children are the painted items that
// offer a name, in the scene's order, followed by the view's own child widgets. Qt exposes no
// graphics item by itself.
class AccessibleCanvas : public QAccessibleWidget {
public:
    explicit AccessibleCanvas(Canvas& canvas);

    // The factory that gives a canvas this interface; installed once.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QList<QGraphicsItem*> named_items() const;
    Canvas& canvas() const;
};

} // namespace platform
