#include "platform/widgets/fitted_scroll_area.h"

#include <QEvent>

namespace platform {

FittedScrollArea::FittedScrollArea(QScrollArea& area)
    : QObject(&area), m_area(area), m_contents(area.widget())
{
    if (m_contents)
        m_contents->installEventFilter(this);
    // It takes the room it is given, up to what its contents need.
    area.setSizePolicy(area.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    fit();
}

void FittedScrollArea::install(QScrollArea& area)
{
    if (!area.findChild<FittedScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        new FittedScrollArea(area);
}

int FittedScrollArea::fitted_height() const
{
    const QWidget* contents = m_contents;
    if (!contents)
        return 0;
    const int width = m_area.viewport()->width();
    const int needed =
        contents->hasHeightForWidth() ? contents->heightForWidth(width) : contents->sizeHint().height();
    return std::max(needed, 0) + 2 * m_area.frameWidth();
}

void FittedScrollArea::fit()
{
    const int height = fitted_height();
    if (height != m_area.maximumHeight())
        m_area.setMaximumHeight(height);
}

bool FittedScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // A new width wraps the contents anew (the area resizes them to its own); new contents ask
    // for a new layout. Only the contents are watched: the area may be partly destroyed already
    // when its last events come.
    if (watched == m_contents && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fit();
    return false;
}

} // namespace platform
