#include "platform/files/file_writer.h"

#include "platform/engine/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString system_error(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

Unexpected failure(const QString& path, const QString& reason)
{
    return unexpected(QStringLiteral("cannot write ") + path + QStringLiteral(": ") + reason);
}

// Writes every byte, going on after short writes and interrupted calls; the error number of
// the call that failed, or nothing.
std::optional<int> write_all(int descriptor, const char* data, qint64 size)
{
    constexpr qint64 largest_call = qint64(1) << 30;
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(std::min(size, largest_call)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return std::nullopt;
}

// Syncs and closes, both checked: a file system may report a failed write only here.
std::optional<int> sync_and_close(int descriptor)
{
    const int synced = ::fsync(descriptor) == 0 ? 0 : errno;
    const int closed = ::close(descriptor) == 0 ? 0 : errno;
    if (synced != 0 && synced != EINVAL)
        return synced;
    if (closed != 0 && closed != EINTR)
        return closed;
    return std::nullopt;
}

std::optional<int> sync_path(const QString& path, int flags)
{
    const int descriptor = ::open(native(path).constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    return sync_and_close(descriptor);
}

bool refuses_new_files(int code)
{
    return code == EACCES || code == EPERM || code == EROFS;
}

// Makes a new file in folder under a name nobody else uses, with the permissions a new file
// gets there; its path goes into temporary. The descriptor, or minus the error number.
int create_beside(const QString& folder, const QString& name, QString& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary =
            QDir(folder).filePath(QStringLiteral(".%1.%2.tmp")
                                      .arg(name)
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int descriptor =
            ::open(native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return descriptor;
        if (errno != EEXIST)
            return -errno;
    }
    return -EEXIST;
}

// The bytes of a file read whole, or the error number.
Expected<QByteArray> read_whole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unexpected(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unexpected(file.errorString());
    return bytes;
}

// A second name of the earlier file, which the write then replaces by a new one, keeps the
// earlier bytes under the backup's name without reading or writing them again. Only a plain
// file qualifies; the link takes a name of its own first, so an earlier backup is only ever
// replaced whole.
bool link_backup(const QString& target, const QString& backup_path)
{
    const QString provisional =
        backup_path +
        QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (::link(native(target).constData(), native(provisional).constData()) != 0)
        return false;
    const bool renamed = ::rename(native(provisional).constData(), native(backup_path).constData()) == 0;
    // A rename onto a name of the same file leaves both names, so the provisional one goes.
    ::unlink(native(provisional).constData());
    return renamed;
}

// Keeps the earlier bytes of target at backup_path; why it could not, or nothing.
std::optional<QString> keep_backup(const QString& target, const QString& backup_path)
{
    if (link_backup(target, backup_path))
        return std::nullopt;
    const Expected<QByteArray> earlier = read_whole(target);
    if (!earlier)
        return QStringLiteral("could not back up ") + target + QStringLiteral(": ") + earlier.error();
    const Expected<void> copied = FileWriter::write(backup_path, *earlier);
    if (!copied)
        return QStringLiteral("could not back up ") + target + QStringLiteral(" to ") + backup_path +
               QStringLiteral(": ") + copied.error();
    return std::nullopt;
}

// What fills the new file: bytes written to its descriptor, or a producer given its path.
struct Contents {
    const QByteArray* bytes = nullptr;
    const FileWriter::Producer* produce = nullptr;
};

Expected<void> finish(const std::optional<QString>& warning)
{
    if (warning)
        return Expected<void>::with_warning(*warning);
    return {};
}

// Where the folder refuses new files, the existing file takes the new bytes in place.
Expected<void> write_in_place(const QString& path, const QString& target, const Contents& contents,
                              const QString& backup_path)
{
    Log::info(QStringLiteral("Writing in place, the folder takes no new file: ") + path);
    std::optional<QString> warning;
    if (!backup_path.isEmpty())
        warning = keep_backup(target, backup_path);
    QByteArray produced;
    if (contents.produce) {
        // The producer fills a file of the temporary folder, whose bytes then go in place.
        QString temporary;
        const int descriptor = create_beside(QDir::tempPath(), QFileInfo(target).fileName(), temporary);
        if (descriptor < 0)
            return failure(path, system_error(-descriptor));
        ::close(descriptor);
        const Expected<void> filled = (*contents.produce)(temporary);
        Expected<QByteArray> bytes =
            filled ? read_whole(temporary) : Expected<QByteArray>(unexpected(filled.error()));
        ::unlink(native(temporary).constData());
        if (!bytes)
            return failure(path, bytes.error());
        produced = std::move(*bytes);
    }
    const QByteArray& bytes = contents.bytes ? *contents.bytes : produced;
    const int descriptor = ::open(native(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0)
        return failure(path, system_error(errno));
    if (const std::optional<int> written = write_all(descriptor, bytes.constData(), bytes.size())) {
        ::close(descriptor);
        return failure(path, system_error(*written));
    }
    if (const std::optional<int> closed = sync_and_close(descriptor))
        return failure(path, system_error(*closed));
    return finish(warning);
}

// Fills the new file beside the target; on failure nothing of it is left.
Expected<void> fill(int descriptor, const QString& temporary, const Contents& contents)
{
    if (contents.bytes) {
        if (const std::optional<int> written =
                write_all(descriptor, contents.bytes->constData(), contents.bytes->size())) {
            ::close(descriptor);
            return unexpected(system_error(*written));
        }
        if (const std::optional<int> closed = sync_and_close(descriptor))
            return unexpected(system_error(*closed));
        return {};
    }
    ::close(descriptor);
    const Expected<void> filled = (*contents.produce)(temporary);
    if (!filled)
        return filled;
    if (const std::optional<int> synced = sync_path(temporary, O_RDONLY))
        return unexpected(system_error(*synced));
    return {};
}

Expected<void> write_file(const QString& path, const Contents& contents, const QString& backup_path)
{
    if (const std::optional<QString> refused = FileWriter::refusal(path))
        return failure(path, *refused);
    const QFileInfo named(path);
    // A symbolic link stays a link: the file it names takes the new bytes.
    const QString target = named.isSymLink() ? named.symLinkTarget() : named.absoluteFilePath();
    const QFileInfo target_info(target);
    const QString folder = target_info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return failure(path, QStringLiteral("the folder ") + folder + QStringLiteral(" does not exist"));
    if (target_info.isDir())
        return failure(path, QStringLiteral("a folder has that name"));

    QString temporary;
    const int descriptor = create_beside(folder, target_info.fileName(), temporary);
    if (descriptor < 0) {
        if (refuses_new_files(-descriptor) && target_info.isFile() && target_info.isWritable())
            return write_in_place(path, target, contents, backup_path);
        return failure(path, system_error(-descriptor));
    }
    const Expected<void> filled = fill(descriptor, temporary, contents);
    if (!filled) {
        ::unlink(native(temporary).constData());
        return failure(path, filled.error());
    }

    struct stat earlier {};
    const bool exists = ::stat(native(target).constData(), &earlier) == 0;
    // The new version keeps who may read and write the file.
    if (exists)
        ::chmod(native(temporary).constData(), earlier.st_mode & 07777);
    std::optional<QString> warning;
    if (exists && !backup_path.isEmpty())
        warning = keep_backup(target, backup_path);
    if (::rename(native(temporary).constData(), native(target).constData()) != 0) {
        const int code = errno;
        ::unlink(native(temporary).constData());
        return failure(path, system_error(code));
    }
    // The rename itself lasts only once the folder is synced.
    if (const std::optional<int> synced = sync_path(folder, O_RDONLY | O_DIRECTORY); synced && !warning)
        warning = QStringLiteral("could not sync the folder ") + folder + QStringLiteral(": ") +
                  system_error(*synced);
    return finish(warning);
}

} // namespace

Expected<void> FileWriter::write(const QString& path, const QByteArray& bytes, const QString& backup_path)
{
    Contents contents;
    contents.bytes = &bytes;
    return write_file(path, contents, backup_path);
}

Expected<void> FileWriter::write_with(const QString& path, const Producer& produce,
                                      const QString& backup_path)
{
    Contents contents;
    contents.produce = &produce;
    return write_file(path, contents, backup_path);
}

std::optional<QString> FileWriter::refusal(const QString& path)
{
    if (path.trimmed().isEmpty())
        return QStringLiteral("no file name");
    if (path.startsWith(u':'))
        return QStringLiteral("not a file of the file system");
    if (path.endsWith(u'/') || QFileInfo(path).isDir())
        return QStringLiteral("no file name");
    const QString name = QFileInfo(path).fileName();
    if (name == u"." || name == u"..")
        return QStringLiteral("no file name");
    return std::nullopt;
}

} // namespace platform
