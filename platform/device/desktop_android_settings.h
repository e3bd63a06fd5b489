#pragma once

#include <QString>

namespace platform {

// Where the desktop stands in for the Android services: the program that composes a
// mail (the configuration's "comandoCorreo"), and the folders that take the pictures
// and videos added to the gallery (the user's own when empty).
struct DesktopAndroidSettings {
    QString mail_command = QStringLiteral("xdg-email");
    QString pictures_folder;
    QString videos_folder;
};

} // namespace platform
