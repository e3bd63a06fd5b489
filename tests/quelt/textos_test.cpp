/*
 * Pins the texts that Textos produces for versions, year ranges, grouped numbers, minutes and MD5
 * digests. Where a date or a QLocale can be passed in, fixed values give the expected text. The
 * calls that pass neither depend on the process's clock or culture, so their tests first call
 * in_fixed_environment with TZ or LC_ALL and make their checks only when it returns true.
 */
#include "quelt/textos.h"

#include "tests/support/fixed_environment.h"
#include "tests/support/printers.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

using Quelt::Textos;

namespace {

TEST(Textos, TextoVersionWritesThousandsAndTheRestPlain)
{
    // The remainder is not padded: 1005 is one thousand and 5, so "1.5", while 1050 gives "1.50".
    const struct {
        int version;
        const char* texto;
    } casos[] = {{0, "0.0"},    {5, "0.5"},     {999, "0.999"}, {1000, "1.0"},
                 {1005, "1.5"}, {1050, "1.50"}, {2012, "2.12"}};
    for (const auto& caso : casos)
        EXPECT_EQ(Textos::TextoVersion(caso.version), QString::fromLatin1(caso.texto)) << caso.version;
}

TEST(Textos, TextoRangoAnnosRunsToTheCurrentYearOnlyWhenItIsLater)
{
    // A fixed today keeps the rows true in later years; 2024 equals it and 2030 lies after it, so
    // both stand alone.
    const QDate hoy(2024, 3, 7);
    const struct {
        int anno;
        const char* texto;
    } casos[] = {{2016, "2016-2024"}, {2023, "2023-2024"}, {2024, "2024"}, {2030, "2030"}};
    for (const auto& caso : casos)
        EXPECT_EQ(Textos::TextoRangoAnnos(caso.anno, hoy), QString::fromLatin1(caso.texto)) << caso.anno;
}

TEST(Textos, TextoRangoAnnosReadsTheLocalClock)
{
    // Five hours behind universal time, without summer time.
    if (!in_fixed_environment({{"TZ", "COT5"}}))
        return;
    // The year is derived from universal time: at 02:00 UTC on 1 January the local year is still
    // the old one.
    const int anno = QDateTime::currentDateTimeUtc().addSecs(-5 * 3600).date().year();
    EXPECT_EQ(Textos::TextoRangoAnnos(anno), QString::number(anno));
    EXPECT_EQ(Textos::TextoRangoAnnos(2000), QStringLiteral("2000-") + QString::number(anno));
}

TEST(Textos, NumberTextsGroupDigitsInTheGivenCulture)
{
    const QLocale ingles(QLocale::English, QLocale::UnitedStates);
    const QLocale aleman(QLocale::German, QLocale::Germany);
    const QLocale c(QLocale::C);
    EXPECT_EQ(Textos::TextoNumero(1234567, ingles), QStringLiteral("1,234,567"));
    EXPECT_EQ(Textos::TextoNumero(-1234567, ingles), QStringLiteral("-1,234,567"));
    EXPECT_EQ(Textos::TextoNumero(999, ingles), QStringLiteral("999"));
    EXPECT_EQ(Textos::TextoNumero(1234567, aleman), QStringLiteral("1.234.567"));
    // Qt's C locale leaves group separators out by default, yet grouping is expected here too.
    EXPECT_EQ(Textos::TextoNumero(1234567, c), QStringLiteral("1,234,567"));
    // A double cannot hold this value exactly, so the digits must come from integer formatting.
    EXPECT_EQ(Textos::TextoNumero(std::numeric_limits<qint64>::max(), ingles),
              QStringLiteral("9,223,372,036,854,775,807"));

    // The argument is in seconds: 150 / 60 is 2.50, and further down 1 / 60 = 0.0166... rounds to
    // 0.02.
    EXPECT_EQ(Textos::TextoTiempoMinutos(150, ingles), QStringLiteral("2.50"));
    EXPECT_EQ(Textos::TextoTiempoMinutos(0, ingles), QStringLiteral("0.00"));
    EXPECT_EQ(Textos::TextoTiempoMinutos(60.0 * 1234.5, ingles), QStringLiteral("1,234.50"));
    EXPECT_EQ(Textos::TextoTiempoMinutos(60.0 * 1234.5, aleman), QStringLiteral("1.234,50"));
    EXPECT_EQ(Textos::TextoTiempoMinutos(1, ingles), QStringLiteral("0.02"));
}

TEST(Textos, NumberTextsUseTheDeviceCulture)
{
    if (!in_fixed_environment({{"LC_ALL", "de_DE.UTF-8"}}))
        return;
    EXPECT_EQ(Textos::TextoNumero(1234567), QStringLiteral("1.234.567"));
    EXPECT_EQ(Textos::TextoTiempoMinutos(150), QStringLiteral("2,50"));
}

TEST(Textos, MD5IsTheLowerCaseHexOfTheUtf8Bytes)
{
    EXPECT_EQ(Textos::MD5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(Textos::MD5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // "·" is two UTF-8 bytes, C2 B7.
    EXPECT_EQ(Textos::MD5(QStringLiteral("·")),
              QString::fromLatin1(QCryptographicHash::hash("\xC2\xB7", QCryptographicHash::Md5).toHex()));
}

} // namespace
