#pragma once

#include "platform/modules/sound_output.h"

#include <QtPlugin>

#include <memory>

namespace platform {

// The entry point of the audio module: whether the system has an audio device, and outputs
// that play on it.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;

    virtual bool has_output_device() const = 0;
    virtual std::unique_ptr<SoundOutput> create_output(SoundOutput::Events events) = 0;
};

} // namespace platform

#define KOLMA_SOUND_BACKEND_IID "co.quelt.kolma.SoundBackend/1"
Q_DECLARE_INTERFACE(platform::SoundBackend, KOLMA_SOUND_BACKEND_IID)
