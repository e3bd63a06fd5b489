#include "platform/device/sound_player.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/modules/sound_module.h"

#include <algorithm>

namespace platform {

namespace {

// Application time is a sum of frame times; the slack keeps a delay of 0.3 s from
// slipping a frame when three steps of 0.1 s add up to 0.29999.
constexpr double time_tolerance = 1e-9;

// Without an output device some media back ends stall the thread on every state change
// and others crash on the first buffer, so without one no output is made at all
// and sounds stay silent; the player's own states go on all the same.
bool has_audio_output(const SoundBackend& backend)
{
    if (backend.has_output_device())
        return true;
    static bool told = false;
    if (!told)
        Log::info(QStringLiteral("No audio output device: sounds are silent"));
    told = true;
    return false;
}

} // namespace

SoundPlayer::SoundPlayer(QObject* parent) : SoundPlayer(SoundModule::installed(), parent) {}

SoundPlayer::SoundPlayer(SoundModule& module, QObject* parent) : QObject(parent), m_module(module)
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
    if (m_output)
        m_output->set_loop(m_loop);
}

void SoundPlayer::set_volume(float volume)
{
    // Not-a-number is silence rather than a level the device cannot take.
    m_volume = volume > 0 ? std::min(volume, 1.0F) : 0.0F;
    if (m_output)
        m_output->set_volume(m_volume);
}

void SoundPlayer::play()
{
    // Playing again starts the sound from its beginning.
    if (m_output && m_state != State::stopped)
        m_output->rewind();
    m_state = State::playing;
    start_output();
}

void SoundPlayer::play_delayed(double seconds)
{
    if (!(seconds > 0)) {
        play();
        return;
    }
    if (m_output)
        m_output->stop();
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
    if (m_output)
        m_output->pause();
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
    if (m_output)
        m_output->stop();
}

void SoundPlayer::on_frame_finished()
{
    if (m_state == State::waiting && Engine::instance().time() + time_tolerance >= m_due_time)
        play();
}

void SoundPlayer::start_output()
{
    if (!m_sound || !ensure_output())
        return;
    if (!m_source_loaded) {
        m_output->set_source(m_sound->body(), m_sound->address());
        m_source_loaded = true;
    }
    m_output->play();
}

bool SoundPlayer::ensure_output()
{
    if (m_output)
        return true;
    SoundBackend* backend = m_module.backend();
    if (!backend || !has_audio_output(*backend))
        return false;
    // Without an audio device, or with a body the decoder rejects, the sound is silent;
    // that is worth a line in the log and nothing more.
    SoundOutput::Events events;
    events.failed = [this](const QString& message) {
        Log::info(QStringLiteral("Cannot play sound ") +
                  (m_sound ? m_sound->address().toString() : QString()) + QStringLiteral(": ") + message);
    };
    events.ended = [this] {
        if (m_state == State::playing && !m_loop)
            m_state = State::stopped;
    };
    m_output = backend->create_output(std::move(events));
    m_output->set_loop(m_loop);
    m_output->set_volume(m_volume);
    return true;
}

} // namespace platform
