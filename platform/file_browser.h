#pragma once

#include <QList>
#include <QString>

namespace platform {

// The file-browser dialog package: its quick links, the folders it offers at one touch.
class FileBrowser {
public:
    struct QuickLink {
        QString name;
        QString path;
        QString icon;
    };

    static void add_quick_link(const QString& name, const QString& path, const QString& icon = {});
    static QList<QuickLink> quick_links();
    static void clear_quick_links();
};

} // namespace platform
