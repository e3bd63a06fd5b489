/*
 * Recognises audio data by its leading bytes and makes a Sound only from data it recognises.
 * from_body is the way in: it runs sniff, gives null for an unknown container, and otherwise keeps
 * the body, address and media type together.
 */
#include "platform/modules/sound.h"

namespace platform {

namespace {

bool starts_with_at(const QByteArray& body, qsizetype offset, const char* signature)
{
    // QByteArray::mid cuts the range at the end of the data, so a body that is too short simply
    // compares unequal.
    return body.mid(offset, qsizetype(qstrlen(signature))) == signature;
}

// An MPEG audio frame header: eleven set sync bits, then a version, layer and bit-rate
// index that are not reserved. ADTS (raw AAC) shares the sync and has layer 0.
bool is_mpeg_frame(const QByteArray& body)
{
    if (body.size() < 4)
        return false;
    const auto first = static_cast<unsigned char>(body[0]);
    const auto second = static_cast<unsigned char>(body[1]);
    const auto third = static_cast<unsigned char>(body[2]);
    if (first != 0xFF || (second & 0xE0) != 0xE0)
        return false;
    const int version = (second >> 3) & 0x3;
    const int layer = (second >> 1) & 0x3;
    // The mask keeps the upper four sync bits and the layer: 0xF1 gives 0xF0 and passes as ADTS,
    // while 0xE1 gives 0xE0 and fails.
    if (layer == 0)
        return (second & 0xF6) == 0xF0;
    const int bitrate_index = third >> 4;
    const int rate_index = (third >> 2) & 0x3;
    // For the bytes FF FB 90 the version is 3, the layer 1, the bit-rate index 9 and the rate
    // index 0, so the header is accepted.
    return version != 1 && bitrate_index != 0xF && rate_index != 0x3;
}

} // namespace

Sound::Sound(QByteArray body, QUrl address, QString media_type)
    : m_body(std::move(body)), m_address(std::move(address)), m_media_type(std::move(media_type))
{
}

QString Sound::sniff(const QByteArray& body)
{
    if (starts_with_at(body, 0, "RIFF") && starts_with_at(body, 8, "WAVE"))
        return QStringLiteral("audio/wav");
    if (starts_with_at(body, 0, "OggS"))
        return QStringLiteral("audio/ogg");
    if (starts_with_at(body, 0, "ID3") || is_mpeg_frame(body))
        return QStringLiteral("audio/mpeg");
    if (starts_with_at(body, 0, "fLaC"))
        return QStringLiteral("audio/flac");
    if (starts_with_at(body, 4, "ftyp"))
        return QStringLiteral("audio/mp4");
    if (starts_with_at(body, 0, "FORM") &&
        (starts_with_at(body, 8, "AIFF") || starts_with_at(body, 8, "AIFC")))
        return QStringLiteral("audio/aiff");
    return {};
}

std::shared_ptr<Sound> Sound::from_body(const QByteArray& body, const QUrl& address)
{
    QString media_type = sniff(body);
    if (media_type.isEmpty())
        return nullptr;
    return std::shared_ptr<Sound>(new Sound(body, address, std::move(media_type)));
}

} // namespace platform
