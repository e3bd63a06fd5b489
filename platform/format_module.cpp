/*
 * Loads the formats module on the first request and keeps the outcome, a backend or an error text,
 * under a mutex; a failed load is not tried again.
 */
#include "platform/format_module.h"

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
    if (m_tried)
        return m_backend;
    m_tried = true;
    QObject* root = m_library.instance();
    m_backend = qobject_cast<FormatBackend*>(root);
    if (!m_backend)
        m_error = QStringLiteral("The formats module ") + m_library.path() +
                  QStringLiteral(" cannot be loaded: ") +
                  (root ? QStringLiteral("it offers no format backend") : m_library.error());
    return m_backend;
}

QString FormatModule::error()
{
    // Makes sure a load was tried, and runs before the lock because backend() takes the same
    // mutex.
    backend();
    const QMutexLocker lock(&m_mutex);
    return m_error;
}

} // namespace platform
