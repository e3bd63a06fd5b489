/*
 * Keeps the quick links in one list for the whole process, in the order added and with duplicates
 * kept; readers get a copy.
 */
#include "platform/file_browser.h"

namespace platform {

namespace {

QList<FileBrowser::QuickLink>& links()
{
    static QList<FileBrowser::QuickLink> quick_links;
    return quick_links;
}

} // namespace

void FileBrowser::add_quick_link(const QString& name, const QString& path, const QString& icon)
{
    links().append({name, path, icon});
}

QList<FileBrowser::QuickLink> FileBrowser::quick_links()
{
    return links();
}

void FileBrowser::clear_quick_links()
{
    links().clear();
}

} // namespace platform
