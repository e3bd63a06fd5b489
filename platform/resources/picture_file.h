#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace platform {

// A picture on disk, asked about without decoding its pixels.
class PictureFile {
public:
    // The size the file's header declares; none when the file is no picture a decoder knows.
    static std::optional<QSize> declared_size(const QString& path);
};

} // namespace platform
