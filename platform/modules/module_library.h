#pragma once

#include <QObject>
#include <QPluginLoader>
#include <QString>

namespace platform {

// A module of the program: a library built beside the programs, or installed in the program's
// library folder, that alone links what most runs never need. It is loaded the first time it
// is asked for, so a run that needs none of it maps none of it.
class ModuleLibrary {
public:
    explicit ModuleLibrary(QString path);

    // The module of that file name beside the program in a build, or where the installation
    // puts it.
    static QString installed_path(const QString& file_name);

    const QString& path() const { return m_path; }
    // The module's root object, loaded at the first call; null when it cannot be loaded.
    QObject* instance();
    // Why the module could not be loaded.
    QString error() const { return m_loader.errorString(); }

private:
    QString m_path;
    QPluginLoader m_loader;
    bool m_tried = false;
    QObject* m_instance = nullptr;
};

} // namespace platform
