#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform {

// A sound to be streamed by a sound player: the encoded bytes of an audio file, decoded
// as they play. Made only from bytes whose container is a known audio format, since
// decoding itself happens later, inside the player.
class Sound {
public:
    // The sound held by body, or null when the bytes are not of a known audio
    // container (WAVE, Ogg, MPEG audio, FLAC, MPEG-4 audio, AIFF).
    static std::shared_ptr<Sound> from_body(const QByteArray& body, const QUrl& address = {});

    const QByteArray& body() const { return m_body; }
    // Where the bytes came from; it also tells the decoder the kind of file.
    const QUrl& address() const { return m_address; }
    // The media type that the container's signature tells ("audio/wav", ...).
    const QString& media_type() const { return m_media_type; }

    // The media type of an audio container recognised by its first bytes, or empty.
    static QString sniff(const QByteArray& body);

private:
    Sound(QByteArray body, QUrl address, QString media_type);

    QByteArray m_body;
    QUrl m_address;
    QString m_media_type;
};

} // namespace platform
