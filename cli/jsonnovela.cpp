/*
 * Writes a novel's model as Novel JSON and reads that JSON back into a model. Scenes refer to each
 * other by identity in the model but by position in the JSON, so writing looks positions up, and
 * reading keeps them aside until every identity is known. LectorObjeto reads one object's fields
 * and remembers which keys were asked for, so its test for unknown keys must come last. Lee checks
 * the whole document, from LeeEscenas down to LeeSalidas, before it fills a model. The first error
 * returns with the place where it was found.
 */
#include "cli/jsonnovela.h"

#include "cli/json_tipado.h"
#include "cli/lectorjson.h"
#include "document/serializacion.h"
#include "document/tablaescena.h"
#include "quelt/textos.h"
#include "quelt/tiempo.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Cli {

namespace {

using Json = nlohmann::ordered_json;
using Documento::TablaEscena;

// The index is the numeric value of the scene's activity: Escena looks the name up by it and
// LeeEscena turns the index found back into a TipoActividad. The order here must therefore follow
// that type; "question", for example, stands for 2.
const std::array<const char*, 4> actividades = {"narration", "choice", "question", "puzzle"};

Json Texto(const QString& texto)
{
    return texto.toStdString();
}

Json TextoONulo(const std::optional<QString>& texto)
{
    return texto ? Texto(*texto) : Json(nullptr);
}

// The values that are not finite go out as texts, since the library would print them as null.
// Others go through their shortest digits, so 0.1 is not shown with the tail of its double.
Json Sencillo(float numero)
{
    if (std::isnan(numero))
        return "NaN";
    if (std::isinf(numero))
        return numero > 0 ? "Infinity" : "-Infinity";
    return JsonTipado::DobleDeSencillo(numero);
}

std::string Escalar(const Json& json)
{
    // Compact, and with invalid UTF-8 replaced rather than thrown on.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool EsEscalar(const Json& json)
{
    return !json.is_array() && !json.is_object();
}

// Two spaces a level, but an array or object of scalars alone (a position, an exit, an entry)
// stays on one line, so that a scene reads at a glance.
void Imprime(const Json& json, int sangria, std::string& salida)
{
    if (EsEscalar(json)) {
        salida += Escalar(json);
        return;
    }
    // A list such as [1.5, 2.0] or an exit passes, whereas a scene does not, because its position
    // and exits are containers. An empty container passes too and is printed as [] or {}.
    const bool enUnaLinea = std::all_of(json.begin(), json.end(), EsEscalar);
    const std::string margen(std::size_t(sangria + 2), ' ');
    salida += json.is_array() ? '[' : '{';
    bool primero = true;
    for (const auto& [clave, valor] : json.items()) {
        salida += primero ? "" : ",";
        // The separator depends on the layout: a space after each comma on one line, or a line
        // break and the margin before every element, the first included.
        salida += enUnaLinea ? (primero ? "" : " ") : "\n" + margen;
        primero = false;
        if (json.is_object()) {
            salida += Escalar(clave);
            salida += ": ";
        }
        Imprime(valor, sangria + 2, salida);
    }
    if (!enUnaLinea && !json.empty()) {
        salida += '\n';
        salida.append(std::size_t(sangria), ' ');
    }
    salida += json.is_array() ? ']' : '}';
}

Json Salidas(const Documento::ModeloNovela& modelo, const Documento::DatosEscena& escena)
{
    Json salidas = Json::array();
    for (std::size_t salida = 0; salida < std::size_t(TablaEscena::salidas); ++salida) {
        const std::optional<qint32>& destino = escena.siguientes[salida];
        // An exit without a target and one whose target is not in the model both become null. With
        // scenes of identities 10, 20 and 30, an exit to 30 is written as "to": 2.
        const std::optional<qsizetype> posicion = destino ? modelo.Indice(*destino) : std::nullopt;
        // Every exit is written, the empty ones too, so that its index in the list is the exit's
        // number.
        salidas.push_back(Json{{"to", posicion ? Json(*posicion) : Json(nullptr)},
                               {"label", TextoONulo(escena.etiquetas[salida])}});
    }
    return salidas;
}

Json Escena(const Documento::ModeloNovela& modelo, const Documento::DatosEscena& escena)
{
    return Json{{"id", escena.identidad},
                {"position",
                 Json::array({Sencillo(float(escena.posicion.x())), Sencillo(float(escena.posicion.y()))})},
                {"activity", actividades[std::size_t(escena.actividad)]},
                {"title", Texto(escena.titulo)},
                {"narrator", Texto(escena.nombre)},
                {"dialogue", Texto(escena.dialogo)},
                {"randomOrder", escena.aleatorizandoSeleccion},
                {"variable", TextoONulo(escena.variablePregunta)},
                {"picture", TextoONulo(escena.rutaImagen)},
                {"sound", TextoONulo(escena.rutaSonido)},
                {"soundDelay", Sencillo(escena.retrasoSonido)},
                {"soundLoop", escena.ciclandoSonido},
                {"exits", Salidas(modelo, escena)}};
}

// --- Reading Novel JSON ---

// Takes the value of an Expected into variable, or returns its error from the function.
#define KOLMA_TOMA(variable, expresion)                                                                      \
    auto variable = (expresion);                                                                             \
    if (!variable)                                                                                           \
        return platform::unexpected(variable.error());

// A scene as the JSON gives it: its values, and its exits by the position of their targets in
// "scenes", which name their identities once every scene is read.
struct EscenaJson {
    // Its exits' targets stay unset until PoneEscenas fills them in from destinos.
    Documento::DatosEscena datos;
    // Positions in "scenes", already checked against its length by LeeSalidas; an unset one is an
    // exit that leads nowhere.
    std::array<std::optional<qsizetype>, TablaEscena::salidas> destinos{};
};

QString Lugar(const Json::json_pointer& donde)
{
    // "/scenes/2/exits/1/to" reads as scenes[2].exits[1].to.
    QString lugar;
    const QStringList partes = LectorJson::Lugar(donde).split(u'/', Qt::SkipEmptyParts);
    // A part that reads as an unsigned number is shown as an index, the others as names, with a
    // dot before each but the first.
    for (const QString& parte : partes) {
        bool numero = false;
        parte.toUInt(&numero);
        if (numero)
            lugar += u'[' + parte + u']';
        else
            lugar += (lugar.isEmpty() ? QString() : QStringLiteral(".")) + parte;
    }
    return lugar.isEmpty() ? QStringLiteral("the top") : lugar;
}

platform::Unexpected FallaCampo(const Json::json_pointer& donde, const QString& esperado)
{
    return platform::unexpected(QStringLiteral("%1: expected %2").arg(Lugar(donde), esperado));
}

// A header text is one line of the novel file: a line feed in it would begin a line of its own.
platform::Expected<void> UnaLinea(const Json::json_pointer& donde, const std::optional<QString>& texto)
{
    // No text at all passes, as there is no line to break.
    if (texto && texto->contains(u'\n'))
        return FallaCampo(donde,
                          QStringLiteral("a text without a line feed, as a header line holds one line"));
    return {};
}

// Reads the fields of one JSON object, each once, and refuses the keys it does not know.
class LectorObjeto {
public:
    // Keeps a reference to the object and no copy, so the JSON tree must outlive the reader. The
    // callers make sure that it is an object first.
    LectorObjeto(const Json& objeto, Json::json_pointer donde) : m_objeto(objeto), m_donde(std::move(donde))
    {
    }

    // Marks the key as known even when it is absent, and gives null then. Every reader below that
    // takes a key goes through here, which is what lets SinDesconocidas tell the rest.
    const Json* Campo(const char* clave)
    {
        m_conocidas.insert(QString::fromUtf8(clave));
        const auto hallado = m_objeto.find(clave);
        return hallado == m_objeto.end() ? nullptr : &*hallado;
    }

    Json::json_pointer Donde(const char* clave) const { return m_donde / clave; }

    // Without a default the field is required. A default covers only a missing field: a number or
    // null in its place is still an error.
    platform::Expected<QString> Texto(const char* clave, std::optional<QString> omision = std::nullopt)
    {
        const Json* campo = Campo(clave);
        if (!campo && omision)
            return *omision;
        if (!campo || !campo->is_string())
            return FallaCampo(Donde(clave), QStringLiteral("a text"));
        return QString::fromStdString(campo->get<std::string>());
    }

    // Missing and null mean the same here, no text, while an empty text stays an empty text.
    platform::Expected<std::optional<QString>> TextoONulo(const char* clave)
    {
        const Json* campo = Campo(clave);
        if (!campo || campo->is_null())
            return std::optional<QString>();
        if (!campo->is_string())
            return FallaCampo(Donde(clave), QStringLiteral("a text or null"));
        return std::optional<QString>(QString::fromStdString(campo->get<std::string>()));
    }

    platform::Expected<bool> Booleano(const char* clave, bool omision)
    {
        const Json* campo = Campo(clave);
        if (!campo)
            return omision;
        if (!campo->is_boolean())
            return FallaCampo(Donde(clave), QStringLiteral("true or false"));
        return campo->get<bool>();
    }

    // Takes the field itself instead of its key, because the elements of "position" have none. A
    // null pointer is an error, so an optional field must be tested by the caller.
    platform::Expected<float> Sencillo(const Json* campo, const Json::json_pointer& donde) const
    {
        if (campo && campo->is_string()) {
            // Reads back the texts that the writer's Sencillo gives for values that are not
            // finite; other texts fall through to the error below.
            if (const std::optional<double> noFinito =
                    Quelt::Serializacion::NoFinito(QString::fromStdString(campo->get<std::string>())))
                return float(*noFinito);
        }
        if (!campo || !campo->is_number() ||
            std::abs(campo->get<double>()) > double(std::numeric_limits<float>::max()))
            return FallaCampo(donde, QStringLiteral("a number within the range of a single"));
        return float(campo->get<double>());
    }

    platform::Expected<qint32> Entero(const Json* campo, const Json::json_pointer& donde) const
    {
        // An unsigned number past the signed 64-bit range would wrap when read as signed.
        const bool cabe =
            campo && campo->is_number_integer() &&
            (campo->is_number_unsigned()
                 ? campo->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint32>::max())
                 : campo->get<std::int64_t>() >= std::numeric_limits<qint32>::min() &&
                       campo->get<std::int64_t>() <= std::numeric_limits<qint32>::max());
        // A missing field fails here as well, which makes "id" and "start" required.
        if (!cabe)
            return FallaCampo(donde, QStringLiteral("a 32-bit integer"));
        return qint32(campo->get<std::int64_t>());
    }

    // The first key that no reader asked for.
    platform::Expected<void> SinDesconocidas() const
    {
        // Must run after every field has been asked for; run earlier, it would refuse valid keys
        // not reached yet. It stops at the first one in the document's order.
        for (const auto& [clave, valor] : m_objeto.items()) {
            if (!m_conocidas.contains(QString::fromStdString(clave)))
                return platform::unexpected(QStringLiteral("%1: unknown field").arg(Lugar(m_donde / clave)));
        }
        return {};
    }

private:
    const Json& m_objeto;
    Json::json_pointer m_donde;
    // The keys asked for so far, whether or not the object has them.
    QSet<QString> m_conocidas;
};

platform::Expected<void> LeeSalidas(LectorObjeto& escena, qsizetype cuentaEscenas, EscenaJson& leida)
{
    const Json* salidas = escena.Campo("exits");
    const Json::json_pointer donde = escena.Donde("exits");
    // A missing list is allowed and leaves all exits empty. The upper bound also protects the
    // fixed arrays that are indexed by exit below.
    if (salidas && (!salidas->is_array() || salidas->size() > std::size_t(TablaEscena::salidas)))
        return FallaCampo(donde, QStringLiteral("a list of at most five exits"));
    // The place in the list is the exit's number, so a shorter list leaves the last exits empty.
    for (std::size_t salida = 0; salidas && salida < salidas->size(); ++salida) {
        const Json& objeto = (*salidas)[salida];
        if (!objeto.is_object())
            return FallaCampo(donde / salida, QStringLiteral("an object with \"to\" and \"label\""));
        LectorObjeto lector(objeto, donde / salida);
        const Json* destino = lector.Campo("to");
        if (destino && !destino->is_null()) {
            KOLMA_TOMA(posicion, lector.Entero(destino, lector.Donde("to")));
            // Checked against the number of scenes in the document, not those read so far, since
            // an exit may lead forward. With three scenes, 0 to 2 pass and 3 is refused.
            if (*posicion < 0 || *posicion >= cuentaEscenas)
                return FallaCampo(lector.Donde("to"),
                                  QStringLiteral("the position of a scene in \"scenes\" or null"));
            // Only the position can be kept now: scene 0 may lead to scene 2, whose identity has
            // not been read.
            leida.destinos[salida] = *posicion;
        }
        KOLMA_TOMA(etiqueta, lector.TextoONulo("label"));
        KOLMA_TOMA(completa, lector.SinDesconocidas());
        leida.datos.etiquetas[salida] = *etiqueta;
    }
    return {};
}

platform::Expected<EscenaJson> LeeEscena(const Json& json, const Json::json_pointer& donde,
                                         qsizetype cuentaEscenas)
{
    if (!json.is_object())
        return FallaCampo(donde, QStringLiteral("a scene object"));
    LectorObjeto escena(json, donde);
    // KOLMA_TOMA declares its variable and then tests it, so it needs a block of its own and a
    // name not yet used there. What it leaves is still an Expected, hence the * at each use.
    KOLMA_TOMA(identidad, escena.Entero(escena.Campo("id"), escena.Donde("id")));
    const Json* punto = escena.Campo("position");
    float x = 0;
    float y = 0;
    // A scene without a position lies at 0, 0; one that is given must have both coordinates.
    if (punto) {
        if (!punto->is_array() || punto->size() != 2)
            return FallaCampo(escena.Donde("position"), QStringLiteral("a list of two numbers"));
        KOLMA_TOMA(px, escena.Sencillo(&(*punto)[0], escena.Donde("position") / 0));
        KOLMA_TOMA(py, escena.Sencillo(&(*punto)[1], escena.Donde("position") / 1));
        x = *px;
        y = *py;
    }
    // A scene that names no activity is a narration, the first in the table.
    KOLMA_TOMA(actividad, escena.Texto("activity", QString::fromUtf8(actividades[0])));
    const auto tipo = std::find(actividades.begin(), actividades.end(), actividad->toStdString());
    if (tipo == actividades.end())
        return FallaCampo(escena.Donde("activity"), QStringLiteral("narration, choice, question or puzzle"));
    KOLMA_TOMA(titulo, escena.Texto("title", QString()));
    KOLMA_TOMA(nombre, escena.Texto("narrator", QString()));
    KOLMA_TOMA(dialogo, escena.Texto("dialogue", QString()));
    KOLMA_TOMA(aleatorio, escena.Booleano("randomOrder", false));
    KOLMA_TOMA(variable, escena.TextoONulo("variable"));
    KOLMA_TOMA(imagen, escena.TextoONulo("picture"));
    KOLMA_TOMA(sonido, escena.TextoONulo("sound"));
    const Json* retrasoJson = escena.Campo("soundDelay");
    // Sencillo refuses a missing field, so the default of 0 is chosen here. It is wrapped in an
    // Expected so that both branches have the same type.
    KOLMA_TOMA(retraso, retrasoJson ? escena.Sencillo(retrasoJson, escena.Donde("soundDelay"))
                                    : platform::Expected<float>(0.0f));
    KOLMA_TOMA(ciclando, escena.Booleano("soundLoop", false));

    EscenaJson leida;
    Documento::DatosEscena& datos = leida.datos;
    datos.identidad = *identidad;
    datos.posicion = QPointF(x, y);
    // The index in actividades is the value of the type, the reverse of what Escena does.
    datos.actividad = TipoActividad(tipo - actividades.begin());
    datos.titulo = *titulo;
    datos.nombre = *nombre;
    datos.dialogo = *dialogo;
    datos.aleatorizandoSeleccion = *aleatorio;
    datos.variablePregunta = *variable;
    datos.rutaImagen = *imagen;
    datos.rutaSonido = *sonido;
    datos.retrasoSonido = *retraso;
    datos.ciclandoSonido = *ciclando;
    // Comes before the test for unknown keys, because LeeSalidas is what asks for "exits".
    KOLMA_TOMA(conSalidas, LeeSalidas(escena, cuentaEscenas, leida));
    KOLMA_TOMA(completa, escena.SinDesconocidas());
    return leida;
}

// A new novel identity: two MD5 texts, of the moment and of a random number.
QString IdentidadNueva()
{
    // The random number keeps two identities made at the same moment apart.
    return Quelt::Textos::MD5(Quelt::Tiempo::TextoFecha(QString()) + Quelt::Tiempo::TextoHora(QString())) +
           Quelt::Textos::MD5(QString::number(QRandomGenerator::global()->generate64()));
}

platform::Expected<std::vector<EscenaJson>> LeeEscenas(LectorObjeto& novela)
{
    const Json* escenas = novela.Campo("scenes");
    // An empty list is refused too, since "start" must name a scene.
    if (!escenas || !escenas->is_array() || escenas->empty())
        return FallaCampo(novela.Donde("scenes"), QStringLiteral("a list of at least one scene"));
    std::vector<EscenaJson> lista;
    // Maps each identity to the position of the scene that holds it, so that the message can name
    // the earlier one.
    QHash<qint32, std::size_t> identidades;
    for (std::size_t posicion = 0; posicion < escenas->size(); ++posicion) {
        const Json::json_pointer donde = novela.Donde("scenes") / posicion;
        // The full count goes along, as exits may point to scenes further on.
        KOLMA_TOMA(escena, LeeEscena((*escenas)[posicion], donde, qsizetype(escenas->size())));
        const qint32 identidad = escena->datos.identidad;
        // Exits and the start are stored by identity, so a repeated one would make them ambiguous.
        // If scenes[3] repeats the id 7 of scenes[0], the message is "scenes[3].id: the id 7 is
        // taken by scenes[0]".
        if (identidades.contains(identidad))
            return platform::unexpected(QStringLiteral("%1: the id %2 is taken by scenes[%3]")
                                            .arg(Lugar(donde / "id"))
                                            .arg(identidad)
                                            .arg(identidades[identidad]));
        identidades.insert(identidad, posicion);
        lista.emplace_back(std::move(*escena));
    }
    return lista;
}

// The scenes in their order, then their exits, once every target is there.
void PoneEscenas(Documento::ModeloNovela& modelo, std::vector<EscenaJson>& escenas, qsizetype inicio)
{
    // This first pass adds the scenes with their exits still unset.
    for (const EscenaJson& escena : escenas)
        modelo.AgregaEscena(escena.datos);
    // The second pass turns positions into identities: with ids 10 and 20, an exit to position 1
    // becomes 20. The indexing relies on the range checks in LeeSalidas, and the start's on the
    // one in Lee. PoneEscena then hands the completed scene to the model.
    for (EscenaJson& escena : escenas) {
        for (std::size_t salida = 0; salida < escena.destinos.size(); ++salida)
            if (const std::optional<qsizetype> destino = escena.destinos[salida])
                escena.datos.siguientes[salida] = escenas[std::size_t(*destino)].datos.identidad;
        modelo.PoneEscena(escena.datos);
    }
    modelo.PoneInicio(escenas[std::size_t(inicio)].datos.identidad);
}

} // namespace

