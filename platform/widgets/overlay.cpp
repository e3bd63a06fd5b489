/*
 * Keeps the children of a host widget sized to it by filtering events instead of using a QLayout.
 * The overlay belongs to its host and watches it, and each arrange() pass also watches the
 * children it places. Resizes of the host and the showing or hiding of a watched widget lead back
 * to arrange(), which works out every placed child's geometry afresh from the host's rectangle and
 * the children's properties.
 */
#include "platform/widgets/overlay.h"

#include <QEvent>

namespace platform {

Overlay::Overlay(QWidget& host) : QObject(&host), m_host(host)
{
    host.installEventFilter(this);
}

void Overlay::install(QWidget& host)
{
    if (!host.findChild<Overlay*>(QString(), Qt::FindDirectChildrenOnly))
        new Overlay(host);
}

namespace {

QRect side_band(const QWidget& widget, const QRect& whole)
{
    bool ok = false;
    double extent = widget.property("extent").toDouble(&ok);
    // An absent or non-numeric property leaves ok false; a share of exactly 1 is accepted.
    if (!ok || extent <= 0 || extent > 1)
        extent = 0.4;
    if (whole.width() >= whole.height()) {
        // The minimum width beats the share, and the window's width beats both. At 1000x600 and
        // 0.4 the band is 400 wide and starts at x 600; a square window counts as landscape.
        const int width = std::min(whole.width(),
                                   std::max(widget.minimumWidth(), static_cast<int>(whole.width() * extent)));
        return QRect(whole.right() + 1 - width, 0, width, whole.height());
    }
    const int height =
        std::min(whole.height(), std::max(widget.minimumHeight(), static_cast<int>(whole.height() * extent)));
    return QRect(0, whole.bottom() + 1 - height, whole.width(), height);
}

// What is left of the window beside a side band.
QRect beside_band(const QRect& whole, const QRect& band)
{
    // Must test the orientation just as side_band() does, or the two rectangles would not fit
    // together.
    if (whole.width() >= whole.height())
        return QRect(0, 0, band.left(), whole.height());
    return QRect(0, 0, whole.width(), band.top());
}

// The side band a child keeps clear of: a sibling, or a child of a widget further up (a
// layer inside a full-screen panel keeps clear of a side panel of the window).
QWidget* band_named(const QWidget& host, const QString& name)
{
    // Starts at the host, so a sibling wins over a band of the same name further up.
    for (const QWidget* level = &host; level; level = level->parentWidget())
        if (auto* band = level->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
            return band;
    return nullptr;
}

} // namespace

void Overlay::arrange() const
{
    const QRect whole = m_host.rect();
    for (QObject* child : m_host.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget->property("anchor").toString() == QStringLiteral("own"))
            continue;
        // Done on each pass, so that children added since the last one are watched too.
        widget->removeEventFilter(const_cast<Overlay*>(this));
        widget->installEventFilter(const_cast<Overlay*>(this));
        if (widget->property("anchor").toString() == QStringLiteral("side")) {
            widget->setGeometry(side_band(*widget, whole));
            continue;
        }
        const QString beside = widget->property("beside").toString();
        QWidget* band = beside.isEmpty() ? nullptr : band_named(m_host, beside);
        // Its showing and hiding lay this host out again, wherever it lives.
        if (band && band->parentWidget() != &m_host) {
            band->removeEventFilter(const_cast<Overlay*>(this));
            band->installEventFilter(const_cast<Overlay*>(this));
        }
        // The band is worked out again rather than read from its geometry, as it may come later in
        // this loop or live in another widget's coordinates. isHidden() asks about the band alone,
        // so one in a window not yet shown still takes its room.
        widget->setGeometry(band && !band->isHidden() ? beside_band(whole, side_band(*band, whole)) : whole);
    }
}

bool Overlay::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    const bool host_changed = watched == &m_host && (type == QEvent::Resize ||
                                                     type == QEvent::ChildPolished || type == QEvent::Show);
    // A child's own resize is left out, so setGeometry() in arrange() does not start another pass.
    const bool child_shown =
        watched != &m_host && (type == QEvent::ShowToParent || type == QEvent::HideToParent);
    if (host_changed || child_shown)
        arrange();
    return false;
}

} // namespace platform
