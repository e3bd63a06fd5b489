/*
 * Looks up the Android activity, context and content resolver, and posts work to the interface
 * thread.
 */
#include "quelt/android/aplicacion.h"

#include "platform/device/android_runtime.h"

namespace Quelt::Android {

void Aplicacion::Inicia()
{
    // The activity alone stands for all three, which are set together here and cleared together in
    // Olvida.
    if (!actividad.is_empty())
        return;
    auto& android = platform::AndroidRuntime::current();
    actividad = android.current_activity();
    contexto = android.application_context(actividad);
    contenido = android.content_resolver(actividad);
}

void Aplicacion::ActuaHiloInterfaz(std::function<void()> ac)
{
    Inicia();
    platform::AndroidRuntime::current().run_on_ui_thread(actividad, std::move(ac));
}

void Aplicacion::Olvida()
{
    actividad = {};
    contexto = {};
    contenido = {};
}

} // namespace Quelt::Android
