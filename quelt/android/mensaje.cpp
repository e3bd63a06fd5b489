/*
 * Keeps one Android toast and puts each new text into it. Muestra makes the toast when there is
 * none, then leaves the text change and the showing to the interface thread.
 */
#include "quelt/android/mensaje.h"

#include "platform/device/android_names.h"
#include "platform/device/android_runtime.h"
#include "quelt/android/aplicacion.h"

namespace Quelt::Android {

void Mensaje::Inicia()
{
    Aplicacion::Inicia();
    mensaje = platform::AndroidRuntime::current().make_toast(Aplicacion::contexto, QString(),
                                                             platform::android::Toast::LENGTH_SHORT);
}

void Mensaje::Muestra(const QString& t)
{
    if (mensaje.is_empty())
        Inicia();
    // The lambda holds its own copies of the handle and the text, because it may run after Muestra
    // has returned.
    Aplicacion::ActuaHiloInterfaz([objeto = mensaje, t] {
        auto& android = platform::AndroidRuntime::current();
        android.set_toast_text(objeto, t);
        android.show_toast(objeto);
    });
}

void Mensaje::Olvida()
{
    mensaje = {};
}

} // namespace Quelt::Android
