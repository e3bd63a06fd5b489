#pragma once

#include "platform/expected.h"

#include <QString>

namespace platform {

// An exclusive kernel lock on a file, held for as long as the object lives: two processes that
// lock the same file take turns, and a process that ends for any reason lets its lock go. The
// file is made when it is missing and never removed, so every process locks the same file.
class FileLock {
public:
    // Waits until no other process holds the lock on path, then holds it.
    [[nodiscard]] static Expected<FileLock> acquire(const QString& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int descriptor) : m_descriptor(descriptor) {}
    void release();

    int m_descriptor = -1;
};

} // namespace platform
