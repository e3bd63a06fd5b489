/*
 * Finds the audio plugin and loads it on the first request for its backend, keeping the outcome
 * for later calls.
 */
#include "platform/sound_module.h"

#include "platform/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// Beside the program in a build, where the installation puts it otherwise.
QString installed_path()
{
    const QDir programs(QCoreApplication::applicationDirPath());
    const QString beside = programs.filePath(QStringLiteral(KOLMA_SOUND_MODULE));
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(
        programs.filePath(QStringLiteral(KOLMA_INSTALLED_SOUND_MODULE_DIR "/" KOLMA_SOUND_MODULE)));
    // With neither file present, the path beside the program is the one the load error names.
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace

SoundModule::SoundModule(QString path) : m_path(std::move(path)) {}

SoundModule& SoundModule::installed()
{
    // The path is settled here once, and needs the application object to exist already.
    static SoundModule module(installed_path());
    return module;
}

SoundBackend* SoundModule::backend()
{
    if (m_tried)
        return m_backend;
    // Set before loading, so a failure is logged once and later calls just return null.
    m_tried = true;
    m_loader.setFileName(m_path);
    QObject* root = m_loader.instance();
    m_backend = qobject_cast<SoundBackend*>(root);
    if (!m_backend)
        Log::error(QStringLiteral("Cannot load the audio module ") + m_path +
                   QStringLiteral(", so sounds are silent: ") +
                   (root ? QStringLiteral("it offers no sound backend") : m_loader.errorString()));
    return m_backend;
}

} // namespace platform
