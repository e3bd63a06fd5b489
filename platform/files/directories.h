#pragma once

#include <QString>

namespace platform {

// The folders the system reads and writes. The data folder can be set from outside
// (tests, or a portable installation); the others follow the user's desktop.
class Directories {
public:
    // The application's private data folder, made when missing.
    static QString data();
    // Empty restores the platform's own folder.
    static void set_data(const QString& folder);
    static QString cache();
    static QString documents();
    static QString pictures();
    static QString music();
    static QString movies();
};

} // namespace platform
