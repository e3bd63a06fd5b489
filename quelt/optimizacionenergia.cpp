#include "quelt/optimizacionenergia.h"

#include "platform/screens/binder.h"
#include "platform/screens/screen_service.h"

namespace Quelt {

OptimizacionEnergia::OptimizacionEnergia(QWidget& widget) : platform::Component(widget) {}

void OptimizacionEnergia::bind(platform::Binder& binder)
{
    binder.value("resolucionX", resolucionX);
    binder.value("resolucionY", resolucionY);
}

void OptimizacionEnergia::start()
{
    using platform::ScreenService;
    const auto plataforma = ScreenService::platform();
    if (plataforma != platform::RunningPlatform::android && plataforma != platform::RunningPlatform::ios)
        return;
    ScreenService::set_vertical_sync(1);
    // The window the guard sits in, as the first frame finds it: by then it has the size it
    // was asked to open at, which the screen it was read on need not share.
    const QSize ventana = widget().window()->size();
    if (ventana.width() < ventana.height())
        ScreenService::set_resolution(resolucionY, resolucionX, true);
    else
        ScreenService::set_resolution(resolucionX, resolucionY, true);
    ScreenService::set_pixel_perfect(false);
}

} // namespace Quelt
