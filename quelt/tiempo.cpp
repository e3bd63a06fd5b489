#include "quelt/tiempo.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace Quelt {

namespace {

// A field written with at least the given number of digits, zeros in front.
QString Campo(qint64 valor, int digitos)
{
    return QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0'));
}

} // namespace

qint32 Tiempo::Milisegundos(const QDateTime& tiempoInicio)
{
    return Milisegundos(tiempoInicio, QDateTime::currentDateTime());
}

qint32 Tiempo::Milisegundos(const QDateTime& tiempoInicio, const QDateTime& ahora)
{
    const qint64 milisegundos = tiempoInicio.msecsTo(ahora);
    return static_cast<qint32>(std::clamp<qint64>(milisegundos, std::numeric_limits<qint32>::min(),
                                                  std::numeric_limits<qint32>::max()));
}

qint64 Tiempo::MilisegundosUnix()
{
    return MilisegundosUnix(QDateTime::currentDateTime());
}

qint64 Tiempo::MilisegundosUnix(const QDateTime& ahora)
{
    const QDateTime inicio(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    return inicio.msecsTo(ahora);
}

QString Tiempo::TextoFecha(const QString& separador)
{
    return TextoFecha(separador, QDate::currentDate());
}

QString Tiempo::TextoFecha(const QString& separador, const QDate& hoy)
{
    // Joined field by field, so that no separator is ever read as a format letter.
    return Campo(hoy.year(), 4) + separador + Campo(hoy.month(), 2) + separador + Campo(hoy.day(), 2);
}

QString Tiempo::TextoHora(const QString& separador)
{
    // The system clock gives microseconds, which a date-time object would cut to milliseconds.
    using namespace std::chrono;
    const qint64 microsegundosUnix =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const qint64 milisegundosUnix = microsegundosUnix / 1000;
    const QTime hora = QDateTime::fromMSecsSinceEpoch(milisegundosUnix, Qt::LocalTime).time();
    return TextoHora(separador, hora, static_cast<int>(microsegundosUnix % 1000000));
}

QString Tiempo::TextoHora(const QString& separador, const QTime& hora, int microsegundos)
{
    return Campo(hora.hour(), 2) + separador + Campo(hora.minute(), 2) + separador + Campo(hora.second(), 2) +
           separador + Campo(microsegundos, 6);
}

} // namespace Quelt
