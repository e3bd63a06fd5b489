#pragma once

#include <QDateTime>
#include <QString>

namespace Quelt {

// Elapsed milliseconds and the date and time stamps of the local clock. Each operation
// has a form that takes the present moment, so a caller can fix the clock.
class Tiempo {
public:
    // Milliseconds from tiempoInicio to now, negative when it lies in the future,
    // clamped to the 32-bit range.
    static qint32 Milisegundos(const QDateTime& tiempoInicio);
    static qint32 Milisegundos(const QDateTime& tiempoInicio, const QDateTime& ahora);

    // Milliseconds since 1970-01-01 00:00:00 of the local clock. A 32-bit count would have
    // run out in January 1970, so this one is 64-bit.
    static qint64 MilisegundosUnix();
    static qint64 MilisegundosUnix(const QDateTime& ahora);

    // Today as year, month and day in fixed widths joined by separador: 2024-01-05.
    static QString TextoFecha(const QString& separador);
    static QString TextoFecha(const QString& separador, const QDate& hoy);

    // Now as hour of 24, minute, second and microseconds in fixed widths joined by
    // separador: 14, 25, 01 and 123456 with the empty separator give 142501123456.
    static QString TextoHora(const QString& separador);
    static QString TextoHora(const QString& separador, const QTime& hora, int microsegundos);
};

} // namespace Quelt
