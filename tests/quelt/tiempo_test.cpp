#include "quelt/tiempo.h"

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

TEST(Tiempo, StampsOfNowHaveTheFixedWidthsOfTheLocalClock)
{
    const QString fecha = Tiempo::TextoFecha(QString());
    const QString hora = Tiempo::TextoHora(QString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}$")).match(fecha).hasMatch())
        << fecha.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{12}$")).match(hora).hasMatch()) << hora.toStdString();
    const QDate antes = QDate::currentDate();
    const QString fechaConGuiones = Tiempo::TextoFecha(QStringLiteral("-"));
    const QDate despues = QDate::currentDate();
    EXPECT_TRUE(fechaConGuiones == antes.toString(Qt::ISODate) ||
                fechaConGuiones == despues.toString(Qt::ISODate))
        << fechaConGuiones.toStdString();
}

TEST(Tiempo, MilisegundosCountsTowardNowAndClampsToThirtyTwoBits)
{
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
    EXPECT_GE(milisegundos, 2000);
    EXPECT_LT(milisegundos, 60000);
}

TEST(Tiempo, MilisegundosUnixCountsFromTheLocalStartOf1970)
{
    const QDateTime inicio(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    EXPECT_EQ(Tiempo::MilisegundosUnix(inicio), 0);
    EXPECT_EQ(Tiempo::MilisegundosUnix(inicio.addMSecs(123456789)), 123456789);
    // Far beyond what 32 bits can hold.
    EXPECT_GT(Tiempo::MilisegundosUnix(), qint64(1'600'000'000) * 1000);
}

} // namespace
