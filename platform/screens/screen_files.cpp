/*
 * Keeps the process-wide folder in a function-local static, made on first use, and joins folder
 * and name with a slash: with no folder at all, main.ui becomes :/screens/main.ui.
 */
#include "platform/screens/screen_files.h"

namespace platform {

namespace {

QString& process_folder()
{
    static QString folder;
    return folder;
}

} // namespace

void ScreenFiles::set_folder(const QString& folder)
{
    process_folder() = folder;
}

const QString& ScreenFiles::folder()
{
    return process_folder();
}

QString ScreenFiles::path(const QString& name, const QString& folder)
{
    const QString& chosen = folder.isEmpty() ? process_folder() : folder;
    return (chosen.isEmpty() ? QStringLiteral(":/screens") : chosen) + QLatin1Char('/') + name;
}

} // namespace platform
