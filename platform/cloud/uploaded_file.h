#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace platform {

// What Dropbox says of a file it has stored: its metadata.
struct UploadedFile {
    QString id;
    QString name;
    QString path_display;
    QString revision;
    QString content_hash;
    qint64 size = 0;
    QJsonObject metadata;

    // None when the answer is not file metadata.
    static std::optional<UploadedFile> from_metadata(const QJsonObject& metadata);
    // The metadata as compact JSON, as Dropbox gave it.
    QString text() const;
};

} // namespace platform
