/*
 * Wraps an flock lock on a file in an object that owns the open descriptor. Crea and TomaLibre
 * both open the file, try the lock without waiting, then check that the path still names the file
 * they locked; when it does not, Crea opens it again and TomaLibre gives up with none. Closing the
 * descriptor lets the lock go, so m_descriptor is -1 once the lock is released or moved away.
 */
#include "app/bloqueo.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the path still names the file open at descriptor: a lock file removed and made anew
// between the open and the lock is another file, and its lock says nothing.
bool NombraAbierto(int descriptor, const QByteArray& ruta)
{
    struct stat abierto {};
    struct stat nombrado {};
    // Inode numbers repeat across file systems, so device and inode must both match; a path that
    // is gone fails stat and counts as not named.
    return fstat(descriptor, &abierto) == 0 && stat(ruta.constData(), &nombrado) == 0 &&
           abierto.st_dev == nombrado.st_dev && abierto.st_ino == nombrado.st_ino;
}

QString Error(const char* paso, const QString& ruta)
{
    return QStringLiteral("Cannot ") + QLatin1String(paso) + QStringLiteral(" the lock file ") + ruta +
           QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

Bloqueo::Bloqueo(int descriptor, QString ruta) : m_descriptor(descriptor), m_ruta(std::move(ruta)) {}

Bloqueo::Bloqueo(Bloqueo&& otro) noexcept
    : m_descriptor(std::exchange(otro.m_descriptor, -1)), m_ruta(std::move(otro.m_ruta))
{
}

Bloqueo& Bloqueo::operator=(Bloqueo&& otro) noexcept
{
    // Without this test a self-move would release its own lock in Suelta.
    if (this != &otro) {
        Suelta();
        m_descriptor = std::exchange(otro.m_descriptor, -1);
        m_ruta = std::move(otro.m_ruta);
    }
    return *this;
}

Bloqueo::~Bloqueo()
{
    Suelta();
}

platform::Expected<Bloqueo> Bloqueo::Crea(const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    // Another run may clear a lock file it finds free between this open and this lock; the
    // file is then made again.
    for (int intento = 0; intento < 8; ++intento) {
        // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which would
        // hold the lock after this object had closed its own.
        const int descriptor = ::open(nombre.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return platform::unexpected(Error("make", ruta));
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            // The text is built before close, which may change errno.
            const QString error = Error("lock", ruta);
            ::close(descriptor);
            return platform::unexpected(error);
        }
        if (NombraAbierto(descriptor, nombre))
            return Bloqueo(descriptor, ruta);
        ::close(descriptor);
    }
    return platform::unexpected(QStringLiteral("Cannot keep the lock file ") + ruta +
                                QStringLiteral(": it is removed again and again"));
}

std::optional<Bloqueo> Bloqueo::TomaLibre(const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    // No O_CREAT here: a lock file that is gone must give none, not be made anew.
    const int descriptor = ::open(nombre.constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !NombraAbierto(descriptor, nombre)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return Bloqueo(descriptor, ruta);
}

void Bloqueo::Borra()
{
    if (m_descriptor < 0)
        return;
    ::unlink(QFile::encodeName(m_ruta).constData());
    Suelta();
}

void Bloqueo::Suelta()
{
    // Set to -1 as it is closed, so the destructor running after Borra does not close the same
    // number again.
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
}
