#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace Quelt {

// Number, version and year-range texts, and the checksum text of the system.
class Textos {
public:
    // The number with group separators and no decimals, in the device's number culture
    // (1,234,567 under English).
    static QString TextoNumero(qint64 valor);
    static QString TextoNumero(qint64 valor, const QLocale& cultura);

    // Seconds as minutes with group separators and exactly two decimals (150 gives 2.50).
    static QString TextoTiempoMinutos(double segundos);
    static QString TextoTiempoMinutos(double segundos, const QLocale& cultura);

    // Thousands, ".", and the rest, both plain: 1005 gives 1.5 and 1050 gives 1.50.
    static QString TextoVersion(int version);

    // The year, or the range from it to the current year when that is later (2016-2024).
    static QString TextoRangoAnnos(int anno);
    static QString TextoRangoAnnos(int anno, const QDate& hoy);

    // Lower-case hexadecimal MD5 of the UTF-8 bytes of the text.
    static QString MD5(const QString& texto);
};

} // namespace Quelt
