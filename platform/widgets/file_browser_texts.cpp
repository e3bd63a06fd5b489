#include "platform/widgets/file_browser_texts.h"

#include "platform/screens/localization.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <cstring>

namespace platform {

namespace {

struct Row {
    const char* context;
    const char* source;
    const char* key;
};

// The toolkit's texts as it asks for them, by the context that asks; accessible names
// and descriptions share the row of the control they name.
constexpr Row rows[] = {
    {"QFileDialog", "Look in:", "BrowserLookIn"},
    {"QFileDialog", "File &name:", "BrowserFileName"},
    {"QFileDialog", "Files of type:", "BrowserFileType"},
    {"QFileDialog", "Back", "BrowserBack"},
    {"QFileDialog", "Go back", "BrowserBack"},
    {"QFileDialog", "Forward", "BrowserForward"},
    {"QFileDialog", "Go forward", "BrowserForward"},
    {"QFileDialog", "Parent Directory", "BrowserParentFolder"},
    {"QFileDialog", "Go to the parent directory", "BrowserParentFolder"},
    {"QFileDialog", "Create New Folder", "BrowserNewFolder"},
    {"QFileDialog", "Create a New Folder", "BrowserNewFolder"},
    {"QFileDialog", "&New Folder", "BrowserNewFolder"},
    {"QFileDialog", "New Folder", "BrowserNewFolder"},
    {"QFileDialog", "List View", "BrowserListView"},
    {"QFileDialog", "Change to list view mode", "BrowserListView"},
    {"QFileDialog", "Detail View", "BrowserDetailView"},
    {"QFileDialog", "Change to detail view mode", "BrowserDetailView"},
    {"QFileDialog", "Sidebar", "BrowserPlaces"},
    {"QFileDialog", "List of places and bookmarks", "BrowserPlaces"},
    {"QFileDialog", "Files", "BrowserFiles"},
    {"QFileDialog", "Recent Places", "BrowserRecentPlaces"},
    {"QFileDialog", "Remove", "BrowserRemove"},
    {"QFileDialog", "&Rename", "BrowserRename"},
    {"QFileDialog", "&Delete", "Delete"},
    {"QFileDialog", "Delete", "Delete"},
    {"QFileDialog", "Show &hidden files", "BrowserShowHidden"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "BrowserReplace"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "BrowserFileNotFound"},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "BrowserFolderNotFound"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "BrowserDeleteConfirm"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?", "BrowserWriteProtected"},
    {"QFileDialog", "Could not delete directory.", "BrowserCannotDeleteFolder"},
    {"QFileSystemModel", "Name", "BrowserName"},
    {"QFileSystemModel", "Size", "BrowserSize"},
    {"QFileSystemModel", "Type", "BrowserType"},
    {"QFileSystemModel", "Date Modified", "BrowserDateModified"},
    {"QFileSystemModel", "Computer", "BrowserComputer"},
    {"QFileSystemModel", "My Computer", "BrowserComputer"},
    {"QAbstractFileIconProvider", "Folder", "BrowserFolder"},
    {"QAbstractFileIconProvider", "File", "BrowserFile"},
    {"QPlatformTheme", "Cancel", "Cancel"},
    {"QPlatformTheme", "&Yes", "BrowserYes"},
    {"QPlatformTheme", "&No", "BrowserNo"},
};

const Row* row_of(const char* context, const char* source)
{
    for (const Row& row : rows)
        if (std::strcmp(row.context, context) == 0 && std::strcmp(row.source, source) == 0)
            return &row;
    return nullptr;
}

} // namespace

void FileBrowserTexts::install()
{
    static FileBrowserTexts* installed = nullptr;
    if (installed)
        return;
    installed = new FileBrowserTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
    // The toolkit's dialogs retranslate themselves on the change this announces, which would
    // put their own texts back over those given to a dialog made before it arrives. The
    // application hands it on to its windows as a change of their own.
    for (int step = 0; step < 2; ++step)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

QString FileBrowserTexts::translate(const char* context, const char* source_text, const char*, int) const
{
    // The sheet belongs to the interface thread; the toolkit's workers keep their own texts.
    if (!context || !source_text || QThread::currentThread() != thread())
        return {};
    const Row* row = row_of(context, source_text);
    const Localization& localization = Localization::instance();
    if (!row || !localization.has_key(QString::fromLatin1(row->key)))
        return {};
    return localization.text(QString::fromLatin1(row->key));
}

} // namespace platform
