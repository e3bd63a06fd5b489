#pragma once

#include "platform/modules/sound.h"
#include "platform/modules/sound_output.h"

#include <QObject>

#include <memory>

namespace platform {

class SoundModule;

// Plays one sound: loop flag, play at once or after a delay, pause, unpause, stop.
// Its state is its own, whatever the audio device does: without an output device (a
// server, a test run) the player still goes through its states, silently, and nothing
// fails or blocks. The output behind it is made at the first play with a device, from the
// audio module, so a player that never plays never loads the audio system.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    enum class State { stopped, waiting, playing, paused };

    explicit SoundPlayer(QObject* parent = nullptr);
    // A player whose output comes from that module.
    SoundPlayer(SoundModule& module, QObject* parent = nullptr);
    ~SoundPlayer() override;

    const std::shared_ptr<Sound>& sound() const { return m_sound; }
    // Stops what plays and holds the new sound (null holds none).
    void set_sound(std::shared_ptr<Sound> sound);

    bool loop() const { return m_loop; }
    void set_loop(bool loop);

    // From 0 (silent) to 1 (full); a value beyond is held to that range. It holds for every
    // sound the player plays from now on, also before it has an output.
    float volume() const { return m_volume; }
    void set_volume(float volume);

    void play();
    // Plays after `seconds` of application time, the engine's frame clock: the delay
    // follows the time scale and is exact under a test's Engine::step.
    void play_delayed(double seconds);
    void pause();
    // Goes on where pause left off, also with what remained of a delay.
    void unpause();
    void stop();

    State state() const { return m_state; }
    // Playing or waiting to play, as a sound that is started counts.
    bool is_playing() const { return m_state == State::playing || m_state == State::waiting; }
    // Application time at which a delayed play starts.

private:
    void on_frame_finished();
    void start_output();
    bool ensure_output();

    std::shared_ptr<Sound> m_sound;
    bool m_loop = false;
    float m_volume = 1;
    State m_state = State::stopped;
    double m_due_time = 0;
    // What remained of a delay when it was paused.
    double m_remaining_delay = 0;
    State m_paused_from = State::stopped;
    bool m_source_loaded = false;
    SoundModule& m_module;
    std::unique_ptr<SoundOutput> m_output;
};

} // namespace platform
