#pragma once

#include "platform/expected.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

// One file to store in an archive: its entry name and its bytes.
struct ZipEntry {
    QString name;
    QByteArray bytes;
};

// One file found in an archive: its entry name and how many bytes it expanded to.
struct ZipEntryInfo {
    QString name;
    qint64 size = 0;
};

// What an extraction accepts before it gives up, so that a crafted archive cannot fill the
// disk: the bytes of all entries together once expanded, and the number of entries.
struct ZipLimits {
    qint64 total_bytes = qint64(1) << 30;
    qint64 entries = 65536;
};

// Standard zip archives, through the formats module (libzip).
class ZipArchive {
public:
    // Writes a new archive at path with the entries in order, deflated at the level (0 to 9).
    // The archive is built beside the path and renamed over it only when complete, so a failed
    // write leaves whatever file was at the path as it was.
    static Expected<void> write(const QString& path, const QList<ZipEntry>& entries, int level = 9);

    // Extracts the archive into folder, which must exist and should be empty. Refuses the whole
    // archive, with the reason, at the first entry whose name is empty, absolute, holds "..",
    // names a symbolic link or an entry already extracted, or that takes the expanded total past
    // the limits; what was extracted before stays for the caller to remove.
    static Expected<QList<ZipEntryInfo>> extract(const QString& path, const QString& folder,
                                                 const ZipLimits& limits = {});
};

} // namespace platform
