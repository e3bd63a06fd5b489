#include "platform/widgets/pass_through.h"

#include <QEvent>
#include <QRegion>

namespace platform {

PassThrough::PassThrough(QWidget& layer) : QObject(&layer), m_layer(layer)
{
    layer.installEventFilter(this);
    reshape();
}

void PassThrough::install(QWidget& layer)
{
    if (!layer.findChild<PassThrough*>(QString(), Qt::FindDirectChildrenOnly))
        new PassThrough(layer);
}

void PassThrough::reshape() const
{
    QRegion shape;
    for (QObject* child : m_layer.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        // Children are watched as they come, so that their moves reshape the layer.
        widget->removeEventFilter(const_cast<PassThrough*>(this));
        widget->installEventFilter(const_cast<PassThrough*>(this));
        if (!widget->isHidden())
            shape += widget->geometry();
    }
    // An empty mask would mean no mask at all: keep one pixel out of the way instead.
    m_layer.setMask(shape.isEmpty() ? QRegion(-1, -1, 1, 1) : shape);
}

bool PassThrough::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ChildPolished:
    case QEvent::LayoutRequest:
        reshape();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
