#pragma once

#include "platform/engine/expected.h"

#include <QString>

#include <optional>

namespace platform {

// An exclusive kernel lock on a file, held for as long as the object lives: two processes that
// lock the same file take turns, and a process that ends for any reason, a kill included, lets
// its lock go. So a lock file whose lock nobody holds tells of a process that has ended.
class FileLock {
public:
    // Waits until no other process holds the lock on path, then holds it. The file is made
    // when it is missing and never removed, so every process locks the same file.
    [[nodiscard]] static Expected<FileLock> acquire(const QString& path);
    // Makes the lock file of this process at path and holds its lock without waiting.
    [[nodiscard]] static Expected<FileLock> create(const QString& path);
    // Holds the lock of the existing lock file at path when nobody holds it; none when a
    // process holds it or the file is gone.
    [[nodiscard]] static std::optional<FileLock> try_hold(const QString& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    const QString& path() const { return m_path; }
    // Removes the lock file while still holding its lock, then lets the lock go: whoever
    // opened the file meanwhile sees that it no longer names the file it locked.
    void remove();

private:
    FileLock(int descriptor, QString path);
    void release();

    int m_descriptor = -1;
    QString m_path;
};

} // namespace platform
