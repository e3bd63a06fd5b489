#include "platform/cloud/dropbox_argument.h"

#include <QJsonDocument>
#include <QString>

namespace platform {

QByteArray DropboxArgument::header(const QJsonObject& argument)
{
    // Non-ASCII characters can only stand inside strings of compact JSON, so escaping
    // them wherever they are keeps the JSON the same.
    const QString text = QString::fromUtf8(QJsonDocument(argument).toJson(QJsonDocument::Compact));
    QByteArray header;
    header.reserve(text.size());
    for (const QChar unit : text) {
        if (unit.unicode() < 0x7f) {
            header.append(static_cast<char>(unit.unicode()));
            continue;
        }
        header.append("\\u");
        header.append(QByteArray::number(unit.unicode(), 16).rightJustified(4, '0'));
    }
    return header;
}

} // namespace platform
