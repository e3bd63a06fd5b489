#include "platform/cloud/uploaded_file.h"

#include <QJsonDocument>

namespace platform {

std::optional<UploadedFile> UploadedFile::from_metadata(const QJsonObject& metadata)
{
    UploadedFile file;
    file.id = metadata.value(QStringLiteral("id")).toString();
    file.name = metadata.value(QStringLiteral("name")).toString();
    file.path_display = metadata.value(QStringLiteral("path_display")).toString();
    file.revision = metadata.value(QStringLiteral("rev")).toString();
    file.content_hash = metadata.value(QStringLiteral("content_hash")).toString();
    file.size = metadata.value(QStringLiteral("size")).toInteger(-1);
    file.metadata = metadata;
    if (file.name.isEmpty() || file.size < 0)
        return std::nullopt;
    return file;
}

QString UploadedFile::text() const
{
    return QString::fromUtf8(QJsonDocument(metadata).toJson(QJsonDocument::Compact));
}

} // namespace platform
