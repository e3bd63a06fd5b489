#pragma once

#include "platform/engine/expected.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// The one way files are written. A new version of a file is written whole beside it under a
// name of its own, every write and the flush checked and the bytes synced; only then is the
// earlier file kept under the backup name (a second name of the same bytes where the file
// system allows it), the new file renamed over the old one and the folder synced. Any failure
// before the rename leaves the earlier file and its backup byte for byte as they were.
//
// Where the folder takes no new file, an existing writable file is written in place: that is
// the only way to save there, and a failure part way is reported like any other.
class FileWriter {
public:
    // Writes bytes as the whole file at path. When backup_path is not empty and the file
    // exists, its earlier bytes are kept there; a backup that cannot be made does not stop the
    // write and comes back as the result's warning.
    [[nodiscard]] static Expected<void> write(const QString& path, const QByteArray& bytes,
                                              const QString& backup_path = {});

    // Fills a file at the temporary path it is given, as a library that writes files by name
    // does (a zip archive); the file there is then taken through the same steps as bytes.
    using Producer = std::function<Expected<void>(const QString& temporary_path)>;
    [[nodiscard]] static Expected<void> write_with(const QString& path, const Producer& produce,
                                                   const QString& backup_path = {});

    // Why path names no file to write, or nothing when it names one: an empty path, a folder,
    // a path ending in a separator, a name of the application's embedded files.
    static std::optional<QString> refusal(const QString& path);
};

} // namespace platform
