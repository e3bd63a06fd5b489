#include "platform/sound_player.h"

#include "platform/engine.h"
#include "platform/log.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QBuffer>
#include <QMediaDevices>
#include <QMediaPlayer>

namespace platform {

namespace {

// Application time is a sum of frame times; the slack keeps a delay of 0.3 s from
// slipping a frame when three steps of 0.1 s add up to 0.29999.
constexpr double time_tolerance = 1e-9;

// Without an output device some media back ends stall the thread on every state change
// and others crash on the first buffer, so without one no media player is made at all
// and sounds stay silent; the player's own states go on all the same.
bool has_audio_output()
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        return true;
    static bool told = false;
    if (!told)
        Log::info(QStringLiteral("No audio output device: sounds are silent"));
    told = true;
    return false;
}

} // namespace

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent)
{
    connect(&Engine::instance(), &Engine::frame_finished, this, &SoundPlayer::on_frame_finished);
}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::set_sound(std::shared_ptr<Sound> sound)
{
    stop();
    m_sound = std::move(sound);
    m_source_loaded = false;
}

void SoundPlayer::set_loop(bool loop)
{
    m_loop = loop;
    if (m_media_player)
        m_media_player->setLoops(m_loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void SoundPlayer::play()
{
    // Playing again starts the sound from its beginning.
    if (m_media_player && m_state != State::stopped)
        m_media_player->setPosition(0);
    m_state = State::playing;
    start_output();
}

void SoundPlayer::play_delayed(double seconds)
{
    if (!(seconds > 0)) {
        play();
        return;
    }
    if (m_media_player)
        m_media_player->stop();
    m_state = State::waiting;
    m_due_time = Engine::instance().time() + seconds;
}

void SoundPlayer::pause()
{
    if (m_state == State::waiting) {
        m_remaining_delay = m_due_time - Engine::instance().time();
    } else if (m_state != State::playing) {
        return;
    }
    m_paused_from = m_state;
    m_state = State::paused;
    if (m_media_player)
        m_media_player->pause();
}

void SoundPlayer::unpause()
{
    if (m_state != State::paused)
        return;
    if (m_paused_from == State::waiting) {
        m_state = State::waiting;
        m_due_time = Engine::instance().time() + m_remaining_delay;
        return;
    }
    m_state = State::playing;
    start_output();
}

void SoundPlayer::stop()
{
    m_state = State::stopped;
    if (m_media_player)
        m_media_player->stop();
}

void SoundPlayer::on_frame_finished()
{
    if (m_state == State::waiting && Engine::instance().time() + time_tolerance >= m_due_time)
        play();
}

void SoundPlayer::start_output()
{
    if (!m_sound || (!m_media_player && !has_audio_output()))
        return;
    ensure_media_player();
    if (!m_source_loaded)
        load_source();
    m_media_player->play();
}

void SoundPlayer::ensure_media_player()
{
    if (m_media_player)
        return;
    m_media_player = new QMediaPlayer(this);
    m_audio_output = new QAudioOutput(this);
    m_media_player->setAudioOutput(m_audio_output);
    m_media_player->setLoops(m_loop ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    // Without an audio device, or with a body the decoder rejects, the sound is silent;
    // that is worth a line in the log and nothing more.
    connect(m_media_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& message) {
                Log::info(QStringLiteral("Cannot play sound ") +
                          (m_sound ? m_sound->address().toString() : QString()) + QStringLiteral(": ") +
                          message);
            });
    connect(m_media_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia && m_state == State::playing && !m_loop)
                    m_state = State::stopped;
            });
}

void SoundPlayer::load_source()
{
    // The player reads the bytes from a buffer of its own; the sound keeps its bytes
    // (shared, not copied) for any other player.
    auto* buffer = new QBuffer(this);
    buffer->setData(m_sound->body());
    buffer->open(QIODevice::ReadOnly);
    m_media_player->setSourceDevice(buffer, m_sound->address());
    if (m_buffer)
        m_buffer->deleteLater();
    m_buffer = buffer;
    m_source_loaded = true;
}

} // namespace platform
