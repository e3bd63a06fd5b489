#pragma once

#include <QString>

#include <optional>

namespace platform {
class ResourceRequest;
} // namespace platform

// The novel text a fetch answered with; none for a fetch that failed, which is logged where
// it failed.
std::optional<QString> TextoRespuesta(const platform::ResourceRequest* respuesta);
