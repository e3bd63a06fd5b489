/*
 * Turns typed JSON into serialized text, as one command of kolma-cli. Ejecuta takes the input
 * through three stages, bytes to value to text, and the first that fails ends the run with its
 * reason on standard error and exit 2. Nothing goes to standard output until the whole text
 * exists, so a failed conversion leaves no partial result there.
 */
#include "cli/codifica.h"

#include "cli/json_tipado.h"
#include "document/serializacion.h"

namespace Cli {

QString Codifica::nombre() const
{
    return QStringLiteral("encode");
}

QString Codifica::resumen() const
{
    return QStringLiteral("typed JSON to serialized text");
}

QString Codifica::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli encode [FILE]\n"
        "\n"
        "Reads typed JSON from FILE, or from standard input when FILE is absent or \"-\", and writes\n"
        "its serialized text (checksum line and body, in UTF-8, no final line feed) on standard output.\n"
        "\n"
        "Typed JSON:\n"
        "  null, true, false        none and the booleans\n"
        "  7                        a 32-bit integer (an integer literal)\n"
        "  {\"$long\": 7}             a 64-bit integer\n"
        "  {\"$single\": 1.5}         a single\n"
        "  2.0, 1e-05               a double (a number with a fraction or an exponent)\n"
        "  {\"$double\": \"NaN\"}       also \"Infinity\" and \"-Infinity\", for $single too\n"
        "  \"text\"                   a text\n"
        "  [...]                    a list\n"
        "  {\"key\": value, ...}      a table with text keys, in this order\n"
        "  {\"$table\": [[key, value], ...]}  a table with keys of any kind\n"
        "\n"
        "Exit status: 0 written; 1 standard output cannot be written; 2 bad JSON (with the position of\n"
        "the fault, a number beyond the range of a double included), a value that is not typed JSON,\n"
        "or bad arguments.\n");
}

Salida Codifica::Ejecuta(const QStringList& argumentos)
{
    // LeeEntrada does not tell bad arguments from a file that cannot be opened, so both end as
    // erronea.
    const platform::Expected<QByteArray> entrada = LeeEntrada(argumentos);
    if (!entrada)
        return Falla(Salida::erronea, entrada.error());
    const platform::Expected<Quelt::Valor> valor = JsonTipado::Lee(*entrada);
    if (!valor)
        return Falla(Salida::erronea, QStringLiteral("bad JSON %1").arg(valor.error()));
    const platform::Expected<QString> texto = Quelt::Serializacion::Serializa(*valor);
    if (!texto)
        return Falla(Salida::erronea, texto.error());
    // The bytes go out with no line feed added. A failed write is not seen here: EscribeSalida
    // keeps it, and Corre turns the correcta below into ilegible.
    EscribeSalida(texto->toUtf8());
    return Salida::correcta;
}

} // namespace Cli
