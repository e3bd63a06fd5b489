/*
 * Plays one sound through a QMediaPlayer, passing its errors and its end on to the owner's
 * callbacks, either of which may be unset. The player, audio output and buffers are children of
 * this object and go with it.
 */
#include "platform/modules/multimedia/multimedia_sound_output.h"

#include <QBuffer>

namespace platform {

MultimediaSoundOutput::MultimediaSoundOutput(Events events) : m_events(std::move(events))
{
    m_player->setAudioOutput(m_audio);
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& message) {
                if (m_events.failed)
                    m_events.failed(message);
            });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && m_events.ended)
            m_events.ended();
    });
}

void MultimediaSoundOutput::set_source(const QByteArray& body, const QUrl& address)
{
    // The player reads from a buffer of its own; the bytes are shared, not copied.
    auto* buffer = new QBuffer(this);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    // The player moves to the new buffer before the old one is let go, since it may read from the
    // old one until then; deleteLater puts the deletion off to the event loop.
    m_player->setSourceDevice(buffer, address);
    if (m_buffer)
        m_buffer->deleteLater();
    m_buffer = buffer;
}

void MultimediaSoundOutput::set_loop(bool loop)
{
    m_player->setLoops(loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void MultimediaSoundOutput::set_volume(float volume)
{
    m_audio->setVolume(volume);
}

void MultimediaSoundOutput::play()
{
    m_player->play();
}

void MultimediaSoundOutput::pause()
{
    m_player->pause();
}

void MultimediaSoundOutput::stop()
{
    m_player->stop();
}

void MultimediaSoundOutput::rewind()
{
    // Only the position changes, so a playing sound goes on from the start.
    m_player->setPosition(0);
}

} // namespace platform
