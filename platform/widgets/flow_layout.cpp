/*
 * Lays items out from left to right and starts a new row when the next one would not fit, so the
 * height depends on the width. Measuring and placing share one pass, arrange: heightForWidth runs
 * it without moving anything and setGeometry runs it to position the items, so both break rows by
 * the same rule. Items that report themselves empty take no room. Changing the items or the
 * centring invalidates the layout.
 */
#include "platform/widgets/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace platform {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, and takeAt hands them over one by one until its null for an empty
    // list ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::gap() const
{
    // Without a spacing of its own the layout takes the style's.
    if (spacing() >= 0)
        return spacing();
    const QWidget* owner = parentWidget();
    return owner ? owner->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                 Qt::Horizontal)
                 : 6;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), Placing::measure);
}

QSize FlowLayout::sizeHint() const
{
    // The preferred size is a single unwrapped row, as wide as all items with their gaps and as
    // high as the tallest.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? gap() : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // The widest and the tallest item set the minimum; the height of wrapped rows comes from
    // heightForWidth.
    QSize size;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // A widget is never narrower than its hint; a nested layout that wraps in turn can be
        // as narrow as its own widest part.
        const bool wraps = item->layout() && item->hasHeightForWidth();
        size =
            size.expandedTo(wraps ? item->minimumSize() : item->minimumSize().expandedTo(item->sizeHint()));
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, Placing::place);
}

void FlowLayout::set_centred(bool centred)
{
    m_centred = centred;
    invalidate();
}

void FlowLayout::place_row(const QList<std::pair<QLayoutItem*, QSize>>& row, int left, int y) const
{
    int x = left;
    for (const auto& [item, size] : row) {
        item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap();
    }
}

int FlowLayout::arrange(const QRect& rect, Placing placing) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<std::pair<QLayoutItem*, QSize>> row;
    int row_width = 0;
    int row_height = 0;
    int y = area.y();
    auto end_row = [&] {
        if (placing == Placing::place && !row.isEmpty())
            place_row(row, area.x() + (m_centred ? (area.width() - row_width) / 2 : 0), y);
        y += row_height + gap();
        row.clear();
        row_width = 0;
        row_height = 0;
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // An item wider than the row (a row of its own that wraps in turn) gets the row's
        // width and the height it needs for it.
        const int width = std::min(hint.width(), area.width());
        const int height = width < hint.width() && item->hasHeightForWidth()
                               ? std::max(item->heightForWidth(width), hint.height())
                               : hint.height();
        // With a gap of 6 and a width of 100, a third item of 40 would need 86 + 6 + 40 = 132 and
        // so starts a new row. An empty row accepts any item, which keeps a blank row from coming
        // first.
        if (!row.isEmpty() && row_width + gap() + width > area.width())
            end_row();
        row_width += (row.isEmpty() ? 0 : gap()) + width;
        row_height = std::max(row_height, height);
        row.append({item, QSize(width, height)});
    }
    const bool empty = row.isEmpty() && y == area.y();
    end_row();
    // end_row adds a gap after the last row too, taken off here: two rows of 20 with a gap of 6
    // move y by 52 and use 46.
    const int used = empty ? 0 : y - gap() - area.y();
    const QMargins margins = contentsMargins();
    return used + margins.top() + margins.bottom();
}

} // namespace platform
