#pragma once

#include "platform/device/android_object.h"

#include <QString>

namespace Quelt::Android {

// Short on-screen messages: one Android toast, made on first use and reused.
class Mensaje {
public:
    // Makes the message object, short and empty.
    static void Inicia();
    // Shows t in the message object, on the Android interface thread; returns at once.
    static void Muestra(const QString& t);
    // Forgets the message object, as a new process would; for tests that start afresh.
    static void Olvida();

    static inline platform::AndroidObject mensaje;
};

} // namespace Quelt::Android
