#pragma once

#include <QString>

#include <optional>

namespace Quelt {

// Files and resources by path or address. The whole-text-file save and load of the
// settings, novel and package files live here.
class Archivos {
public:
    // Writes texto as the whole file at ruta (UTF-8, no byte-order mark). An existing
    // file is first copied over rutaRespaldo when that path is not empty. Failures go to
    // the application log; an empty ruta does nothing.
    static void GuardaTexto(const QString& ruta, const QString& texto, const QString& rutaRespaldo = {});

    // The whole file at ruta as text (UTF-8 unless a byte-order mark says otherwise), or
    // nothing when the path is empty or the file cannot be read (the reason is logged).
    static std::optional<QString> CargaTexto(const QString& ruta);
};

} // namespace Quelt
