/*
 * Builds a package from a novel file in one run: arguments first, then the novel, its pictures and
 * sounds, the novel's text, and the archive last. Ejecuta keeps that order and EnrutaEscenas does
 * the renaming. They share the novel's table, which is edited in place, and the dictionary rutas,
 * which EnrutaEscenas fills and LeeRecursos takes. The renaming must come before the text is
 * written, since the text carries the entry names. A step that fails returns its status and
 * message at once, before the archive is touched.
 */
#include "cli/empaqueta.h"

#include "document/extensionesnovela.h"
#include "document/paquetenovela.h"
#include "document/rutasnovela.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"

#include <QFileInfo>

namespace Cli {

namespace {

// Turns the scenes' stored paths, relative to the novel file, into the package's entry names,
// recording each distinct path once, pictures before sounds and scenes in order.
void EnrutaEscenas(Quelt::Tabla& novela, const QString& rutaNovela, const QString& rutaPaquete,
                   Quelt::DiccionarioOrdenado<QString>& rutas)
{
    // Scenes that are not a list leave rutas empty, and the later steps then run with no paths
    // recorded.
    Quelt::Lista* escenas = novela[Documento::TablaNovela::escenas].lista();
    if (!escenas)
        return;
    for (Quelt::Valor& escena : *escenas) {
        Quelt::Tabla* tabla = escena.tabla();
        if (!tabla)
            continue;
        // The order of this pair decides the order in which a scene's paths reach rutas.
        for (const QString& clave :
             {Documento::TablaEscena::rutaImagen, Documento::TablaEscena::rutaSonido}) {
            // Toma gives a pointer into the table, so the assignment below replaces the stored
            // path where it lies. A missing key, or one that holds no text, is passed over. A path
            // that Enruta finds no name for becomes null, so the old disk path does not stay in
            // the package's text.
            Quelt::Valor* guardada = tabla->Toma(clave);
            if (!guardada || !guardada->texto())
                continue;
            const std::optional<QString> nombre = Documento::RutasNovela::Enruta(
                rutaPaquete, Documento::RutasNovela::Resuelve(rutaNovela, *guardada->texto()), &rutas);
            *guardada = nombre ? Quelt::Valor(*nombre) : Quelt::Valor();
        }
    }
}

} // namespace

QString Empaqueta::nombre() const
{
    return QStringLiteral("pack");
}

QString Empaqueta::resumen() const
{
    return QStringLiteral("the package of a novel file");
}

QString Empaqueta::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli pack FILE.kolma -o BOOK.kolmax [--password TEXT]\n"
        "\n"
        "Writes the package of a novel file: a zip archive whose entry \"_\" holds the novel marked as\n"
        "published, and whose entries \"0\", \"1\", ... hold each distinct picture and sound the scenes\n"
        "name, read from disk relative to the novel file. A picture must be one the player shows and a\n"
        "sound one it plays, as their first bytes tell (whatever their names say), so that no other file\n"
        "goes into a package. A package whose picture or sound cannot be read, or is not one, is not\n"
        "written: one line names the scene and the path, and a file already at BOOK.kolmax stays as it\n"
        "was. The header says PASSWORD PROTECTED when a password is given.\n"
        "\n"
        "Exit status: 0 written; 1 the novel file or one of its pictures and sounds cannot be read or is\n"
        "none (a web address is not fetched), or the package cannot be written; 2 bad arguments (a\n"
        "package name that does not end in .kolmax among them).\n");
}

Salida Empaqueta::Ejecuta(const QStringList& argumentos)
{
    const platform::Expected<Opciones> opciones = LeeOpciones(argumentos, true);
    if (!opciones)
        return Falla(Salida::erronea, opciones.error());
    // The application opens only a name it knows for a package.
    if (!Documento::ExtensionesNovela::EsPaquete(opciones->salida))
        return Falla(Salida::erronea, QStringLiteral("a package's name ends in %1: -o %2")
                                          .arg(Documento::ExtensionesNovela::extensionPaquete,
                                               Documento::ExtensionesNovela::RutaPaquete(opciones->salida)));
    // Not const, because the table it holds is changed below before it is written.
    platform::Expected<ArchivoNovela> archivo = LeeNovela(opciones->entrada);
    if (!archivo)
        return Falla(Salida::ilegible, archivo.error());
    Quelt::Tabla& novela = *archivo->lectura.tabla;
    Quelt::DiccionarioOrdenado<QString> rutas;
    // Both paths are made absolute, so names typed relative to the current folder still give full
    // paths to resolve the scenes' files against.
    EnrutaEscenas(novela, QFileInfo(opciones->entrada).absoluteFilePath(),
                  QFileInfo(opciones->salida).absoluteFilePath(), rutas);
    // Set before the text is written, so that the mark goes into it; Exporta refuses a novel that
    // carries it.
    novela.Pon(Documento::TablaNovela::publicada, true);
    // Loaded while nothing is written yet: a picture that cannot be read ends the command here,
    // with an earlier package still in place.
    const platform::Expected<QList<platform::ZipEntry>> recursos =
        Documento::PaqueteNovela::LeeRecursos(novela, rutas);
    if (!recursos)
        return Falla(Salida::ilegible, recursos.error());
    // An empty password counts as none, and the package is then marked libre.
    const Documento::Proteccion proteccion =
        opciones->contrasenna.isEmpty() ? Documento::Proteccion::libre : Documento::Proteccion::bloqueada;
    const platform::Expected<QString> texto = Documento::TextoNovela::Escribe(
        novela, archivo->lectura.cabecera, Firma(), Documento::UsoNovela::paquete, proteccion,
        Llave(opciones->contrasenna));
    if (!texto)
        return Falla(Salida::erronea, texto.error());
    const platform::Expected<void> escrito =
        Documento::PaqueteNovela::Escribe(opciones->salida, {}, *texto, *recursos);
    if (!escrito)
        return Falla(Salida::ilegible, escrito.error());
    return Salida::correcta;
}

} // namespace Cli
