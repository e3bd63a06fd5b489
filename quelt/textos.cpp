#include "quelt/textos.h"

#include <QCryptographicHash>

namespace Quelt {

QString Textos::MD5(const QString& texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace Quelt
