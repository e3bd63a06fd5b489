#include "platform/modules/module_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// The folder of the running program; a program without an application object (a fuzzer, a
// tool) asks the system.
QString program_folder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

} // namespace

ModuleLibrary::ModuleLibrary(QString path) : m_path(std::move(path)) {}

QString ModuleLibrary::installed_path(const QString& file_name)
{
    const QDir programs(program_folder());
    const QString beside = programs.filePath(file_name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed =
        QDir::cleanPath(programs.filePath(QStringLiteral(KOLMA_INSTALLED_MODULE_DIR "/") + file_name));
    return QFileInfo::exists(installed) ? installed : beside;
}

QObject* ModuleLibrary::instance()
{
    if (m_tried)
        return m_instance;
    m_tried = true;
    m_loader.setFileName(m_path);
    m_instance = m_loader.instance();
    return m_instance;
}

} // namespace platform
