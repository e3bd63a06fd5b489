#pragma once

#include <QAccessibleInterface>
#include <QGraphicsObject>
#include <QPointer>

namespace platform {

class AccessibleItem;

// One painted item of the canvas as a screen reader sees it: its name, and where it lies on
// the screen. It holds the item weakly: an item gone reads as invalid.
class AccessibleCanvasItem : public QAccessibleInterface {
public:
    explicit AccessibleCanvasItem(QGraphicsObject& item);

    bool isValid() const override;
    QObject* object() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override;

private:
    const AccessibleItem* named() const;

    QPointer<QGraphicsObject> m_item;
};

} // namespace platform
