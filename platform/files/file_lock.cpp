#include "platform/files/file_lock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

Unexpected failure(const char* step, const QString& path, int code)
{
    return unexpected(QStringLiteral("cannot ") + QLatin1String(step) + QStringLiteral(" the lock file ") +
                      path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)));
}

// Whether the path still names the file open at descriptor: a lock file removed and made anew
// between the open and the lock is another file, and its lock says nothing.
bool names_open_file(int descriptor, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

FileLock::FileLock(int descriptor, QString path) : m_descriptor(descriptor), m_path(std::move(path)) {}

Expected<FileLock> FileLock::acquire(const QString& path)
{
    // A lock needs no access to the bytes, so a file of another user's that may be read serves.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return failure("open", path, errno);
    int locked = -1;
    do
        locked = ::flock(descriptor, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int code = errno;
        ::close(descriptor);
        return failure("lock", path, code);
    }
    return FileLock(descriptor, path);
}

Expected<FileLock> FileLock::create(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Another process may clear a lock file it finds free between this open and this lock; the
    // file is then made again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return failure("make", path, errno);
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(descriptor);
            return failure("lock", path, code);
        }
        if (names_open_file(descriptor, name))
            return FileLock(descriptor, path);
        ::close(descriptor);
    }
    return unexpected(QStringLiteral("cannot keep the lock file ") + path +
                      QStringLiteral(": it is removed again and again"));
}

std::optional<FileLock> FileLock::try_hold(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !names_open_file(descriptor, name)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return FileLock(descriptor, path);
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_path(std::move(other.m_path))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

FileLock::~FileLock()
{
    release();
}

void FileLock::remove()
{
    if (m_descriptor < 0)
        return;
    ::unlink(QFile::encodeName(m_path).constData());
    release();
}

void FileLock::release()
{
    // Closing the only descriptor of the file lets the lock go.
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
}

} // namespace platform
