#pragma once

#include <QFileIconProvider>
#include <QString>

namespace platform {

// What the file-browser dialog's Type column says of an entry, in the current language of
// the localisation package as it was when the dialog opened: a folder, or a file by its
// extension. The toolkit asks from a worker thread, so the texts are fixed when made.
class FileBrowserTypes : public QFileIconProvider {
public:
    FileBrowserTypes();

    QString type(const QFileInfo& info) const override;

private:
    const QString m_folder;
    // With %1 for the extension.
    const QString m_file_of_type;
    const QString m_file;
};

} // namespace platform
