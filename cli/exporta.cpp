/*
 * Turns a novel file into Twee text by way of the novel's model. Ejecuta reads the file, refuses a
 * published novel, builds the model with its paths resolved, and hands it to EscritorTwee, which
 * returns the whole text. The output file is written only after that, so an earlier failure leaves
 * it alone. Bad arguments give the status erronea, and every later failure gives ilegible.
 */
#include "cli/exporta.h"

#include "document/escritortwee.h"
#include "document/tablanovela.h"

#include <QFileInfo>

namespace Cli {

QString Exporta::nombre() const
{
    return QStringLiteral("export");
}

QString Exporta::resumen() const
{
    return QStringLiteral("a novel file as a story in Twee 3");
}

QString Exporta::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli export NOVEL.kolma -o STORY.twee [--llave1 TEXT] [--llave2 TEXT]\n"
        "\n"
        "Writes a novel file as a story in Twee 3: StoryTitle, StoryData (an IFID made from the\n"
        "novel's identity, the start passage, and the identity, author, version and dates), then one\n"
        "passage a scene in the novel's order, named by the scene's title, or \"Title #ID\" where\n"
        "titles repeat or are empty, with the dialogue and one link [[Label->Target]] a line for each\n"
        "exit that leads somewhere. The activity is the passage's tag (narration, choice, question,\n"
        "puzzle); its metadata holds the position, the identity, and what Twee has no place for: the\n"
        "narrator, the variable, the picture and sound paths relative to STORY.twee, the sound's\n"
        "delay and loop, the random order, the labels where the links do not give them, and each\n"
        "link's exit (\"exits\"). kolma-cli import reads them back, so the story imported again gives\n"
        "the same scenes, exits and start scene.\n"
        "\n"
        "Exit status: 0 written; 1 the novel file cannot be read, is a published novel (a package,\n"
        "or a novel file marked published), or STORY.twee cannot be written (an earlier one then\n"
        "stays as it was); 2 bad arguments.\n");
}

Salida Exporta::Ejecuta(const QStringList& argumentos)
{
    const platform::Expected<Opciones> opciones = LeeOpciones(argumentos, true);
    if (!opciones)
        return Falla(Salida::erronea, opciones.error());
    // LeeOpciones is shared by the commands and accepts a password, which this one has no use for,
    // so it is refused here as an unknown option.
    if (!opciones->contrasenna.isEmpty())
        return Falla(Salida::erronea, QStringLiteral("unknown option --password; see --help"));
    const platform::Expected<ArchivoNovela> archivo = LeeNovela(opciones->entrada);
    if (!archivo)
        return Falla(Salida::ilegible, archivo.error());
    // Either sign is enough: the use found on reading, or the mark in the table that Empaqueta
    // sets. A mark that is missing or is no boolean counts as not published.
    const bool publicada =
        archivo->lectura.uso == Documento::UsoNovela::paquete ||
        (*archivo->lectura.tabla)[Documento::TablaNovela::publicada].booleano().value_or(false);
    if (publicada)
        return Falla(Salida::ilegible,
                     opciones->entrada + QStringLiteral(": a published novel is not exported"));
    // The paths are resolved here because the story may lie in another folder than the novel:
    // Escribe below gets the story's absolute path to state them relative to it.
    const platform::Expected<std::unique_ptr<Documento::ModeloNovela>> modelo =
        ModeloDe(*archivo, Documento::ModeloNovela::FormaRutas::resueltas);
    if (!modelo)
        return Falla(Salida::ilegible, opciones->entrada + QStringLiteral(": ") + modelo.error());
    // The update date is passed on its own because it comes from the reading, not from the model.
    const QString texto = Documento::EscritorTwee::Escribe(
        **modelo, QFileInfo(opciones->salida).absoluteFilePath(), archivo->lectura.actualizacion);
    if (const platform::Expected<void> escrito = GuardaArchivo(opciones->salida, texto.toUtf8()); !escrito)
        return Falla(Salida::ilegible, escrito.error());
    return Salida::correcta;
}

} // namespace Cli