QByteArray JsonNovela::Escribe(const Documento::ModeloNovela& modelo, const Documento::LecturaNovela& lectura,
                               qint32 version, bool publicada,
                               const std::optional<QList<platform::ZipEntryInfo>>& entradas)
{
    Json escenas = Json::array();
    for (const Documento::DatosEscena& escena : modelo.Escenas())
        escenas.push_back(Escena(modelo, escena));
    // The model knows its start by identity, and the JSON gives its position; a start that is
    // unset or not among the scenes is written as null.
    const std::optional<qsizetype> inicio = modelo.Inicio() ? modelo.Indice(*modelo.Inicio()) : std::nullopt;
    const Documento::CabeceraNovela& cabecera = modelo.Cabecera();
    // Most values come from the model's header, but the update date and the protection come from
    // the reading, and the published mark from the caller.
    Json json = {{"format", version},
                 {"id", TextoONulo(cabecera.identidad)},
                 {"title", TextoONulo(cabecera.titulo)},
                 {"author", TextoONulo(cabecera.autor)},
                 {"version", TextoONulo(cabecera.version)},
                 {"created", TextoONulo(cabecera.creacion)},
                 {"updated", TextoONulo(lectura.actualizacion)},
                 {"published", publicada},
                 {"protected", lectura.proteccion == Documento::Proteccion::bloqueada},
                 {"start", inicio ? Json(*inicio) : Json(nullptr)},
                 {"scenes", std::move(escenas)}};
    // Given or not, not empty or not, decides: an empty list still writes "entries", while no list
    // leaves the key out.
    if (entradas) {
        Json lista = Json::array();
        for (const platform::ZipEntryInfo& entrada : *entradas)
            lista.push_back(Json{{"name", Texto(entrada.name)}, {"size", entrada.size}});
        json["entries"] = std::move(lista);
    }
    std::string salida;
    Imprime(json, 0, salida);
    salida += '\n';
    return QByteArray::fromStdString(salida);
}

