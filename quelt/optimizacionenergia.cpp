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

void OptimizacionEnergia::wake()
{
    using platform::ScreenService;
    const auto plataforma = ScreenService::platform();
    if (plataforma != platform::RunningPlatform::android && plataforma != platform::RunningPlatform::ios)
        return;
    ScreenService::set_vertical_sync(1);
    if (ScreenService::width() < ScreenService::height())
        ScreenService::set_resolution(resolucionY, resolucionX, true);
    else
        ScreenService::set_resolution(resolucionX, resolucionY, true);
    ScreenService::set_pixel_perfect(false);
}

} // namespace Quelt
