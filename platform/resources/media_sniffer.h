#pragma once

#include "platform/engine/expected.h"

#include <QByteArray>
#include <QString>

namespace platform {

// What a file's bytes hold for the player: a picture the image readers decode, a sound the
// sound players stream, or neither.
enum class MediaKind { none, picture, sound };

// Tells media by its first bytes, never by a file name, so that a text named x.png is no
// picture and a picture named x.txt is one.
class MediaSniffer {
public:
    // Enough for every signature the image readers and the sound containers look at.
    static constexpr qsizetype head_size = 4096;

    // The kind the first bytes of body tell.
    static MediaKind kind(const QByteArray& body);
    // The kind of the regular file that path leads to once its symbolic links are resolved.
    // A path that leads to no regular file (a folder, a device, a pipe) or cannot be read
    // gives the reason.
    static Expected<MediaKind> kind_of_file(const QString& path);
    // The regular file that path leads to once its symbolic links are resolved, or why there is
    // none: reading a device or a pipe would never end.
    static Expected<QString> regular_file(const QString& path);
};

} // namespace platform
