/*
 * Starts hidden, and on destruction reports itself to the engine unless the engine has released it
 * first.
 */
#include "platform/engine/detached_widgets.h"

#include "platform/engine/engine.h"

namespace platform {

DetachedWidgets::DetachedWidgets(QWidget& window) : QWidget(&window)
{
    hide();
}

DetachedWidgets::~DetachedWidgets()
{
    if (!m_released)
        Engine::instance().holder_gone(*this);
}

} // namespace platform
