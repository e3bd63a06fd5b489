#include "platform/file_lock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

Unexpected failure(const QString& path, int code)
{
    return unexpected(QStringLiteral("cannot lock ") + path + QStringLiteral(": ") +
                      QString::fromLocal8Bit(std::strerror(code)));
}

} // namespace

Expected<FileLock> FileLock::acquire(const QString& path)
{
    // A lock needs no access to the bytes, so a file of another user's that may be read serves.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return failure(path, errno);
    int locked = -1;
    do
        locked = ::flock(descriptor, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int code = errno;
        ::close(descriptor);
        return failure(path, code);
    }
    return FileLock(descriptor);
}

FileLock::FileLock(FileLock&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    // Closing the only descriptor of the file lets the lock go.
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
}

} // namespace platform
