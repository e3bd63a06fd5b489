#pragma once

#include "platform/engine/expected.h"
#include "platform/resources/resource_request.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Quelt {

// Files and resources by path or address. The whole-text-file save and load of the
// settings, novel and package files live here.
class Archivos {
public:
    // Writes texto as the whole file at ruta (UTF-8, no byte-order mark). The earlier file
    // is kept at rutaRespaldo when that path is not empty. The result says whether the text
    // is on disk; failures, and a backup that could not be made, are also logged.
    [[nodiscard]] static platform::Expected<void> GuardaTexto(const QString& ruta, const QString& texto,
                                                              const QString& rutaRespaldo = {});

    // The whole file at ruta as text (UTF-8 unless a byte-order mark says otherwise), or
    // nothing when the path is empty or the file cannot be read (the reason is logged).
    static std::optional<QString> CargaTexto(const QString& ruta);

    // A new fetch waits while more than this many are in flight, so up to one more runs.
    static inline int cargasSimultaneasMaximas = 3;
    // Fetches in flight, shared by CargaRed and every Recursos cache.
    static inline int cargasSimultaneas = 0;

    // Fetches a path or address in a routine on the identity object and calls carga
    // once, in a later frame, with the finished request, also when it failed (its error
    // text says so). An empty or white-space path calls carga with null at once.
    // forzada skips the wait for a free slot. tipo sets the largest body taken. registro,
    // when given, names the fetch in the log in place of the path and its address. carga may
    // run after its caller is gone: guard what it captures (QPointer).
    static void CargaRed(const QString& ruta,
                         std::function<void(std::shared_ptr<platform::ResourceRequest>)> carga, bool forzada,
                         platform::ResourceKind tipo = platform::ResourceKind::any,
                         const QString& registro = {});
};

} // namespace Quelt
