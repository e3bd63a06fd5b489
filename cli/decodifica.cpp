/*
 * Turns serialized text back into typed JSON, the reverse of encode. Ejecuta reads the bytes,
 * drops a byte-order mark, has the text checked and read into a value, and prints it. An input
 * that cannot be had ends with 2, a text that cannot be read with 1.
 */
#include "cli/decodifica.h"

#include "cli/json_tipado.h"
#include "document/serializacion.h"

namespace Cli {

QString Decodifica::nombre() const
{
    return QStringLiteral("decode");
}

QString Decodifica::resumen() const
{
    return QStringLiteral("serialized text to typed JSON");
}

QString Decodifica::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli decode [FILE]\n"
        "\n"
        "Reads a serialized text in UTF-8 from FILE, or from standard input when FILE is absent or\n"
        "\"-\", checks its checksum and writes its value as typed JSON on standard output (see\n"
        "kolma-cli encode --help). A serialized none is null.\n"
        "\n"
        "Exit status: 0 written; 1 the text is unreadable (empty, no checksum line, checksum\n"
        "mismatch, a body that runs past its end or nests too deep), with the reason on standard\n"
        "error, or standard output cannot be written; 2 bad arguments or an input file that cannot\n"
        "be read.\n");
}

Salida Decodifica::Ejecuta(const QStringList& argumentos)
{
    const platform::Expected<QByteArray> entrada = LeeEntrada(argumentos);
    if (!entrada)
        return Falla(Salida::erronea, entrada.error());
    // A byte-order mark is no part of the text: the checksum does not cover it.
    QByteArray bytes = *entrada;
    // The mark is three bytes long in UTF-8, hence the 3 removed.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const Quelt::Serializacion::Lectura lectura = Quelt::Serializacion::Lee(QString::fromUtf8(bytes));
    // An absent valor means that the reading failed, not that a none was read: a serialized none
    // is a value and prints as null.
    if (!lectura.valor)
        return Falla(Salida::ilegible, Quelt::Serializacion::TextoFallo(lectura.fallo));
    EscribeSalida(JsonTipado::Escribe(*lectura.valor));
    return Salida::correcta;
}

} // namespace Cli
