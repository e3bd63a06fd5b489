/*
 * Supplies the failure texts of the serialized format and passes its number forms on to
 * FormasNumericas.
 */
#include "document/serializacion.h"

#include "document/formasnumericas.h"

namespace Quelt {

QString Serializacion::TextoFallo(Fallo fallo)
{
    // There is no default label, so a compiler that warns of unhandled enumerators can point out a
    // new Fallo; the return after the switch serves values outside the enumeration.
    switch (fallo) {
    case Fallo::ninguno:
        return {};
    case Fallo::textoVacio:
        return QStringLiteral("The text is empty");
    case Fallo::sinSeparador:
        return QStringLiteral("The text has no checksum line: no line feed follows the checksum");
    case Fallo::sumaVacia:
        return QStringLiteral("The checksum line is empty");
    case Fallo::sumaDistinta:
        return QStringLiteral("The checksum does not match the body: the text is damaged");
    case Fallo::cuerpoIncompleto:
        return QStringLiteral("The body runs past the end of the text");
    case Fallo::anidacionExcesiva:
        // The number comes from the constant, so the message reads 512 now and follows any change
        // of the limit.
        return QStringLiteral("The body nests lists and tables deeper than %1 levels").arg(profundidadMaxima);
    }
    return {};
}

std::optional<double> Serializacion::NoFinito(QStringView nombre)
{
    return FormasNumericas::NoFinito(nombre);
}

QString Serializacion::TextoFlotante(float numero)
{
    return FormasNumericas::Texto(numero);
}

QString Serializacion::TextoDoble(double numero)
{
    return FormasNumericas::Texto(numero);
}

} // namespace Quelt
