/*
 * Builds an Android send intent with a subject, a text and an optional file, and starts it from
 * the current activity.
 */
#include "quelt/android/compartir.h"

#include "platform/device/android_names.h"
#include "platform/device/android_runtime.h"
#include "quelt/android/aplicacion.h"

namespace Quelt::Android {

using platform::android::Intent;

void Compartir::EnviaEmail(const QString& t, const QString& m, const QString& ra)
{
    Aplicacion::Inicia();
    auto& android = platform::AndroidRuntime::current();
    platform::AndroidIntent intento;
    intento.action = Intent::ACTION_SEND;
    intento.type = QStringLiteral("image/*");
    intento.extras.put(Intent::EXTRA_SUBJECT, t);
    intento.extras.put(Intent::EXTRA_TEXT, m);
    // Without the file the intent still goes out, with subject and text only and the same image
    // type.
    if (android.file_exists(ra))
        intento.extras.put(Intent::EXTRA_STREAM, android.uri_from_file(ra));
    android.start_activity(Aplicacion::actividad, intento);
}

} // namespace Quelt::Android
