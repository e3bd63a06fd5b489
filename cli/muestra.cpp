/*
 * Turns a novel or package file into Novel JSON on standard output. Ejecuta reads the options,
 * then the file, builds a model from it and passes that to JsonNovela::Escribe together with what
 * the model does not keep. A step that fails ends the command through Falla, with one status for
 * bad arguments and another for a file that gives no novel. The file's table is emptied on the
 * way, so whatever is needed from it must be taken out before that point.
 */
#include "cli/muestra.h"

#include "cli/jsonnovela.h"
#include "document/tablanovela.h"

namespace Cli {

QString Muestra::nombre() const
{
    return QStringLiteral("show");
}

QString Muestra::resumen() const
{
    return QStringLiteral("a novel or package file as Novel JSON");
}

QString Muestra::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli show FILE [--llave1 TEXT] [--llave2 TEXT]\n"
        "\n"
        "Reads a novel file (.kolma) or a package (.kolmax), deciphers its novel and writes it as Novel\n"
        "JSON on standard output: the header texts, the published flag, whether the header says the\n"
        "novel is password protected, the start scene and the scenes with their exits, paths as\n"
        "stored (relative to the novel file, or entry names in a package). A package also lists its\n"
        "entries with their sizes.\n"
        "\n"
        "\"start\" and an exit's \"to\" are positions in \"scenes\", counted from 0 (null for an exit\n"
        "that leads nowhere), not a scene's \"id\". A scene's \"exits\" are its five exits in order,\n"
        "exit 0 to 4, which the editor shows as its options 1 to 5.\n"
        "\n"
        "Exit status: 0 shown; 1 the file cannot be read (missing, damaged cipher line, checksum\n"
        "mismatch, another key, not a zip, a refused entry, a table that lacks a key), with the reason\n"
        "on standard error, or standard output cannot be written; 2 bad arguments.\n");
}

Salida Muestra::Ejecuta(const QStringList& argumentos)
{
    const platform::Expected<Opciones> opciones = LeeOpciones(argumentos, false);
    if (!opciones)
        return Falla(Salida::erronea, opciones.error());
    // The option reader shared with other commands fills in a password, which has no use here, so
    // it is refused rather than silently ignored.
    if (!opciones->contrasenna.isEmpty())
        return Falla(Salida::erronea, QStringLiteral("unknown option --password; see --help"));
    // Not const, because the table inside is emptied further down.
    platform::Expected<ArchivoNovela> archivo = LeeNovela(opciones->entrada);
    if (!archivo)
        return Falla(Salida::ilegible, archivo.error());
    // Paths are shown as stored, not resolved against the file.
    platform::Expected<std::unique_ptr<Documento::ModeloNovela>> modelo =
        ModeloDe(*archivo, Documento::ModeloNovela::FormaRutas::guardadas);
    if (!modelo)
        return Falla(Salida::ilegible, opciones->entrada + QStringLiteral(": ") + modelo.error());
    // The model keeps neither the format version nor the published flag: the table gives them.
    Quelt::Tabla& tabla = *archivo->lectura.tabla;
    // Both values must be read before the table is replaced below. Where the table gives no
    // integer or no boolean, the JSON shows 0 or false and the command does not fail.
    const qint32 version = tabla[Documento::TablaNovela::version].entero().value_or(0);
    const bool publicada = tabla[Documento::TablaNovela::publicada].booleano().value_or(false);
    // The model holds the novel now: its table goes before the JSON is made.
    tabla = Quelt::Tabla();
    // The reading is still needed after its table is emptied: the day saved and the protection
    // mark come from it.
    const QByteArray json =
        JsonNovela::Escribe(**modelo, archivo->lectura, version, publicada, archivo->entradas);
    EscribeSalida(json);
    return Salida::correcta;
}

} // namespace Cli