platform::Expected<NovelaJson> JsonNovela::Lee(const QByteArray& texto)
{
    const platform::Expected<Json> leido = LectorJson::Lee(texto);
    if (!leido)
        return platform::unexpected(QStringLiteral("bad JSON at ") + leido.error());
    const Json& json = *leido;
    if (!json.is_object())
        return FallaCampo(Json::json_pointer(), QStringLiteral("a novel object"));
    LectorObjeto novela(json, Json::json_pointer());
    // These three are asked for only to mark them as known. Escribe writes them, so its own output
    // must not fail on them, but their values are ignored.
    novela.Campo("format");
    novela.Campo("updated");
    novela.Campo("entries");
    // The default is worked out on each call, even when the JSON has an id, and is then dropped.
    KOLMA_TOMA(identidad, novela.Texto("id", IdentidadNueva()));
    KOLMA_TOMA(titulo, novela.TextoONulo("title"));
    KOLMA_TOMA(autor, novela.TextoONulo("author"));
    KOLMA_TOMA(version, novela.TextoONulo("version"));
    KOLMA_TOMA(creacion, novela.Texto("created", Quelt::Tiempo::TextoFecha(QStringLiteral("-"))));
    KOLMA_TOMA(publicada, novela.Booleano("published", false));
    KOLMA_TOMA(protegida, novela.Booleano("protected", false));
    // Read before "start", whose range depends on the number of scenes.
    KOLMA_TOMA(escenas, LeeEscenas(novela));
    KOLMA_TOMA(inicio, novela.Entero(novela.Campo("start"), novela.Donde("start")));
    // With two scenes, 0 and 1 are valid. This check is what PoneEscenas relies on when it indexes
    // by the start.
    if (*inicio < 0 || *inicio >= qsizetype(escenas->size()))
        return FallaCampo(novela.Donde("start"), QStringLiteral("the position of a scene in \"scenes\""));
    // The last look at the top object, after every key has been asked for.
    KOLMA_TOMA(completa, novela.SinDesconocidas());
    const Documento::CabeceraNovela cabecera{*identidad, *titulo, *autor, *version, *creacion};
    // Each header text is paired with its key, so that an error names the field at fault. The
    // pointers refer to cabecera, which stays unchanged while they are in use.
    const std::pair<const char*, const std::optional<QString>*> lineas[] = {{"id", &cabecera.identidad},
                                                                            {"title", &cabecera.titulo},
                                                                            {"author", &cabecera.autor},
                                                                            {"version", &cabecera.version},
                                                                            {"created", &cabecera.creacion}};
    for (const auto& [clave, texto] : lineas) {
        KOLMA_TOMA(unaLinea, UnaLinea(novela.Donde(clave), *texto));
    }
    NovelaJson leida;
    // The model is filled only now, when nothing can fail any more, so a caller gets either a
    // complete novel or an error.
    leida.modelo->CambiaCabecera(cabecera);
    PoneEscenas(*leida.modelo, *escenas, *inicio);
    // The two flags choose the kind of file and its protection for whoever writes the novel
    // afterwards; no password is read here.
    leida.uso = *publicada ? Documento::UsoNovela::paquete : Documento::UsoNovela::archivo;
    leida.proteccion = *protegida ? Documento::Proteccion::bloqueada : Documento::Proteccion::libre;
    return leida;
}

} // namespace Cli
