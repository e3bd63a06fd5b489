/*
 * Answers the Type column from three texts looked up once at construction, so type() only picks or
 * fills a stored text.
 */
#include "platform/widgets/file_browser_types.h"

#include "platform/screens/localization.h"

#include <QFileInfo>

namespace platform {

namespace {

QString text(const char* key)
{
    return Localization::instance().text(QString::fromLatin1(key));
}

} // namespace

FileBrowserTypes::FileBrowserTypes()
    : m_folder(text("BrowserFolder")), m_file_of_type(text("BrowserFileOfType")), m_file(text("BrowserFile"))
{
}

QString FileBrowserTypes::type(const QFileInfo& info) const
{
    if (info.isDir())
        return m_folder;
    const QString extension = info.suffix();
    // "a.tar.gz" has the suffix "gz", so GZ fills the text.
    return extension.isEmpty() ? m_file : m_file_of_type.arg(extension.toUpper());
}

} // namespace platform
