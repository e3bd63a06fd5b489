#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

#include <utility>

namespace platform {

// Lays its items out in a row, in order, and goes on in a new row where the next item
// would not fit: a row of buttons that wraps in a narrow window instead of cutting the
// buttons' texts. The screen description names it as the layout class
// "platform::FlowLayout".
class FlowLayout : public QLayout {
    Q_OBJECT
    // Rows centred in the layout's width rather than starting at its left.
    Q_PROPERTY(bool centred READ centred WRITE set_centred)
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One row wide; as narrow as the widest item.
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    bool centred() const { return m_centred; }
    void set_centred(bool centred);

private:
    enum class Placing { measure, place };
    // Lays the items out within `rect` (placing them, or only measuring); the height used.
    int arrange(const QRect& rect, Placing placing) const;
    // Places one row's items, given with their sizes, from `left`.
    void place_row(const QList<std::pair<QLayoutItem*, QSize>>& row, int left, int y) const;
    int gap() const;

    QList<QLayoutItem*> m_items;
    bool m_centred = false;
};

} // namespace platform
