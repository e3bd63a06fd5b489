#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace platform {

// The file-browser dialog package: a file dialog drawn inside the window, never a native
// one, so that it works on touch screens and headless; and its quick links, the folders it
// offers at one touch.
class FileBrowser {
public:
    struct QuickLink {
        QString name;
        QString path;
        QString icon;
    };

    enum class Mode { load, save };

    // One request: a single file, never a folder, with one named filter and no filter for all files.
    struct Request {
        Mode mode = Mode::load;
        QString filter_name;
        // With their dots: ".kolma".
        QStringList extensions;
        // Media types instead of extensions, as the gallery picker asks: "image/*".
        QStringList media_types;
        QString folder;
        QString title;
        QString submit_text;
        // The chosen paths; the dialog has hidden itself before this runs.
        std::function<void(const QStringList&)> on_success;
    };

    static void add_quick_link(const QString& name, const QString& path, const QString& icon = {});
    static QList<QuickLink> quick_links();
    static void clear_quick_links();

    // Shows the dialog over host, filling it, in place of one shown before.
    static void show(QWidget& host, Request request);
    static bool is_open();
    // Hides the dialog without telling anyone.
    static void hide();
    // The dialog on screen, for whoever looks at what it offers (tests).
    static QFileDialog* dialog();
    // The title shown above the dialog.
    static QString title();
};

} // namespace platform
