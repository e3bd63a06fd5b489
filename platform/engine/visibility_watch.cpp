/*
 * Turns show and parent-change events of the application's widgets into two callbacks. Once
 * installed on the application object, the filter sees events before their receivers do.
 */
#include "platform/engine/visibility_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace platform {

VisibilityWatch::VisibilityWatch(std::function<void(const QWidget&)> shown, std::function<void()> reparented)
    : m_shown(std::move(shown)), m_reparented(std::move(reparented))
{
}

void VisibilityWatch::watch()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application == m_application)
        return;
    m_application = application;
    application->installEventFilter(this);
    // Forgetting a destroyed application lets a later one be watched, even at the same address.
    connect(application, &QObject::destroyed, this, [this] { m_application = nullptr; });
}

bool VisibilityWatch::eventFilter(QObject* watched, QEvent* event)
{
    // A widget shown hears ShowToParent whether or not its parents are shown yet.
    switch (event->type()) {
    case QEvent::ShowToParent:
        if (watched->isWidgetType())
            m_shown(*static_cast<QWidget*>(watched));
        break;
    case QEvent::ParentChange:
        if (watched->isWidgetType())
            m_reparented();
        break;
    default:
        break;
    }
    // False passes the event on to its receiver, as this filter only observes.
    return false;
}

} // namespace platform
