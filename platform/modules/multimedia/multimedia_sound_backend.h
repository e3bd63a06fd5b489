#pragma once

#include "platform/modules/sound_backend.h"

#include <QObject>

namespace platform {

// The audio module's backend on Qt Multimedia.
class MultimediaSoundBackend : public QObject, public SoundBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KOLMA_SOUND_BACKEND_IID)
    Q_INTERFACES(platform::SoundBackend)
public:
    bool has_output_device() const override;
    std::unique_ptr<SoundOutput> create_output(SoundOutput::Events events) override;
};

} // namespace platform
