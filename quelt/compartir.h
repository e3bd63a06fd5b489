#pragma once

#include <QString>

namespace Quelt {

// Sharing, whatever the platform.
class Compartir {
public:
    // Sends a mail with the file at rutaArchivo attached when it exists.
    static void EnviaEmail(const QString& titulo, const QString& mensaje, const QString& rutaArchivo);
};

} // namespace Quelt
