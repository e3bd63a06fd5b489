#pragma once

#include "platform/engine/expected.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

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

// What a reader accepts before it gives up, so that a crafted archive cannot fill the disk:
// the bytes of all entries together once expanded, the number of entries, and how many times
// its stored size an entry of more than ratio_from_bytes may expand (deflate packs pictures
// and sounds a little; only crafted runs of one byte pack by hundreds).
struct ZipLimits {
    qint64 total_bytes = qint64(1) << 30;
    qint64 entries = 65536;
    qint64 largest_ratio = 200;
    qint64 ratio_from_bytes = qint64(1) << 20;
};

// Standard zip archives, through the formats module (libzip).
class ZipArchive {
public:
    // Writes a new archive at path with the entries in order, deflated at the level (0 to 9).
    // The archive is built beside the path and renamed over it only when complete, so a failed
    // write leaves whatever file was at the path as it was.
    static Expected<void> write(const QString& path, const QList<ZipEntry>& entries, int level = 9);

    // Extracts the archive into folder, which must exist and should be empty. An archive whose
    // directory declares more entries or bytes than the limits, or an entry that expands past
    // the ratio, is refused before anything is written. Otherwise the whole archive is refused,
    // with the reason, at the first entry whose name is empty, absolute, holds "..", names a
    // symbolic link or an entry already extracted, or that expands past what it declared or
    // the limits; what was extracted before stays for the caller to remove.
    static Expected<QList<ZipEntryInfo>> extract(const QString& path, const QString& folder,
                                                 const ZipLimits& limits = {});

    // Whether the archive opens and its directory keeps within the limits, as an extraction
    // first checks; reads the directory only.
    static Expected<void> check(const QString& path, const ZipLimits& limits = {});

    // The bytes of the one entry called name, read without writing anything, after the same
    // checks of the directory as an extraction; none when the archive holds no such entry. An
    // entry larger than largest_bytes is refused.
    static Expected<std::optional<QByteArray>> read_entry(const QString& path, const QString& name,
                                                          qint64 largest_bytes, const ZipLimits& limits = {});
};

} // namespace platform
