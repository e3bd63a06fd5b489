/*
 * Lays a host widget's direct child widgets over it, covering it whole or docked to its right or
 * bottom edge. The filter is the host's own child. When the host is resized, shown or gains a
 * polished child, it recomputes every geometry from the children's properties.
 */
#include "platform/overlay.h"

#include <QEvent>

namespace platform {

Overlay::Overlay(QWidget& host) : QObject(&host), m_host(host) { host.installEventFilter(this); }

void Overlay::install(QWidget& host)
{
    // The host owns the filter as its child, so a repeated call finds it and adds no second one.
    if (!host.findChild<Overlay*>(QString(), Qt::FindDirectChildrenOnly))
        new Overlay(host);
}

void Overlay::arrange() const
{
    const QRect whole = m_host.rect();
    const bool landscape = whole.width() >= whole.height();
    for (QObject* child : m_host.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (widget->property("anchor").toString() != QStringLiteral("side")) {
            widget->setGeometry(whole);
            continue;
        }
        bool ok = false;
        double extent = widget->property("extent").toDouble(&ok);
        if (!ok || extent <= 0 || extent > 1)
            extent = 0.4;
        if (landscape) {
            const int width = std::max(widget->minimumWidth(), static_cast<int>(whole.width() * extent));
            // QRect::right() is left + width - 1, hence the + 1: a 1000 by 600 host with extent
            // 0.4 gives width 400 at x 600.
            widget->setGeometry(whole.right() + 1 - width, 0, width, whole.height());
        } else {
            const int height = std::max(widget->minimumHeight(), static_cast<int>(whole.height() * extent));
            widget->setGeometry(0, whole.bottom() + 1 - height, whole.width(), height);
        }
    }
}

bool Overlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_host &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ChildPolished || event->type() == QEvent::Show))
        arrange();
    return false;
}

} // namespace platform
