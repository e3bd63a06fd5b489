/*
 * Makes an enciphered novel file from Novel JSON: the JSON becomes a model, the model gives its
 * table, and the table, header and signature become the text that is saved. The output file is
 * touched only in the last step, so bad input or a failed conversion leaves an earlier file as it
 * was. LeeOpciones comes first because it also loads the keys that Llave uses near the end.
 */
#include "cli/construye.h"

#include "cli/jsonnovela.h"

namespace Cli {

QString Construye::nombre() const
{
    return QStringLiteral("build");
}

QString Construye::resumen() const
{
    return QStringLiteral("a novel file from Novel JSON");
}

QString Construye::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli build NOVEL.json -o FILE.kolma [--password TEXT]\n"
        "\n"
        "Writes a novel file from Novel JSON (as kolma-cli show prints it; \"-\" reads standard input).\n"
        "\"format\", \"updated\" and \"entries\" are ignored; a missing \"id\" is made anew, a missing\n"
        "\"created\" is today. In a scene only \"id\" is required: position [0.0, 0.0], narration, empty\n"
        "texts, no picture or sound and empty exits stand for what is left out. \"start\" and an\n"
        "exit's \"to\" are positions in \"scenes\" from 0, not identities. The header says\n"
        "PASSWORD PROTECTED when \"protected\" is true or a password is given; the password is the user\n"
        "key, which the cipher does not depend on.\n"
        "\n"
        "A header text (id, title, author, version, created) is one line of the file and holds no\n"
        "line feed; every other character is written as it is.\n"
        "\n"
        "Exit status: 0 written; 1 the JSON file cannot be read or FILE cannot be written (an earlier\n"
        "FILE then stays as it was); 2 bad JSON, a field that is missing, unknown or of the wrong kind\n"
        "(named), a header text with a line feed, or bad arguments.\n");
}

Salida Construye::Ejecuta(const QStringList& argumentos)
{
    const platform::Expected<Opciones> opciones = LeeOpciones(argumentos, true);
    if (!opciones)
        return Falla(Salida::erronea, opciones.error());
    // LeeOpciones has already refused a second file and unknown options, so what can fail here is
    // opening the file; hence ilegible, where encode and decode answer erronea.
    const platform::Expected<QByteArray> entrada = LeeEntrada({opciones->entrada});
    if (!entrada)
        return Falla(Salida::ilegible, entrada.error());
    const platform::Expected<NovelaJson> novela = JsonNovela::Lee(*entrada);
    if (!novela)
        return Falla(Salida::erronea, novela.error());
    // A password can only add protection: with one the novel is bloqueada whatever the JSON says,
    // and without one the JSON's own value stands.
    const Documento::Proteccion proteccion =
        opciones->contrasenna.isEmpty() ? novela->proteccion : Documento::Proteccion::bloqueada;
    // The table the editor's save takes from the model, with the paths as the JSON gives them.
    const std::optional<Quelt::Tabla> tabla =
        novela->modelo->TomaDatos(QString(), novela->uso == Documento::UsoNovela::paquete, nullptr,
                                  Documento::ModeloNovela::FormaRutas::guardadas);
    // When the model gives no table, a default Valor is written in its place.
    const platform::Expected<QString> texto = Documento::TextoNovela::Escribe(
        tabla ? Quelt::Valor(*tabla) : Quelt::Valor(), novela->modelo->Cabecera(), Firma(), novela->uso,
        proteccion, Llave(opciones->contrasenna));
    // What cannot be written as a novel text came from the JSON, such as a title with a line feed,
    // so this is erronea.
    if (!texto)
        return Falla(Salida::erronea, texto.error());
    if (const platform::Expected<void> escrito = GuardaArchivo(opciones->salida, texto->toUtf8()); !escrito)
        return Falla(Salida::ilegible, escrito.error());
    return Salida::correcta;
}

} // namespace Cli
