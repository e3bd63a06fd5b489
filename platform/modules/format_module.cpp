/*
 * Hands out the format backend of one shared plugin. A mutex guards each use of the library,
 * because ModuleLibrary records its one load attempt without a lock of its own.
 */
#include "platform/modules/format_module.h"

namespace platform {

FormatModule::FormatModule(QString path) : m_library(std::move(path)) {}

FormatModule& FormatModule::installed()
{
    static FormatModule module(ModuleLibrary::installed_path(QStringLiteral(KOLMA_FORMAT_MODULE)));
    return module;
}

FormatBackend* FormatModule::backend()
{
    const QMutexLocker lock(&m_mutex);
    return qobject_cast<FormatBackend*>(m_library.instance());
}

QString FormatModule::error()
{
    const QMutexLocker lock(&m_mutex);
    QObject* root = m_library.instance();
    if (qobject_cast<FormatBackend*>(root))
        return {};
    // A root without the interface means the library did load, so the loader's own error would not
    // explain it.
    return QStringLiteral("The formats module ") + m_library.path() + QStringLiteral(" cannot be loaded: ") +
           (root ? QStringLiteral("it offers no format backend") : m_library.error());
}

} // namespace platform
