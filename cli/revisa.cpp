/*
 * Checks a novel for things that would go wrong for a reader and prints the findings as lines of
 * text or as JSON. Ejecuta loads the model, has RevisionNovela produce the list of findings, and
 * hands that list to Texto or ComoJson. Both take the wording of a finding from Detalle and its
 * kind from RevisionNovela::Clase, so the two outputs agree on them. The exit status tells a novel
 * with findings from one without.
 */
#include "cli/revisa.h"

#include "document/revisionnovela.h"

#include <nlohmann/json.hpp>

namespace Cli {

namespace {

using Json = nlohmann::ordered_json;

// A title on one line, so that each finding keeps its own.
QString EnUnaLinea(QString texto)
{
    // Each break becomes one space, so a "\r\n" leaves two. Only the text output needs this, as
    // JSON escapes breaks inside its strings.
    return texto.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// An exit is named as the editor counts it and as the exits count; a path as the novel stores it.
QString Detalle(const Documento::Hallazgo& hallazgo, const Documento::ModeloNovela& modelo)
{
    // Two kinds need their detail composed: an unused label reads like "option 3 (exit 2): text",
    // an unoffered link names the exit and the scene it leads to. The others pass their detail on
    // as found, and it may be empty.
    switch (hallazgo.tipo) {
    case Documento::TipoHallazgo::etiquetaSinUso:
        return Comando::NombraSalida(hallazgo.salida.value_or(0)) + QStringLiteral(": ") + hallazgo.detalle;
    case Documento::TipoHallazgo::salidaNoOfrecida:
        return Comando::NombraSalida(hallazgo.salida.value_or(0)) + QStringLiteral(" to ") +
               Comando::NombraEscena(modelo, hallazgo.destino.value_or(-1));
    default:
        return hallazgo.detalle;
    }
}

// Empty when the model has no data for the scene, so a finding is still printed without its title.
QString Titulo(const Documento::ModeloNovela& modelo, qint32 escena)
{
    const Documento::DatosEscena* datos = modelo.DatosDe(escena);
    return datos ? datos->titulo : QString();
}

// The place in the novel's order, or -1 when the model gives none for that identity.
qint32 Posicion(const Documento::ModeloNovela& modelo, qint32 escena)
{
    return qint32(modelo.Indice(escena).value_or(-1));
}

// Writes one line a finding: scene, quoted title, kind and, where there is one, the detail. No
// findings give an empty text.
QByteArray Texto(const std::vector<Documento::Hallazgo>& hallazgos, const Cli::ModeloLeido& novela)
{
    QString texto;
    for (const Documento::Hallazgo& hallazgo : hallazgos) {
        // Title and kind go into one arg call, which fills both places at once; chained calls
        // would take a "%2" inside a title for a place to fill.
        texto += Comando::NombraEscena(*novela.modelo, hallazgo.escena) +
                 QStringLiteral(" \"%1\": %2")
                     .arg(EnUnaLinea(Titulo(*novela.modelo, hallazgo.escena)),
                          Documento::RevisionNovela::Clase(hallazgo.tipo));
        const QString detalle = Detalle(hallazgo, *novela.modelo);
        if (!detalle.isEmpty())
            texto += QStringLiteral(": ") + EnUnaLinea(detalle);
        texto += QLatin1Char('\n');
    }
    return texto.toUtf8();
}

// Unlike the text, it keeps line breaks in titles and details, and writes an empty detail as null.
// No findings give [], so the output is valid JSON in each case.
QByteArray ComoJson(const std::vector<Documento::Hallazgo>& hallazgos, const Cli::ModeloLeido& novela)
{
    Json lista = Json::array();
    for (const Documento::Hallazgo& hallazgo : hallazgos) {
        const QString detalle = Detalle(hallazgo, *novela.modelo);
        lista.push_back({{"kind", Documento::RevisionNovela::Clase(hallazgo.tipo).toStdString()},
                         {"scene", Posicion(*novela.modelo, hallazgo.escena)},
                         {"title", Titulo(*novela.modelo, hallazgo.escena).toStdString()},
                         {"detail", detalle.isEmpty() ? Json(nullptr) : Json(detalle.toStdString())}});
    }
    // The replace handler substitutes invalid UTF-8 instead of throwing, so one odd title cannot
    // cost the whole list.
    return QByteArray::fromStdString(lista.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

} // namespace

QString Revisa::nombre() const
{
    return QStringLiteral("check");
}

QString Revisa::resumen() const
{
    return QStringLiteral("what would go wrong for a reader of a novel");
}

// The kinds are listed here as plain text, while the printed ones come from RevisionNovela::Clase;
// a kind added or renamed there has to be described here as well.
QString Revisa::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli check FILE [--json] [--llave1 TEXT] [--llave2 TEXT]\n"
        "\n"
        "Reads a novel file (.kolma) or a package (.kolmax) and lists what would go wrong for a reader,\n"
        "one finding a line: the scene as #ID (position P), ID its identity and P its place in the\n"
        "novel's order, with its title, the kind, and a detail; --json gives the position.\n"
        "  unreachable     no route the player offers leads there from the start scene\n"
        "  unset-variable  a %name% shown there that no question on the way there stores (the name)\n"
        "  maybe-unset-variable\n"
        "                  a %name% shown there that a question stores on some routes there but not\n"
        "                  on all, so some readers see it empty (the name)\n"
        "  no-way-out      where the reader enters scenes from which no route ever ends: each exit\n"
        "                  leads back round them (play --explore lists the route there)\n"
        "  missing-file    a picture or sound that is no readable file (the path as stored, the\n"
        "                  way the author typed it); web addresses are not fetched\n"
        "  not-media       a picture file whose first bytes hold no picture the player shows, or a\n"
        "                  sound file none it plays, whatever its name says; a package refuses it\n"
        "                  (the path as stored)\n"
        "  no-options      a choice without a labelled exit: the reader sees one Continue\n"
        "  no-variable     a question without a variable name: the answer is lost\n"
        "  unused-label    a label on an exit the scene never shows (the exit and the label)\n"
        "  unoffered-exit  a link on an exit the scene never shows, so no reader takes it (the exit\n"
        "                  and the scene it leads to, which counts as reached only by other routes)\n"
        "  too-large       a picture of more than 2048 pixels a side, which the player refuses\n"
        "                  (the path as stored)\n"
        "An exit is named as \"option N (exit N-1)\": the editor counts the options of a scene from 1\n"
        "to 5, the exits count from 0 to 4 (the exits of --json, play --choose and show). A narration\n"
        "and a question show option 1 (exit 0), a choice its labelled options (option 1 when none is\n"
        "labelled), a puzzle none.\n"
        "--json writes [{\"kind\": ..., \"scene\": N, \"title\": ..., \"detail\": ...}] instead.\n"
        "\n"
        "Exit status: 0 nothing found; 1 the file cannot be read; 2 bad arguments; 3 findings listed.\n");
}

// Takes out --json, the only option handled here, and leaves the rest to LeeModelo, whose status
// is returned as it is when loading fails.
Salida Revisa::Ejecuta(const QStringList& argumentos)
{
    QStringList resto = argumentos;
    // Removes each occurrence, so a repeated --json does no harm and none is left for LeeModelo to
    // meet.
    const bool comoJson = resto.removeAll(QStringLiteral("--json")) > 0;
    // A package's pictures and sounds are checked in the folder it is extracted to.
    const QTemporaryDir cache;
    // The paths stay as the file stores them, which is how the author typed them.
    std::variant<ModeloLeido, Salida> leido =
        LeeModelo(resto, cache, Documento::ModeloNovela::FormaRutas::guardadas);
    if (const Salida* falla = std::get_if<Salida>(&leido))
        return *falla;
    const ModeloLeido& novela = std::get<ModeloLeido>(leido);
    const QString& rutaTexto = novela.rutaTexto;
    // The check gets the stored paths together with a function that locates each from the novel's
    // own path, so findings can show a path as typed while the file is looked up elsewhere. The
    // function holds rutaTexto by reference, which is good as long as leido lives.
    const std::vector<Documento::Hallazgo> hallazgos =
        Documento::RevisionNovela::Revisa(*novela.modelo, [&rutaTexto](const QString& ruta) {
            return Documento::RevisionNovela::Ubica(rutaTexto, ruta);
        });
    EscribeSalida(comoJson ? ComoJson(hallazgos, novela) : Texto(hallazgos, novela));
    // Findings have a status of their own, 3 according to the help, so a script can tell them from
    // a file that could not be read, which gives 1.
    return hallazgos.empty() ? Salida::correcta : Salida::hallazgos;
}

} // namespace Cli
