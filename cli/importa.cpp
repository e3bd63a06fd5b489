/*
 * Makes a novel file from a Twee story and reports what could not be carried over. Ejecuta reads
 * the bytes, lets LectorTwee build a model and a list of findings, turns the model into a table
 * and then into signed text, and saves it. Only then does it print the findings, one line each
 * through Linea. Findings do not stop the import; they only change the exit status. The model
 * belongs to the reading, which must outlive each use of it.
 */
#include "cli/importa.h"

#include "document/lectortwee.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

namespace {

// A finding as the check prints one: the scene, or the passage that became none, its kind and
// its detail.
QString Linea(const Documento::AvisoTwee& aviso, const Documento::ModeloNovela& modelo)
{
    // The scene may be unset, or its identity unknown to the model; both give a null pointer here,
    // and the line then names the passage instead.
    const Documento::DatosEscena* escena = aviso.escena ? modelo.DatosDe(*aviso.escena) : nullptr;
    // Line feeds in the title become spaces, so that a finding stays on one line. A finding on a
    // scene reads, for example: #7 (position 2) "Door": bad-metadata: narrator.
    QString linea = escena ? Comando::NombraEscena(modelo, escena->identidad) +
                                 QStringLiteral(" \"%1\"").arg(QString(escena->titulo).replace(u'\n', u' '))
                           : QStringLiteral("passage \"%1\"").arg(aviso.pasaje);
    linea += QStringLiteral(": ") + Documento::LectorTwee::Clase(aviso.tipo);
    // With an exit, the detail is the name the link leads to, and both are shown. Both go into one
    // call of arg, so a "%1" inside an exit's name or the detail is not replaced in turn. Without
    // an exit, an empty detail adds nothing, not even the colon.
    if (aviso.salida)
        linea += QStringLiteral(": %1 to \"%2\"").arg(Comando::NombraSalida(*aviso.salida), aviso.detalle);
    else if (!aviso.detalle.isEmpty())
        linea += QStringLiteral(": ") + aviso.detalle;
    return linea + u'\n';
}

} // namespace

QString Importa::nombre() const
{
    return QStringLiteral("import");
}

QString Importa::resumen() const
{
    return QStringLiteral("a novel file from a story in Twee 3");
}

QString Importa::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli import STORY.twee -o FILE.kolma [--password TEXT]\n"
        "\n"
        "Writes a novel file from a story in Twee 3 (\"-\" reads standard input). StoryTitle is the\n"
        "novel's title and StoryData's \"start\" its start scene (else the first passage). Each other\n"
        "passage is a scene in the order of the file: its name the title, its text without the links\n"
        "the dialogue, its \"position\" kept. A passage with links is a choice whose options are its\n"
        "links in order, each link's text its label; one without links is an ending. Links are\n"
        "[[Text]], [[Text->Target]], [[Target<-Text]] and [[Text|Target]]. Passages tagged script,\n"
        "stylesheet or widget and the special passages (StoryInit, StoryMenu, PassageHeader, ...)\n"
        "are skipped. What kolma-cli export writes beyond that (the tags narration, choice, question\n"
        "and puzzle, and metadata such as \"id\", \"narrator\", \"picture\" and \"exits\") is read back;\n"
        "picture and sound paths are relative to STORY.twee. The novel's identity is the MD5 of\n"
        "StoryData's IFID, and a story carries no date, so the same story gives the same bytes.\n"
        "\n"
        "Findings are listed one a line, as kolma-cli check lists them: the scene as #ID (position P)\n"
        "with its title, or the passage that became no scene, then the kind and a detail:\n"
        "  skipped-passage  a passage that holds code or that a story format shows on its own\n"
        "  too-many-links   more than five links: the links past the fifth are cut\n"
        "  missing-passage  a link (the option, its exit and the name), or StoryData's start, names\n"
        "                   no passage that became a scene: the exit stays empty\n"
        "  format-markup    story-format markup left in the text, such as <<...>>, (set: or $name\n"
        "  bad-metadata     a metadata value of another kind than kolma-cli export writes (the key),\n"
        "                   left out\n"
        "  no-ifid          StoryData gives no IFID: the identity is the MD5 of the whole text\n"
        "The novel file is written in every case but the last line below.\n"
        "\n"
        "Exit status: 0 written, nothing to report; 1 the story cannot be read, holds no story passage,\n"
        "or FILE cannot be written (an earlier FILE then stays as it was); 2 bad arguments;\n"
        "3 written, with findings listed.\n");
}

Salida Importa::Ejecuta(const QStringList& argumentos)
{
    const platform::Expected<Opciones> opciones = LeeOpciones(argumentos, true);
    if (!opciones)
        return Falla(Salida::erronea, opciones.error());
    // Read through LeeEntrada because the story may come from standard input, which the name "-"
    // stands for.
    const platform::Expected<QByteArray> entrada = LeeEntrada({opciones->entrada});
    if (!entrada)
        return Falla(Salida::ilegible, entrada.error());
    // Paths in the story are relative to it; standard input stands in the current folder.
    const QString rutaTwee = opciones->entrada == u"-" ? QDir::current().filePath(QStringLiteral("-"))
                                                       : QFileInfo(opciones->entrada).absoluteFilePath();
    // The bytes are decoded before parsing, and the story's path goes along so that picture and
    // sound paths can be resolved against its folder.
    const platform::Expected<Documento::LecturaTwee> lectura =
        Documento::LectorTwee::Lee(Documento::TextoNovela::Decodifica(*entrada), rutaTwee);
    if (!lectura)
        return Falla(Salida::ilegible, opciones->entrada + QStringLiteral(": ") + lectura.error());
    const Documento::ModeloNovela& modelo = *lectura->modelo;
    // Here the novel file's path is given, not the story's, since a novel stores its paths
    // relative to itself. If the model yields no table, a null value goes to Escribe.
    const std::optional<Quelt::Tabla> tabla =
        modelo.TomaDatos(QFileInfo(opciones->salida).absoluteFilePath(), false, nullptr);
    // Signed on the day StoryData gives, or on a fixed one: the same story, the same bytes.
    Documento::FirmaNovela firma = Firma();
    // Replaces the day that Firma() set, and must come before Escribe, which takes the signature.
    // A story without a date gets 1 January of firma.anno.
    firma.hoy = lectura->actualizacion.value_or(QDate(firma.anno, 1, 1));
    // An empty password counts as none, as in the pack command.
    const Documento::Proteccion proteccion =
        opciones->contrasenna.isEmpty() ? Documento::Proteccion::libre : Documento::Proteccion::bloqueada;
    const platform::Expected<QString> texto = Documento::TextoNovela::Escribe(
        tabla ? Quelt::Valor(*tabla) : Quelt::Valor(), modelo.Cabecera(), firma,
        Documento::UsoNovela::archivo, proteccion, Llave(opciones->contrasenna));
    if (!texto)
        return Falla(Salida::ilegible, texto.error());
    // Saved before the findings are printed, so the status hallazgos means that the file is there.
    // A failed save returns without listing them.
    if (const platform::Expected<void> escrito = GuardaArchivo(opciones->salida, texto->toUtf8()); !escrito)
        return Falla(Salida::ilegible, escrito.error());
    QString avisos;
    for (const Documento::AvisoTwee& aviso : lectura->avisos)
        avisos += Linea(aviso, modelo);
    EscribeSalida(avisos.toUtf8());
    // The status depends on the findings alone, since every failure has returned by now.
    return lectura->avisos.empty() ? Salida::correcta : Salida::hallazgos;
}

} // namespace Cli
