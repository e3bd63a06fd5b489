#pragma once

#include <QLocale>
#include <QString>

namespace Quelt {

// Numbers written for people, read as the serialized format reads its items but with the
// separators and signs of the device's number format, falling back to a given value when the
// text is none or denotes no number of the type. White space around the number is allowed;
// integers take no group separators.
class Valores {
public:
    static qint32 IntTexto(const QString& valor, qint32 omision, const QLocale& formato = QLocale::system());
    static qint64 LongTexto(const QString& valor, qint64 omision, const QLocale& formato = QLocale::system());
    static float FloatTexto(const QString& valor, float omision, const QLocale& formato = QLocale::system());
    static double DoubleTexto(const QString& valor, double omision,
                              const QLocale& formato = QLocale::system());
};

} // namespace Quelt
