/*
 * Shows the splash advertisement when the component starts and keeps no state.
 */
#include "app/publicidad.h"

#include "platform/device/advertising.h"

Publicidad::Publicidad(QWidget& widget) : platform::Component(widget) {}

void Publicidad::start()
{
    platform::Advertising::show_splash();
}
