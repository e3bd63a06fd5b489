#pragma once

#include <QString>

namespace Quelt::Android {

// Sharing through the Android system.
class Compartir {
public:
    // Asks the system to send a mail with subject t and text m, with the file at ra
    // attached when it exists.
    static void EnviaEmail(const QString& t, const QString& m, const QString& ra);
};

} // namespace Quelt::Android
