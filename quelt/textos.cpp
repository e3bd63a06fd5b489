/*
 * Formats numbers, durations, versions and year ranges as text, and hashes text. The overloads
 * without a locale or date pass on the system's locale or today's date, so the others depend on
 * their arguments alone.
 */
#include "quelt/textos.h"

#include <QCryptographicHash>

namespace Quelt {

namespace {

// Number texts always group their digits, even in a culture that would leave groups out by
// default (the C culture does).
QLocale ConSeparadores(QLocale cultura)
{
    // The option stands for leaving separators out, so clearing its bit turns them on and keeps
    // the other options: 1234567 in the C locale gives 1,234,567.
    cultura.setNumberOptions(cultura.numberOptions() & ~QLocale::OmitGroupSeparator);
    return cultura;
}

} // namespace

QString Textos::TextoNumero(qint64 valor)
{
    return TextoNumero(valor, QLocale::system());
}

QString Textos::TextoNumero(qint64 valor, const QLocale& cultura)
{
    return ConSeparadores(cultura).toString(valor);
}

QString Textos::TextoTiempoMinutos(double segundos)
{
    return TextoTiempoMinutos(segundos, QLocale::system());
}

QString Textos::TextoTiempoMinutos(double segundos, const QLocale& cultura)
{
    // Decimal minutes, not minutes and seconds: 90 seconds give 1.50 in the C locale.
    return ConSeparadores(cultura).toString(segundos / 60.0, 'f', 2);
}

QString Textos::TextoVersion(int version)
{
    // The remainder is not padded: 3045 gives 3.45 and 1002 gives 1.2.
    return QString::number(version / 1000) + u'.' + QString::number(version % 1000);
}

QString Textos::TextoRangoAnnos(int anno)
{
    return TextoRangoAnnos(anno, QDate::currentDate());
}

QString Textos::TextoRangoAnnos(int anno, const QDate& hoy)
{
    const int annoActual = hoy.year();
    // With hoy in 2020, 2018 gives 2018-2020, while 2020 or a later year stands alone.
    if (annoActual > anno)
        return QString::number(anno) + u'-' + QString::number(annoActual);
    return QString::number(anno);
}

QString Textos::MD5(const QString& texto)
{
    // The hash covers the UTF-8 bytes and comes out as 32 lowercase hexadecimal digits.
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace Quelt
