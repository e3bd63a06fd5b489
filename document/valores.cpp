#include "document/valores.h"

#include "document/formasnumericas.h"

#include <optional>

namespace Quelt {

namespace {

// A format may write the exponent with a mark of its own (Swedish writes "1,5×10^−05"): it reads
// as the "e" that people also type.
QString ConExponenteE(const QString& valor, const QLocale& formato)
{
    const QString marca = formato.exponential();
    if (marca.isEmpty() || marca.compare(QStringLiteral("e"), Qt::CaseInsensitive) == 0 ||
        !valor.contains(marca))
        return valor;
    return QString(valor).replace(marca, QStringLiteral("e"));
}

// The item reader's numbers, with the separators and signs of the device's number format.
// A number beyond the range of its type is no number of that type for a person.
template <typename Numero, typename Lectura>
Numero Lee(const QString& valor, Numero omision, const QLocale& formato, Lectura lee)
{
    if (valor.isNull())
        return omision;
    return lee(ConExponenteE(valor, formato), FormasNumericas::SeparadoresDe(formato)).value_or(omision);
}

} // namespace

qint32 Valores::IntTexto(const QString& valor, qint32 omision, const QLocale& formato)
{
    return Lee(valor, omision, formato,
               [](QStringView texto, const FormasNumericas::Separadores& separadores) {
                   return FormasNumericas::LeeInt(texto, separadores);
               });
}

qint64 Valores::LongTexto(const QString& valor, qint64 omision, const QLocale& formato)
{
    return Lee(valor, omision, formato,
               [](QStringView texto, const FormasNumericas::Separadores& separadores) {
                   return FormasNumericas::LeeLong(texto, separadores);
               });
}

float Valores::FloatTexto(const QString& valor, float omision, const QLocale& formato)
{
    return Lee(valor, omision, formato,
               [](QStringView texto, const FormasNumericas::Separadores& separadores) {
                   return FormasNumericas::LeeFloat(texto, separadores, FormasNumericas::FueraDeRango::noLee);
               });
}

double Valores::DoubleTexto(const QString& valor, double omision, const QLocale& formato)
{
    return Lee(
        valor, omision, formato, [](QStringView texto, const FormasNumericas::Separadores& separadores) {
            return FormasNumericas::LeeDouble(texto, separadores, FormasNumericas::FueraDeRango::noLee);
        });
}

} // namespace Quelt
