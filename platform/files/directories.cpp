/*
 * Looks up the standard folders anew on each call. The data and cache folders are made before
 * their path is returned; the documents, pictures, music and movies paths come back as they are,
 * whether or not the folder exists.
 */
#include "platform/files/directories.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {

QString& data_override()
{
    static QString folder;
    return folder;
}

QString made(const QString& folder)
{
    // QStandardPaths gives an empty path when it can determine no location, and then there is
    // nothing to make.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

QString location(QStandardPaths::StandardLocation kind)
{
    return QStandardPaths::writableLocation(kind);
}

} // namespace

QString Directories::data()
{
    const QString& chosen = data_override();
    return made(chosen.isEmpty() ? location(QStandardPaths::AppDataLocation) : chosen);
}

void Directories::set_data(const QString& folder)
{
    data_override() = folder;
}

QString Directories::cache()
{
    return made(location(QStandardPaths::CacheLocation));
}

QString Directories::documents()
{
    return location(QStandardPaths::DocumentsLocation);
}

QString Directories::pictures()
{
    return location(QStandardPaths::PicturesLocation);
}

QString Directories::music()
{
    return location(QStandardPaths::MusicLocation);
}

QString Directories::movies()
{
    return location(QStandardPaths::MoviesLocation);
}

} // namespace platform
