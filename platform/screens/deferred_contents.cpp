/*
 * Runs a panel's builder at most once, on the panel's first show or on an earlier request. The
 * state goes from waiting to building and ends as built or failed; it never returns to waiting, so
 * a failed build is not tried again.
 */
#include "platform/screens/deferred_contents.h"

#include "platform/engine/log.h"

#include <QEvent>

namespace platform {

DeferredContents::DeferredContents(QWidget& panel, Builder builder)
    : QObject(&panel), m_panel(panel), m_builder(std::move(builder))
{
    // Shown from anywhere (its component, a test, the window's first show): built first.
    panel.installEventFilter(this);
}

DeferredContents* DeferredContents::of(const QWidget& panel)
{
    // Only direct children count, or the deferred contents of a panel nested inside this one could
    // be taken for its own.
    return panel.findChild<DeferredContents*>(QString(), Qt::FindDirectChildrenOnly);
}

bool DeferredContents::prepare(QWidget& panel)
{
    DeferredContents* contents = of(panel);
    return !contents || contents->build();
}

bool DeferredContents::waiting(const QWidget& panel)
{
    const DeferredContents* contents = of(panel);
    return contents && contents->m_state == State::waiting;
}

void DeferredContents::forget_builder()
{
    // A panel still waiting then fails, with a log entry, when it is next asked to build; one
    // already built is unaffected.
    m_builder = nullptr;
}

bool DeferredContents::eventFilter(QObject* watched, QEvent* event)
{
    // A filter runs before the panel handles the event, and the event is then passed on, so the
    // show goes ahead with the widgets in place.
    if (watched == &m_panel && event->type() == QEvent::Show && m_state == State::waiting)
        build();
    return QObject::eventFilter(watched, event);
}

bool DeferredContents::build()
{
    // A component woken by the build may ask again while it runs: its widgets are there.
    if (m_state != State::waiting)
        return m_state == State::built || m_state == State::building;
    m_state = State::building;
    if (!m_builder) {
        m_state = State::failed;
        Log::error(QStringLiteral("The panel \"") + m_panel.objectName() +
                   QStringLiteral("\" cannot be built: its screen loader is gone"));
        return false;
    }
    const Expected<void> built = m_builder(m_panel);
    m_builder = nullptr;
    m_state = built ? State::built : State::failed;
    if (!built)
        Log::error(QStringLiteral("The panel \"") + m_panel.objectName() +
                   QStringLiteral("\" cannot be built: ") + built.error());
    return bool(built);
}

} // namespace platform
