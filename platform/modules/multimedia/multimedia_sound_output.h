#pragma once

#include "platform/modules/sound_output.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>

class QBuffer;

namespace platform {

// A media player with its audio output, playing bytes from a buffer of its own.
class MultimediaSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    explicit MultimediaSoundOutput(Events events);

    void set_source(const QByteArray& body, const QUrl& address) override;
    void set_loop(bool loop) override;
    void set_volume(float volume) override;
    void play() override;
    void pause() override;
    void stop() override;
    void rewind() override;

private:
    Events m_events;
    QMediaPlayer* m_player = new QMediaPlayer(this);
    QAudioOutput* m_audio = new QAudioOutput(this);
    QPointer<QBuffer> m_buffer;
};

} // namespace platform
