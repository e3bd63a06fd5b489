#include "document/valores.h"

#include "document/serializacion.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace Quelt {

namespace {

template <typename Numero, typename Lectura>
Numero Lee(const QString& valor, Numero omision, QLocale formato, QLocale::NumberOptions opciones, Lectura lee)
{
    if (valor.isNull())
        return omision;
    const QString limpio = valor.trimmed();
    if constexpr (std::is_floating_point_v<Numero>) {
        // The names of the values that are not finite are the serialized format's, the same
        // on every device.
        if (const std::optional<double> noFinito = Serializacion::NoFinito(limpio))
            return static_cast<Numero>(*noFinito);
    }
    bool leido = false;
    formato.setNumberOptions(opciones);
    const Numero numero = lee(formato, limpio, &leido);
    if constexpr (std::is_floating_point_v<Numero>) {
        // The device's reader takes "inf" and "nan" of its own; only the format's names count.
        if (leido && !std::isfinite(numero))
            return omision;
    }
    return leido ? numero : omision;
}

} // namespace

qint32 Valores::IntTexto(const QString& valor, qint32 omision, const QLocale& formato)
{
    return Lee(valor, omision, formato, QLocale::RejectGroupSeparator,
               [](const QLocale& numeros, const QString& texto, bool* leido) { return numeros.toInt(texto, leido); });
}

qint64 Valores::LongTexto(const QString& valor, qint64 omision, const QLocale& formato)
{
    return Lee(valor, omision, formato, QLocale::RejectGroupSeparator, [](const QLocale& numeros, const QString& texto, bool* leido) {
        return numeros.toLongLong(texto, leido);
    });
}

float Valores::FloatTexto(const QString& valor, float omision, const QLocale& formato)
{
    return Lee(valor, omision, formato, QLocale::DefaultNumberOptions,
               [](const QLocale& numeros, const QString& texto, bool* leido) { return numeros.toFloat(texto, leido); });
}

double Valores::DoubleTexto(const QString& valor, double omision, const QLocale& formato)
{
    return Lee(valor, omision, formato, QLocale::DefaultNumberOptions,
               [](const QLocale& numeros, const QString& texto, bool* leido) { return numeros.toDouble(texto, leido); });
}

} // namespace Quelt
