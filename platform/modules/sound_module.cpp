/*
 * Loads the audio plugin at most once and keeps its backend for later calls. State is kept without
 * a lock, so calls must not overlap between threads.
 */
#include "platform/modules/sound_module.h"

#include "platform/engine/log.h"

namespace platform {

SoundModule::SoundModule(QString path) : m_library(std::move(path)) {}

SoundModule& SoundModule::installed()
{
    static SoundModule module(ModuleLibrary::installed_path(QStringLiteral(KOLMA_SOUND_MODULE)));
    return module;
}

SoundBackend* SoundModule::backend()
{
    // The flag, not the pointer, is tested, so a failed load is neither repeated nor logged again.
    if (m_tried)
        return m_backend;
    m_tried = true;
    QObject* root = m_library.instance();
    m_backend = qobject_cast<SoundBackend*>(root);
    if (!m_backend)
        Log::error(QStringLiteral("Cannot load the audio module ") + path() +
                   QStringLiteral(", so sounds are silent: ") +
                   (root ? QStringLiteral("it offers no sound backend") : m_library.error()));
    return m_backend;
}

} // namespace platform
