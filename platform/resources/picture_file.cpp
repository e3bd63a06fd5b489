/*
 * Asks the image reader for the size alone, turning an invalid answer into an empty optional.
 */
#include "platform/resources/picture_file.h"

#include <QImageReader>

namespace platform {

std::optional<QSize> PictureFile::declared_size(const QString& path)
{
    const QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

} // namespace platform
