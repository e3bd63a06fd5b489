/*
 * Classifies media by content, trying the image readers first and the sound signatures second. For
 * a path, the links are resolved and the target must be a regular file before it is opened; then
 * only its head is read and passed to the same check as bytes in memory.
 */
#include "platform/resources/media_sniffer.h"

#include "platform/modules/sound.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace platform {

MediaKind MediaSniffer::kind(const QByteArray& body)
{
    // Both probes see the same cut, so a body in memory and a file get the same answer.
    QByteArray head = body.left(head_size);
    QBuffer buffer(&head);
    if (!buffer.open(QIODevice::ReadOnly))
        return MediaKind::none;
    // A reader given only a device tells the format from the bytes alone.
    if (!QImageReader::imageFormat(&buffer).isEmpty())
        return MediaKind::picture;
    if (!Sound::sniff(head).isEmpty())
        return MediaKind::sound;
    return MediaKind::none;
}

Expected<QString> MediaSniffer::regular_file(const QString& path)
{
    const QFileInfo link(path);
    const QString target = link.canonicalFilePath();
    // canonicalFilePath() is empty for a missing file and for a dangling link.
    if (target.isEmpty())
        return unexpected(QStringLiteral("no such file"));
    if (!QFileInfo(target).isFile())
        return unexpected(target + QStringLiteral(" is no regular file"));
    return target;
}

Expected<MediaKind> MediaSniffer::kind_of_file(const QString& path)
{
    const Expected<QString> target = regular_file(path);
    if (!target)
        return unexpected(target.error());
    QFile file(*target);
    if (!file.open(QIODevice::ReadOnly))
        return unexpected(file.errorString());
    const QByteArray head = file.read(head_size);
    if (file.error() != QFileDevice::NoError)
        return unexpected(file.errorString());
    return kind(head);
}

} // namespace platform
