#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// What plays one sound's bytes on the audio device. Made by the audio module, the one part of
// the program that links the media libraries; everything it tells comes on the main thread.
class SoundOutput {
public:
    // What the output tells its owner.
    struct Events {
        // The sound played to its end (a looping one never ends).
        std::function<void()> ended;
        // The device or the decoder refused the sound; the message says why.
        std::function<void(const QString& message)> failed;
    };

    virtual ~SoundOutput() = default;

    // The bytes to play, with the address they came from, which also tells the decoder the
    // kind of file. The output keeps a shared copy for as long as it plays them.
    virtual void set_source(const QByteArray& body, const QUrl& address) = 0;
    virtual void set_loop(bool loop) = 0;
    // From 0 (silent) to 1 (full), as the device plays it.
    virtual void set_volume(float volume) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Back to the beginning of the sound, playing or not.
    virtual void rewind() = 0;
};

} // namespace platform
