/*
 * Reads a novel from its start scene along the choices and answers given as arguments, or explores
 * its routes to a bounded depth, and prints the result as text or JSON. LeeArgumentos gathers the
 * arguments into one struct, in which exits count from 0 whichever option named them, and leaves
 * what it does not know for LeeModelo. RecorridoNovela does the walking; the helpers here only
 * word the Lectura or Exploracion it returns. They look titles and positions up in the same model,
 * so the model has to live until the output is written.
 */
#include "cli/recorre.h"

#include "document/recorridonovela.h"

#include <nlohmann/json.hpp>

namespace Cli {

namespace {

using Json = nlohmann::ordered_json;

// Used when --explore comes without --depth. The help text states the same 1000 as a literal, so
// both change together.
constexpr qint32 profundidadOmision = 1000;

// Filled by LeeArgumentos and only read afterwards. The choices are already exits from 0 and stand
// in the order typed, with --option and --choose mixed.
struct OpcionesRecorrido {
    std::vector<qint32> elecciones;
    QStringList respuestas;
    bool comoJson = false;
    bool explorando = false;
    qint32 profundidad = profundidadOmision;
    // Kept apart from the number because a typed --depth 1000 equals the default, and it still has
    // to be refused without --explore.
    bool profundidadDada = false;
    // What is left for the file and the keys.
    QStringList resto;
};

// How an option names the exits to take: --choose by exit from 0, --option as the editor counts
// them, from 1.
struct FormaEleccion {
    // The option as typed, for the error message only.
    const char* opcion;
    // Number the option gives to the first exit; subtracting it from what was typed gives the exit
    // from 0.
    qint32 primera;
};

// Turns a comma list into exits from 0, or into a message on the first part that does not fit.
// With --option, "2,3,1" gives 1, 2, 0; with --choose the same text stays 2, 3, 1.
platform::Expected<std::vector<qint32>> LeeElecciones(const QString& texto, FormaEleccion forma)
{
    std::vector<qint32> elecciones;
    // The split keeps empty parts, so an empty text or "1,,2" has a part that is no number and is
    // refused rather than skipped.
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        bool numero = false;
        const qint32 salida = parte.trimmed().toInt(&numero) - forma.primera;
        // A failed conversion yields 0, which --choose would accept as an exit, so the flag is
        // tested as well as the range. In the message the typed text is filled in last: a "%1"
        // inside it is then not taken for a place to fill.
        if (!numero || salida < 0 || salida >= Documento::TablaEscena::salidas)
            return platform::unexpected(
                QStringLiteral("%1 takes numbers from %2 to %3 separated by commas, not %4")
                    .arg(QString::fromLatin1(forma.opcion))
                    .arg(forma.primera)
                    .arg(forma.primera + Documento::TablaEscena::salidas - 1)
                    .arg(texto));
        elecciones.push_back(salida);
    }
    return elecciones;
}

// Goes through the arguments once, accepting a value both as "--option=2" and as "--option 2".
// Unknown arguments are not refused here but collected in resto, which LeeModelo judges later.
platform::Expected<OpcionesRecorrido> LeeArgumentos(const QStringList& argumentos)
{
    OpcionesRecorrido opciones;
    for (qsizetype indice = 0; indice < argumentos.size(); ++indice) {
        QString argumento = argumentos[indice];
        std::optional<QString> valor;
        // Only arguments that begin with "--" are split, so a file named a=b.kolma stays whole.
        // The split is at the first "=": "--answer=x=y" gives the answer "x=y", and "--answer="
        // gives an empty answer, which still counts as a value.
        if (const qsizetype igual = argumento.indexOf(QLatin1Char('='));
            argumento.startsWith(QStringLiteral("--")) && igual > 0) {
            valor = argumento.mid(igual + 1);
            argumento.truncate(igual);
        }
        const bool eleccion = argumento == u"--choose" || argumento == u"--option";
        const bool conValor = eleccion || argumento == u"--answer" || argumento == u"--depth";
        if (conValor && !valor) {
            if (indice + 1 >= argumentos.size())
                return platform::unexpected(QStringLiteral("%1 needs a value; see --help").arg(argumento));
            // The next argument is taken whatever it looks like, so "--answer --json" answers with
            // the text "--json". Advancing the index keeps the loop from reading it again as an
            // option.
            valor = argumentos[++indice];
        }
        if (eleccion) {
            const platform::Expected<std::vector<qint32>> elecciones =
                LeeElecciones(*valor, argumento == u"--choose" ? FormaEleccion{"--choose", 0}
                                                               : FormaEleccion{"--option", 1});
            if (!elecciones)
                return platform::unexpected(elecciones.error());
            // Appended, not replaced, so repeated options form one sequence: "--option 2 --choose
            // 0" gives the exits 1, 0.
            opciones.elecciones.insert(opciones.elecciones.end(), elecciones->begin(), elecciones->end());
        } else if (argumento == u"--answer") {
            opciones.respuestas << *valor;
        } else if (argumento == u"--depth") {
            bool numero = false;
            opciones.profundidad = valor->toInt(&numero);
            opciones.profundidadDada = true;
            // Text that is no number, 0 and negative numbers all end here; a depth of 1 allows the
            // start scene alone.
            if (!numero || opciones.profundidad < 1)
                return platform::unexpected(
                    QStringLiteral("--depth takes a number of scenes from 1 up, not %1").arg(*valor));
        } else if (argumento == u"--json" && !valor) {
            // A flag given with a value, such as "--json=x", does not match and falls through to
            // the remaining arguments.
            opciones.comoJson = true;
        } else if (argumento == u"--explore" && !valor) {
            opciones.explorando = true;
        } else {
            // Takes the argument from the list again because the local copy may have lost its "="
            // part above.
            opciones.resto << argumentos[indice];
        }
    }
    // A depth bounds the routes explored; a single reading has none to bound.
    if (opciones.profundidadDada && !opciones.explorando)
        return platform::unexpected(QStringLiteral("--depth goes with --explore; see --help"));
    return opciones;
}

// Scene name followed by its title in quotes, for the text output. A scene without data in the
// model gets empty quotes.
QString Titulo(const Documento::ModeloNovela& modelo, qint32 escena)
{
    const Documento::DatosEscena* datos = modelo.DatosDe(escena);
    return Comando::NombraEscena(modelo, escena) +
           QStringLiteral(" \"%1\"").arg(datos ? datos->titulo : QString());
}

// The bare title for JSON, where position and identity have fields of their own; empty when the
// model has no data for the scene.
QString TituloDe(const Documento::ModeloNovela& modelo, qint32 escena)
{
    const Documento::DatosEscena* datos = modelo.DatosDe(escena);
    return datos ? datos->titulo : QString();
}

// Place of the scene in the novel's order, or -1 when the model gives no place for that identity.
// The JSON outputs use it for their "scene" fields.
qint32 Posicion(const Documento::ModeloNovela& modelo, qint32 escena)
{
    return qint32(modelo.Indice(escena).value_or(-1));
}

// Lines after the first of a text stand under its first.
QString Sangra(QString texto)
{
    return texto.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
}

// The text output replaces a missing label with a word that depends on the kind of scene, while
// JsonLectura writes null. An empty label that is present is shown as it is.
QString EtiquetaMostrada(const Documento::OpcionLeida& opcion, TipoActividad actividad)
{
    if (opcion.etiqueta)
        return *opcion.etiqueta;
    return actividad == TipoActividad::pregunta ? QStringLiteral("Answer") : QStringLiteral("Continue");
}

// Exits as numbers from `primera`: 0 for --choose, 1 for --option.
QString Elecciones(const std::vector<qint32>& elecciones, qint32 primera, const QString& separador)
{
    // The exits {1, 2, 0} joined with a comma give "2,3,1" from 1 and "1,2,0" from 0, the forms
    // that --option and --choose read back.
    QStringList textos;
    for (const qint32 eleccion : elecciones)
        textos << QString::number(eleccion + primera);
    return textos.join(separador);
}

// Words the closing line of a reading. The cases that list options or name a scene use the last
// step, so for those the reading must hold at least one; only the other cases may come with no
// steps.
QString Final(const Documento::Lectura& lectura, const Documento::ModeloNovela& modelo)
{
    const Documento::PasoLectura* ultimo = lectura.pasos.empty() ? nullptr : &lectura.pasos.back();
    switch (lectura.fin) {
    case Documento::FinLectura::fin:
        return QStringLiteral("the end");
    case Documento::FinLectura::rompecabezas:
        return QStringLiteral("a puzzle: the reading stops here");
    case Documento::FinLectura::sinEleccion: {
        // Gives the offered exits in both countings: exits 0 and 2 read "--option one of 1, 3
        // (--choose one of 0, 2)".
        std::vector<qint32> salidas;
        for (const Documento::OpcionLeida& opcion : ultimo->opciones)
            salidas.push_back(opcion.salida);
        return QStringLiteral("waits for a choice: --option one of %1 (--choose one of %2)")
            .arg(Elecciones(salidas, 1, QStringLiteral(", ")), Elecciones(salidas, 0, QStringLiteral(", ")));
    }
    case Documento::FinLectura::sinRespuesta:
        return QStringLiteral("waits for an answer: --answer TEXT");
    case Documento::FinLectura::eleccionAjena:
        return QStringLiteral("stops: the choice is no option this scene offers");
    case Documento::FinLectura::circulo:
        return QStringLiteral("goes round for ever from %1 without asking the reader")
            .arg(Comando::NombraEscena(modelo, lectura.pasos.back().escena));
    case Documento::FinLectura::vacia:
        return QStringLiteral("the novel has no scenes");
    }
    return {};
}

// Why the reading stopped, as --json names it.
const char* ClaseFinal(Documento::FinLectura fin)
{
    // These words are output that the help documents and scripts compare, so rewording one breaks
    // them. JsonLectura puts the word on the last step, so a reading without steps prints [] and
    // no word.
    switch (fin) {
    case Documento::FinLectura::fin:
        return "end";
    case Documento::FinLectura::rompecabezas:
        return "puzzle";
    case Documento::FinLectura::sinEleccion:
        return "waits-for-choice";
    case Documento::FinLectura::sinRespuesta:
        return "waits-for-answer";
    case Documento::FinLectura::eleccionAjena:
        return "choice-not-offered";
    case Documento::FinLectura::circulo:
        return "goes-round";
    case Documento::FinLectura::vacia:
        return "empty";
    }
    return "";
}

// The "kind" values of --explore --json, likewise spelled out in the help; QueDesenlace holds the
// wording for people.
const char* ClaseDesenlace(Documento::TipoDesenlace tipo)
{
    switch (tipo) {
    case Documento::TipoDesenlace::fin:
        return "end";
    case Documento::TipoDesenlace::rompecabezas:
        return "puzzle";
    case Documento::TipoDesenlace::sinSalida:
        return "no-way-out";
    }
    return "";
}

// The arguments of play that read the route to an ending: its choices, and as many answers as
// it passes questions.
QString Indicacion(const Documento::Desenlace& desenlace)
{
    // Choices {1, 0} and one question give "--option 2,1 (--choose 1,0) --answer TEXT". The result
    // is empty when the route needs neither, and TextoExploracion then leaves the hint out.
    QStringList partes;
    if (!desenlace.elecciones.empty())
        partes << QStringLiteral("--option %1 (--choose %2)")
                      .arg(Elecciones(desenlace.elecciones, 1, QStringLiteral(",")),
                           Elecciones(desenlace.elecciones, 0, QStringLiteral(",")));
    for (qint32 respuesta = 0; respuesta < desenlace.respuestas; ++respuesta)
        partes << QStringLiteral("--answer TEXT");
    return partes.join(QLatin1Char(' '));
}

QString QueDesenlace(const Documento::Desenlace& desenlace)
{
    // Only an ending of the kind fin names an exit, the one that leads nowhere; the other kinds
    // concern the scene as a whole.
    switch (desenlace.tipo) {
    case Documento::TipoDesenlace::fin:
        return Comando::NombraSalida(desenlace.salida.value_or(0)) + QStringLiteral(" leads nowhere");
    case Documento::TipoDesenlace::rompecabezas:
        return QStringLiteral("a puzzle");
    case Documento::TipoDesenlace::sinSalida:
        return QStringLiteral("no way out: every route from here goes round for ever");
    }
    return {};
}

// Writes a block per scene: title, dialogue, options shown, then the answer and the exit taken
// where there are any. The closing line from Final is added even when there are no steps, so the
// output is never empty.
QByteArray TextoLectura(const Documento::Lectura& lectura, const Documento::ModeloNovela& modelo)
{
    QString texto;
    for (const Documento::PasoLectura& paso : lectura.pasos) {
        const Documento::DatosEscena* datos = modelo.DatosDe(paso.escena);
        // A scene without data counts as a narration, which here only decides the word shown for
        // an unlabelled option.
        const TipoActividad actividad = datos ? datos->actividad : TipoActividad::narracion;
        texto += Titulo(modelo, paso.escena) + QLatin1Char('\n');
        texto += QStringLiteral("  ") +
                 (paso.nombre.isEmpty() ? QString() : paso.nombre + QStringLiteral(": ")) +
                 Sangra(paso.dialogo) + QLatin1Char('\n');
        for (const Documento::OpcionLeida& opcion : paso.opciones)
            texto += QStringLiteral("  ") + Comando::NombraSalida(opcion.salida) + QStringLiteral(": ") +
                     EtiquetaMostrada(opcion, actividad) + QLatin1Char('\n');
        if (paso.respuesta)
            texto += QStringLiteral("  answer: ") + *paso.respuesta + QLatin1Char('\n');
        // A step without an exit taken is one where the reading stopped, and the closing line then
        // tells why.
        if (paso.salidaTomada)
            texto += QStringLiteral("  -> ") + Comando::NombraSalida(*paso.salidaTomada) + QLatin1Char('\n');
    }
    return (texto + Final(lectura, modelo) + QLatin1Char('\n')).toUtf8();
}

// Builds the array the help describes. The ordered JSON type keeps the keys as inserted, so the
// order of the pairs here is the order printed.
QByteArray JsonLectura(const Documento::Lectura& lectura, const Documento::ModeloNovela& modelo)
{
    Json pasos = Json::array();
    for (const Documento::PasoLectura& paso : lectura.pasos) {
        Json opciones = Json::array();
        // Both branches of the label are wrapped in Json because a conditional needs one common
        // type; a null label thus stays distinct from an empty one.
        for (const Documento::OpcionLeida& opcion : paso.opciones)
            opciones.push_back(
                {{"exit", opcion.salida},
                 {"label", opcion.etiqueta ? Json(opcion.etiqueta->toStdString()) : Json(nullptr)}});
        pasos.push_back({{"scene", Posicion(modelo, paso.escena)},
                         {"narrator", paso.nombre.toStdString()},
                         {"dialogue", paso.dialogo.toStdString()},
                         {"options", std::move(opciones)},
                         {"answer", paso.respuesta ? Json(paso.respuesta->toStdString()) : Json(nullptr)},
                         {"taken", paso.salidaTomada ? Json(*paso.salidaTomada) : Json(nullptr)}});
    }
    // Calling back() on an empty array is undefined, so a reading without steps stays a plain [].
    if (!pasos.empty())
        pasos.back()["end"] = ClaseFinal(lectura.fin);
    // Indents by two and leaves letters outside ASCII unescaped. The replace handler puts a
    // substitute character for invalid UTF-8, where the default handler would throw.
    return QByteArray::fromStdString(pasos.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

// Lists the endings, then the scenes not reached. The depth is passed in only for the second
// heading, because a scene missing there may lie beyond the bound rather than be cut off.
QByteArray TextoExploracion(const Documento::Exploracion& exploracion, const Documento::ModeloNovela& modelo,
                            qint32 profundidad)
{
    QString texto = QStringLiteral("endings:\n");
    for (const Documento::Desenlace& desenlace : exploracion.desenlaces) {
        texto += QStringLiteral("  ") + Titulo(modelo, desenlace.escena) + QStringLiteral(": ") +
                 QueDesenlace(desenlace) +
                 QStringLiteral(", %1 scene%2 in")
                     .arg(desenlace.profundidad)
                     .arg(desenlace.profundidad == 1 ? "" : "s");
        // A route of narrations alone needs no arguments, so its line ends after the number of
        // scenes.
        if (const QString indicacion = Indicacion(desenlace); !indicacion.isEmpty())
            texto += QStringLiteral(": ") + indicacion;
        texto += QLatin1Char('\n');
    }
    texto += QStringLiteral("not reached in %1 scenes:\n").arg(profundidad);
    for (const qint32 escena : exploracion.sinAlcanzar)
        texto += QStringLiteral("  ") + Titulo(modelo, escena) + QLatin1Char('\n');
    return texto.toUtf8();
}

// Here "scene" and "unreached" hold positions while "id" holds the identity, so the two kinds of
// number must not be mixed. The "choose" exits count from 0 and can be passed to --choose
// unchanged.
QByteArray JsonExploracion(const Documento::Exploracion& exploracion, const Documento::ModeloNovela& modelo)
{
    Json desenlaces = Json::array();
    for (const Documento::Desenlace& desenlace : exploracion.desenlaces)
        desenlaces.push_back({{"scene", Posicion(modelo, desenlace.escena)},
                              {"id", desenlace.escena},
                              {"title", TituloDe(modelo, desenlace.escena).toStdString()},
                              {"kind", ClaseDesenlace(desenlace.tipo)},
                              {"exit", desenlace.salida ? Json(*desenlace.salida) : Json(nullptr)},
                              {"depth", desenlace.profundidad},
                              {"choose", desenlace.elecciones},
                              {"answers", desenlace.respuestas}});
    std::vector<qint32> sinAlcanzar;
    for (const qint32 escena : exploracion.sinAlcanzar)
        sinAlcanzar.push_back(Posicion(modelo, escena));
    const Json json = {{"endings", std::move(desenlaces)}, {"unreached", sinAlcanzar}};
    return QByteArray::fromStdString(json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

} // namespace

QString Recorre::nombre() const
{
    return QStringLiteral("play");
}

QString Recorre::resumen() const
{
    return QStringLiteral("reads a route through a novel as a reader would");
}

// The ranges, the default depth, the JSON keys and the stop words are repeated here as plain text.
// Nothing ties them to the code above, so a change there has to be made here too.
QString Recorre::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli play FILE [--option 2,3,1 | --choose 1,2,0]... [--answer TEXT]... [--json]\n"
        "       kolma-cli play FILE --explore [--depth N] [--json]\n"
        "\n"
        "Reads a novel file (.kolma) or a package (.kolmax) from its start scene as a reader would, with\n"
        "the player's variable replacement and options (a random order is shown in exit order): for each\n"
        "scene, named as #ID (position P) by its identity and its place in the novel's order, its\n"
        "narrator, its dialogue and the options it shows, each as \"option N (exit N-1)\": the editor\n"
        "counts a scene's options from 1 to 5, the exits count from 0 to 4. A narration or a question\n"
        "goes on through option 1 (exit 0). At each choice in turn the reading takes the next option of\n"
        "--option, numbered from 1 to 5 as the editor shows them, or the next exit of --choose, numbered\n"
        "from 0 to 4; both may be given and are taken in the order they stand. Each --answer is the text\n"
        "typed at the next question. The reading stops at an exit that leads nowhere (the end), at a\n"
        "puzzle, at a choice or a question with nothing left to give it, or where it would go round the\n"
        "same scenes for ever. --json writes [{\"scene\": N, \"narrator\": ..., \"dialogue\": ...,\n"
        "\"options\": [{\"exit\": K, \"label\": ...}], \"answer\": ..., \"taken\": K}] in reading order, K\n"
        "the exit from 0; a label is null where the player shows its own word, an answer where none\n"
        "was typed, and taken where the reading stopped; the last scene also says why it stopped as\n"
        "\"end\": \"end\", \"puzzle\", \"waits-for-choice\", \"waits-for-answer\",\n"
        "\"choice-not-offered\" or \"goes-round\".\n"
        "\n"
        "--explore walks every route of at most N scenes (1000 unless --depth says) and lists the endings\n"
        "reached, each with the --option (and --choose) and the --answer a shortest route there needs;\n"
        "the scenes where a route enters scenes it can never leave (no way out); and the scenes no route\n"
        "reaches. With --json: {\"endings\": [{\"scene\": P, \"id\": ID, \"title\": ..., \"kind\": \"end\" "
        "|\n"
        "\"puzzle\" | \"no-way-out\", \"exit\": K, \"depth\": N, \"choose\": [K...], \"answers\": A}],\n"
        "\"unreached\": [P...]}. --depth without --explore is refused.\n"
        "\n"
        "Exit status: 0 read; 1 the file cannot be read; 2 bad arguments (an --option outside 1 to 5, a\n"
        "--choose outside 0 to 4, --depth without --explore), or a choice that is no option the scene\n"
        "offers.\n");
}

// Parses, loads, then either explores or reads one route. Bad arguments end it before the file is
// touched, and a failed load passes on the status LeeModelo gave.
Salida Recorre::Ejecuta(const QStringList& argumentos)
{
    const platform::Expected<OpcionesRecorrido> recorrido = LeeArgumentos(argumentos);
    if (!recorrido)
        return Falla(Salida::erronea, recorrido.error());
    // Declared before the model so that it is destroyed after it: the folder and its contents are
    // removed only once the model is gone.
    const QTemporaryDir cache;
    std::variant<ModeloLeido, Salida> leido = LeeModelo(recorrido->resto, cache);
    if (const Salida* falla = std::get_if<Salida>(&leido))
        return *falla;
    // A reference into the variant, which therefore has to stay unchanged until the output is
    // written.
    const Documento::ModeloNovela& modelo = *std::get<ModeloLeido>(leido).modelo;
    if (recorrido->explorando) {
        const Documento::Exploracion exploracion =
            Documento::RecorridoNovela::Explora(modelo, recorrido->profundidad);
        EscribeSalida(recorrido->comoJson ? JsonExploracion(exploracion, modelo)
                                          : TextoExploracion(exploracion, modelo, recorrido->profundidad));
        return Salida::correcta;
    }
    const Documento::Lectura lectura =
        Documento::RecorridoNovela::Lee(modelo, recorrido->elecciones, recorrido->respuestas);
    // Written before the refusal below, so the reader sees the scenes and options up to the choice
    // that did not fit.
    EscribeSalida(recorrido->comoJson ? JsonLectura(lectura, modelo) : TextoLectura(lectura, modelo));
    // The refused choice counts as used, so it sits at the used count minus one: with --option 2,5
    // and the second refused, the count is 2 and index 1 holds exit 4.
    if (lectura.fin == Documento::FinLectura::eleccionAjena)
        return Falla(
            Salida::erronea,
            QStringLiteral("%1 offers no %2")
                .arg(Comando::NombraEscena(modelo, lectura.pasos.back().escena),
                     Comando::NombraSalida(recorrido->elecciones[size_t(lectura.eleccionesUsadas - 1)])));
    // Leftovers of both lists together: three choices with two used and two answers with one used
    // leave 2.
    const qsizetype sobrantes = qsizetype(recorrido->elecciones.size()) - lectura.eleccionesUsadas +
                                recorrido->respuestas.size() - lectura.respuestasUsadas;
    // Leftovers bring a message but no failure; the result of Falla is dropped and the status
    // stays correcta.
    if (sobrantes > 0)
        Falla(Salida::correcta,
              QStringLiteral("%1 of the choices and answers given were not used").arg(sobrantes));
    return Salida::correcta;
}

} // namespace Cli
