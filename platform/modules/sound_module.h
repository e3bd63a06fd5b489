#pragma once

#include "platform/modules/module_library.h"
#include "platform/modules/sound_backend.h"

#include <QString>

namespace platform {

// The audio module, a separate library that alone links the media libraries and their
// decoders, loaded the first time its backend is asked for: a run that plays no sound never
// maps them. When the module cannot be loaded the log says so once and sounds stay silent.
class SoundModule {
public:
    explicit SoundModule(QString path);

    // The module beside the programs, or where the installation puts it.
    static SoundModule& installed();

    const QString& path() const { return m_library.path(); }
    // The module's backend, loaded at the first call; null when the module cannot be loaded.
    SoundBackend* backend();

private:
    ModuleLibrary m_library;
    bool m_tried = false;
    SoundBackend* m_backend = nullptr;
};

} // namespace platform
