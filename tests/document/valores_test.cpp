#include "document/valores.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Quelt {
namespace {

const QLocale ingles(QLocale::English, QLocale::UnitedStates);
const QLocale aleman(QLocale::German, QLocale::Germany);
const QLocale frances(QLocale::French, QLocale::France);
const QLocale sueco(QLocale::Swedish, QLocale::Sweden);

// Since -1 marks a refused text, a case whose text really denotes -1 would prove nothing.
struct Caso {
    QLocale formato;
    QString texto;
    double esperado; // the fallback -1 when the text denotes no number
};

class NumerosParaPersonas : public testing::TestWithParam<Caso> {};

// The item reader's structure with the device's separators and signs: "12,5" is 125 under an
// English format, as it is in a serialized item.
TEST_P(NumerosParaPersonas, ReadWithTheNumberFormatOrFallBack)
{
    const Caso& caso = GetParam();
    EXPECT_EQ(Valores::DoubleTexto(caso.texto, -1, caso.formato), caso.esperado) << caso.texto.toStdString();
    EXPECT_EQ(Valores::FloatTexto(caso.texto, -1, caso.formato), static_cast<float>(caso.esperado))
        << caso.texto.toStdString();
}

// Separators follow the locale: "1.234,5" in German drops the point and reads 1234.5. In the
// French case U+202F separates groups and the comma is the decimal sign, so -1234.5 times ten is
// -12345. Swedish takes both U+2212 and the plain hyphen as minus. An overflowing "1e999" falls
// back instead of becoming infinity, which is read only from its full name.
INSTANTIATE_TEST_SUITE_P(
    Formatos, NumerosParaPersonas,
    testing::Values(Caso{ingles, "12.5", 12.5}, Caso{ingles, " 1,234.5 ", 1234.5}, Caso{ingles, "-3e2", -300},
                    Caso{ingles, "+2", 2}, Caso{ingles, "12,5", 125}, Caso{aleman, "12.5", 125},
                    Caso{aleman, "12,5", 12.5}, Caso{aleman, "1.234,5", 1234.5}, Caso{ingles, "", -1},
                    Caso{ingles, QString(), -1}, Caso{ingles, "abc", -1}, Caso{ingles, "1.2.3", -1},
                    Caso{ingles, "1e999", -1}, Caso{ingles, "inf", -1},
                    Caso{ingles, "Infinity", std::numeric_limits<double>::infinity()},
                    Caso{aleman, "-Infinity", -std::numeric_limits<double>::infinity()},
                    Caso{frances, QString::fromUtf16(u"-1\u202F234,5e1"), -12345},
                    Caso{sueco, QString::fromUtf16(u"\u22122,5"), -2.5}, Caso{sueco, "-2,5", -2.5}));

// A number in exponent form is read with the exponent mark the format writes ("×10^" in
// Swedish, with its own minus sign) as well as with the plain "e" a person types.
TEST(Valores, ExponentFormsReadInEveryNumberFormat)
{
    const struct {
        QLocale formato;
        QString texto;
        float esperado;
    } casos[] = {
        {sueco, "1,5e-1", 0.15f},
        {sueco, QString::fromUtf16(u"1,5E\u22121"), 0.15f},
        {sueco, QString::fromUtf16(u"1,5\u00D710^\u221205"), 1.5e-5f},
        {sueco, QString::fromUtf16(u"2\u00D710^3"), 2000},
        {aleman, "2,5e1", 25},
        {ingles, "1.5E-1", 0.15f},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Valores::FloatTexto(caso.texto, 0, caso.formato), caso.esperado)
            << caso.texto.toStdString();
    // What the format writes reads back as the same number.
    for (const QLocale& formato : {sueco, aleman, frances, ingles, QLocale(QLocale::Finnish)})
        for (const double numero : {1.5e-5, 0.15, 2.5e12, -3e-7}) {
            const QString escrito = formato.toString(numero, 'g', 2);
            EXPECT_EQ(Valores::DoubleTexto(escrito, 0, formato), numero) << escrito.toStdString();
        }
    // An exponent mark with no exponent after it is no number.
    EXPECT_EQ(Valores::FloatTexto(QString::fromUtf16(u"1,5\u00D710^"), -1, sueco), -1);
    EXPECT_EQ(Valores::FloatTexto(QString::fromUtf16(u"\u00D710^2"), -1, sueco), -1);
}

TEST(Valores, NotANumberIsReadByItsName)
{
    // NaN equals nothing, itself included, so it cannot go in the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(Valores::DoubleTexto("NaN", 1, ingles)));
    EXPECT_TRUE(std::isnan(Valores::FloatTexto("NaN", 1, aleman)));
}

TEST(Valores, IntegersTakeDigitsInRangeAndNoSeparators)
{
    EXPECT_EQ(Valores::IntTexto(" -42 ", 0, ingles), -42);
    EXPECT_EQ(Valores::IntTexto("2147483647", 0, ingles), 2147483647);
    // One above the largest int gives the fallback 9 and does not wrap to a negative number.
    EXPECT_EQ(Valores::IntTexto("2147483648", 9, ingles), 9);
    EXPECT_EQ(Valores::IntTexto("1,000", 9, ingles), 9);
    EXPECT_EQ(Valores::IntTexto("1.5", 9, ingles), 9);
    EXPECT_EQ(Valores::IntTexto(QString(), 9, ingles), 9);
    EXPECT_EQ(Valores::LongTexto("9223372036854775807", 0, aleman), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Valores::LongTexto("9223372036854775808", 5, aleman), 5);
    EXPECT_EQ(Valores::LongTexto("1.000", 5, aleman), 5);
}

TEST(Valores, TheDeviceFormatIsTheDefault)
{
    // The text is written with the system locale and read back without naming one, so the test
    // holds whatever separators and minus sign the device uses.
    const QString texto = QLocale::system().toString(2.5);
    EXPECT_EQ(Valores::DoubleTexto(texto, 0), 2.5);
    EXPECT_EQ(Valores::IntTexto(QLocale::system().toString(-7), 0), -7);
}

} // namespace
} // namespace Quelt
