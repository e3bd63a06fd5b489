#pragma once

#include "platform/modules/format_backend.h"
#include "platform/modules/module_library.h"

#include <QMutex>
#include <QString>

namespace platform {

// The formats module: zip archives and the cipher of novel files, through libraries (libzip,
// OpenSSL) that a start without a file to open never maps. Loaded the first time a reader,
// writer or cipher asks, from any thread.
class FormatModule {
public:
    explicit FormatModule(QString path);

    // The module beside the programs, or where the installation puts it.
    static FormatModule& installed();

    // The module's backend, loaded at the first call; null when the module cannot be loaded.
    FormatBackend* backend();
    // Why there is no backend, as one sentence for an error.
    QString error();

private:
    QMutex m_mutex;
    // Loads once and keeps what it loaded; the backend and the error are read off it.
    ModuleLibrary m_library;
};

} // namespace platform
