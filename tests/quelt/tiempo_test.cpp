/*
 * Checks the date and time stamps of Tiempo and its millisecond differences. Calls that are given
 * their moment are compared with fixed tables. Calls that read the clock are bracketed between two
 * readings or held to a loose range, because time passes while the test runs. Tests that depend on
 * the zone run under zonaFija, where local time is universal time minus atrasoMilisegundos.
 */
#include "quelt/tiempo.h"

#include "tests/support/fixed_environment.h"
#include "tests/support/printers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

using Quelt::Tiempo;

namespace {

TEST(Tiempo, TextoFechaWritesFixedWidthFields)
{
    const struct {
        QDate fecha;
        const char* separador;
        const char* texto;
    } casos[] = {{QDate(2024, 1, 5), "-", "2024-01-05"},
                 {QDate(2024, 3, 7), "", "20240307"},
                 {QDate(2024, 12, 31), "/", "2024/12/31"},
                 {QDate(987, 6, 5), "-", "0987-06-05"},
                 // A separator made of format letters is still only a separator.
                 {QDate(2024, 1, 5), "dd", "2024dd01dd05"}};
    for (const auto& caso : casos)
        EXPECT_EQ(Tiempo::TextoFecha(QString::fromLatin1(caso.separador), caso.fecha),
                  QString::fromLatin1(caso.texto));
}

TEST(Tiempo, TextoHoraWritesFixedWidthFieldsWithMicroseconds)
{
    // The last six digits are the microseconds within the second, padded with zeros: 7089 becomes
    // "007089", although hora itself carries only 7 ms.
    const struct {
        QTime hora;
        int microsegundos;
        const char* separador;
        const char* texto;
    } casos[] = {{QTime(14, 25, 1, 123), 123456, "", "142501123456"},
                 {QTime(0, 0, 0), 0, "", "000000000000"},
                 {QTime(9, 5, 3, 7), 7089, ":", "09:05:03:007089"},
                 {QTime(23, 59, 59, 999), 999999, "-", "23-59-59-999999"}};
    for (const auto& caso : casos)
        EXPECT_EQ(Tiempo::TextoHora(QString::fromLatin1(caso.separador), caso.hora, caso.microsegundos),
                  QString::fromLatin1(caso.texto));
}

// A fixed zone five hours behind universal time without summer time, so the local clock is
// known from the universal one.
const QPair<QString, QString> zonaFija{"TZ", "COT5"};
constexpr qint64 atrasoMilisegundos = 5 * 3600 * 1000;

// The result is still marked as universal time; only its date and time fields read like the local
// clock. Use those fields, and do not compare it as an instant with a real local time.
QDateTime HoraLocalConocida()
{
    return QDateTime::currentDateTimeUtc().addMSecs(-atrasoMilisegundos);
}

TEST(Tiempo, StampsOfNowAreThoseOfTheLocalClock)
{
    if (!in_fixed_environment({zonaFija}))
        return;
    // Midnight or a minute boundary may fall between the two readings, so a stamp may match either
    // of them.
    const QDateTime antes = HoraLocalConocida();
    const QString fecha = Tiempo::TextoFecha(QStringLiteral("-"));
    const QString hora = Tiempo::TextoHora(QString());
    const QDateTime despues = HoraLocalConocida();
    const auto fechaDe = [](const QDateTime& momento) { return momento.date().toString(u"yyyy-MM-dd"); };
    EXPECT_TRUE(fecha == fechaDe(antes) || fecha == fechaDe(despues)) << fecha.toStdString();
    // Stops the test on a malformed stamp, since the next step takes the first four characters as
    // hour and minute.
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{12}$")).match(hora).hasMatch()) << hora.toStdString();
    const QString minutos = hora.left(4);
    const auto minutosDe = [](const QDateTime& momento) { return momento.time().toString(u"HHmm"); };
    EXPECT_TRUE(minutos == minutosDe(antes) || minutos == minutosDe(despues)) << hora.toStdString();
}

TEST(Tiempo, MilisegundosCountsTowardNowAndClampsToThirtyTwoBits)
{
    // Thirty days are 2,592,000,000 ms, above the 32-bit limit of 2,147,483,647, so those rows
    // must clamp instead of wrapping. A start in the past counts as positive.
    const QDateTime ahora(QDate(2024, 3, 7), QTime(12, 0), Qt::LocalTime);
    const struct {
        QDateTime inicio;
        qint32 milisegundos;
    } casos[] = {{ahora, 0},
                 {ahora.addMSecs(-1500), 1500},
                 {ahora.addMSecs(250), -250},
                 {ahora.addDays(-30), std::numeric_limits<qint32>::max()},
                 {ahora.addDays(30), std::numeric_limits<qint32>::min()}};
    for (const auto& caso : casos)
        EXPECT_EQ(Tiempo::Milisegundos(caso.inicio, ahora), caso.milisegundos)
            << caso.inicio.toString(Qt::ISODateWithMs).toStdString();
}

TEST(Tiempo, MilisegundosOfTheLocalClockAdvances)
{
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-2);
    const qint32 milisegundos = Tiempo::Milisegundos(inicio);
    // The start was set two seconds back, which gives the lower bound; the upper one leaves room
    // for a slow machine.
    EXPECT_GE(milisegundos, 2000);
    EXPECT_LT(milisegundos, 60000);
}

TEST(Tiempo, MilisegundosUnixCountsFromTheLocalStartOf1970)
{
    if (!in_fixed_environment({zonaFija}))
        return;
    // Local midnight of 1 January 1970 is five in the morning, universal time.
    const auto universal = [](qint64 milisegundos) {
        return QDateTime::fromMSecsSinceEpoch(milisegundos, Qt::UTC);
    };
    // The zone offset is taken out: 05:00 universal is 18,000,000 ms after the universal epoch and
    // counts as 0, while the epoch itself is 19:00 local on 31 December and counts as -18,000,000.
    EXPECT_EQ(Tiempo::MilisegundosUnix(universal(atrasoMilisegundos)), 0);
    EXPECT_EQ(Tiempo::MilisegundosUnix(universal(0)), -atrasoMilisegundos);
    EXPECT_EQ(Tiempo::MilisegundosUnix(universal(atrasoMilisegundos + 123456789)), 123456789);
    // Far beyond what 32 bits can hold.
    EXPECT_GT(Tiempo::MilisegundosUnix(), qint64(1'600'000'000) * 1000);
}

} // namespace
