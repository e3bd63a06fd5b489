/*
 * Asks Qt for the audio outputs anew at each call, and makes every sound output a separate player,
 * owned by the caller.
 */
#include "platform/modules/multimedia/multimedia_sound_backend.h"

#include "platform/modules/multimedia/multimedia_sound_output.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace platform {

bool MultimediaSoundBackend::has_output_device() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

std::unique_ptr<SoundOutput> MultimediaSoundBackend::create_output(SoundOutput::Events events)
{
    return std::make_unique<MultimediaSoundOutput>(std::move(events));
}

} // namespace platform
