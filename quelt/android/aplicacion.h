#pragma once

#include "platform/device/android_object.h"

#include <functional>

namespace Quelt::Android {

// The bridge to the Android host: its current activity, the activity's application
// context and content resolver, found once and kept for the life of the process.
class Aplicacion {
public:
    // Finds the three references; does nothing once the activity is known.
    static void Inicia();
    // Runs ac later on the Android interface thread.
    static void ActuaHiloInterfaz(std::function<void()> ac);
    // Forgets the references, as a new process would; for tests that start afresh.
    static void Olvida();

    static inline platform::AndroidObject actividad;
    static inline platform::AndroidObject contexto;
    static inline platform::AndroidObject contenido;
};

} // namespace Quelt::Android
