#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace platform {

// The Dropbox-API-Arg header of a content request. The header is JSON like any other
// argument, but HTTP headers carry only ASCII, so every character from U+007F up is
// written as \uXXXX, those outside the basic plane as their surrogate pair.
class DropboxArgument {
public:
    static QByteArray header(const QJsonObject& argument);
};

} // namespace platform
