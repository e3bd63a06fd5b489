#include "cli/jsonnovela.h"

#include "cli/json_tipado.h"
#include "cli/lectorjson.h"
#include "document/serializacion.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "quelt/textos.h"
#include "quelt/tiempo.h"

#include <QRandomGenerator>
#include <QSet>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Cli {

namespace {

using Json = nlohmann::ordered_json;
using Quelt::Lista;
using Quelt::Tabla;
using Quelt::TablaEscena;
using Quelt::TablaNovela;
using Quelt::Valor;

const std::array<const char*, 4> actividades = {"narration", "choice", "question", "puzzle"};

Json Texto(const QString& texto)
{
    return texto.toStdString();
}

Json TextoONulo(const std::optional<QString>& texto)
{
    return texto ? Texto(*texto) : Json(nullptr);
}

Json TextoONulo(const Valor& valor)
{
    return valor.texto() ? Texto(*valor.texto()) : Json(nullptr);
}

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
    const bool enUnaLinea = std::all_of(json.begin(), json.end(), EsEscalar);
    const std::string margen(std::size_t(sangria + 2), ' ');
    salida += json.is_array() ? '[' : '{';
    bool primero = true;
    for (const auto& [clave, valor] : json.items()) {
        salida += primero ? "" : ",";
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

// Reads the keys of one table of the file, naming the table and the key of what is wrong.
class LectorTabla {
public:
    LectorTabla(const Tabla& tabla, QString lugar) : m_tabla(tabla), m_lugar(std::move(lugar)) {}

    platform::Unexpected Falla(const QString& clave, const QString& esperado) const
    {
        return platform::unexpected(QStringLiteral("%1\"%2\" is not %3").arg(m_lugar, clave, esperado));
    }

    const Valor& operator[](const QString& clave) const { return m_tabla[clave]; }

    platform::Expected<qint32> Entero(const QString& clave) const
    {
        if (const std::optional<qint32> entero = m_tabla[clave].entero())
            return *entero;
        return Falla(clave, QStringLiteral("a 32-bit integer"));
    }

    platform::Expected<bool> Booleano(const QString& clave) const
    {
        if (const std::optional<bool> booleano = m_tabla[clave].booleano())
            return *booleano;
        return Falla(clave, QStringLiteral("a boolean"));
    }

    platform::Expected<float> Sencillo(const QString& clave) const
    {
        if (const std::optional<float> numero = m_tabla[clave].flotante())
            return *numero;
        return Falla(clave, QStringLiteral("a single"));
    }

    // A list, of exactly cuantos elements unless cuantos is negative.
    platform::Expected<const Lista*> ListaDe(const QString& clave, qsizetype cuantos,
                                             const QString& esperado) const
    {
        const Lista* lista = m_tabla[clave].lista();
        if (!lista || (cuantos >= 0 && qsizetype(lista->size()) != cuantos))
            return Falla(clave, esperado);
        return lista;
    }

private:
    const Tabla& m_tabla;
    QString m_lugar;
};

// Takes the value of an Expected into variable, or returns its error from the function.
#define KOLMA_TOMA(variable, expresion)                                                                      \
    auto variable = (expresion);                                                                             \
    if (!variable)                                                                                           \
        return platform::unexpected(variable.error());

platform::Expected<Json> Salidas(const LectorTabla& escena, qsizetype cuentaEscenas)
{
    const QString esperado = QStringLiteral("a list of five scene positions or -1");
    KOLMA_TOMA(siguientes, escena.ListaDe(TablaEscena::siguientes, TablaEscena::salidas, esperado));
    KOLMA_TOMA(etiquetas, escena.ListaDe(TablaEscena::etiquetas, TablaEscena::salidas,
                                         QStringLiteral("a list of five texts or nones")));
    Json salidas = Json::array();
    for (qsizetype salida = 0; salida < TablaEscena::salidas; ++salida) {
        const std::optional<qint32> destino = (**siguientes)[std::size_t(salida)].entero();
        if (!destino || *destino >= cuentaEscenas)
            return escena.Falla(TablaEscena::siguientes, esperado);
        salidas.push_back(Json{{"to", *destino < 0 ? Json(nullptr) : Json(*destino)},
                               {"label", TextoONulo((**etiquetas)[std::size_t(salida)])}});
    }
    return salidas;
}

platform::Expected<Json> Escena(const Valor& valor, qsizetype posicion, qsizetype cuentaEscenas,
                                qint32 version)
{
    const QString lugar = QStringLiteral("scene %1: ").arg(posicion);
    if (!valor.tabla())
        return platform::unexpected(lugar + QStringLiteral("is not a table"));
    const LectorTabla escena(*valor.tabla(), lugar);
    platform::Expected<qint32> identidad = qint32(posicion);
    if (version >= TablaNovela::versionIdentidades)
        identidad = escena.Entero(TablaEscena::identidad);
    if (!identidad)
        return platform::unexpected(identidad.error());
    KOLMA_TOMA(punto, escena.ListaDe(TablaEscena::posicion, 2, QStringLiteral("a list of two singles")));
    KOLMA_TOMA(actividad, escena.Entero(TablaEscena::actividad));
    KOLMA_TOMA(aleatorio, escena.Booleano(TablaEscena::aleatorizandoSeleccion));
    KOLMA_TOMA(retraso, escena.Sencillo(TablaEscena::retrasoSonido));
    KOLMA_TOMA(ciclando, escena.Booleano(TablaEscena::ciclandoSonido));
    KOLMA_TOMA(salidas, Salidas(escena, cuentaEscenas));
    const std::optional<float> x = (**punto)[0].flotante();
    const std::optional<float> y = (**punto)[1].flotante();
    if (!x || !y)
        return escena.Falla(TablaEscena::posicion, QStringLiteral("a list of two singles"));
    if (*actividad < 0 || *actividad >= qint32(actividades.size()))
        return escena.Falla(TablaEscena::actividad, QStringLiteral("an activity from 0 to 3"));
    // A title, name or dialogue that is not a text reads as an empty field.
    return Json{{"id", *identidad},
                {"position", Json::array({Sencillo(*x), Sencillo(*y)})},
                {"activity", actividades[std::size_t(*actividad)]},
                {"title", Texto(escena[TablaEscena::titulo].textoO())},
                {"narrator", Texto(escena[TablaEscena::nombre].textoO())},
                {"dialogue", Texto(escena[TablaEscena::dialogo].textoO())},
                {"randomOrder", *aleatorio},
                {"variable", TextoONulo(escena[TablaEscena::variablePregunta])},
                {"picture", TextoONulo(escena[TablaEscena::rutaImagen])},
                {"sound", TextoONulo(escena[TablaEscena::rutaSonido])},
                {"soundDelay", Sencillo(*retraso)},
                {"soundLoop", *ciclando},
                {"exits", *salidas}};
}

// --- Reading Novel JSON ---

QString Lugar(const Json::json_pointer& donde)
{
    // "/scenes/2/exits/1/to" reads as scenes[2].exits[1].to.
    QString lugar;
    const QStringList partes = LectorJson::Lugar(donde).split(u'/', Qt::SkipEmptyParts);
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
    if (texto && texto->contains(u'\n'))
        return FallaCampo(donde,
                          QStringLiteral("a text without a line feed, as a header line holds one line"));
    return {};
}

// Reads the fields of one JSON object, each once, and refuses the keys it does not know.
class LectorObjeto {
public:
    LectorObjeto(const Json& objeto, Json::json_pointer donde) : m_objeto(objeto), m_donde(std::move(donde))
    {
    }

    const Json* Campo(const char* clave)
    {
        m_conocidas.insert(QString::fromUtf8(clave));
        const auto hallado = m_objeto.find(clave);
        return hallado == m_objeto.end() ? nullptr : &*hallado;
    }

    Json::json_pointer Donde(const char* clave) const { return m_donde / clave; }

    platform::Expected<QString> Texto(const char* clave, std::optional<QString> omision = std::nullopt)
    {
        const Json* campo = Campo(clave);
        if (!campo && omision)
            return *omision;
        if (!campo || !campo->is_string())
            return FallaCampo(Donde(clave), QStringLiteral("a text"));
        return QString::fromStdString(campo->get<std::string>());
    }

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

    platform::Expected<float> Sencillo(const Json* campo, const Json::json_pointer& donde) const
    {
        if (campo && campo->is_string()) {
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
        if (!cabe)
            return FallaCampo(donde, QStringLiteral("a 32-bit integer"));
        return qint32(campo->get<std::int64_t>());
    }

    // The first key that no reader asked for.
    platform::Expected<void> SinDesconocidas() const
    {
        for (const auto& [clave, valor] : m_objeto.items()) {
            if (!m_conocidas.contains(QString::fromStdString(clave)))
                return platform::unexpected(QStringLiteral("%1: unknown field").arg(Lugar(m_donde / clave)));
        }
        return {};
    }

private:
    const Json& m_objeto;
    Json::json_pointer m_donde;
    QSet<QString> m_conocidas;
};

platform::Expected<Tabla> LeeSalidas(LectorObjeto& escena, qsizetype cuentaEscenas, Tabla tabla)
{
    const Json* salidas = escena.Campo("exits");
    const Json::json_pointer donde = escena.Donde("exits");
    if (salidas && (!salidas->is_array() || salidas->size() > std::size_t(TablaEscena::salidas)))
        return FallaCampo(donde, QStringLiteral("a list of at most five exits"));
    Lista siguientes;
    Lista etiquetas;
    for (std::size_t salida = 0; salida < std::size_t(TablaEscena::salidas); ++salida) {
        if (!salidas || salida >= salidas->size()) {
            siguientes.emplace_back(TablaEscena::sinSiguiente);
            etiquetas.emplace_back();
            continue;
        }
        const Json& objeto = (*salidas)[salida];
        if (!objeto.is_object())
            return FallaCampo(donde / salida, QStringLiteral("an object with \"to\" and \"label\""));
        LectorObjeto lector(objeto, donde / salida);
        const Json* destino = lector.Campo("to");
        qint32 siguiente = TablaEscena::sinSiguiente;
        if (destino && !destino->is_null()) {
            KOLMA_TOMA(posicion, lector.Entero(destino, lector.Donde("to")));
            if (*posicion < 0 || *posicion >= cuentaEscenas)
                return FallaCampo(lector.Donde("to"),
                                  QStringLiteral("the position of a scene in \"scenes\" or null"));
            siguiente = *posicion;
        }
        KOLMA_TOMA(etiqueta, lector.TextoONulo("label"));
        KOLMA_TOMA(completa, lector.SinDesconocidas());
        siguientes.emplace_back(siguiente);
        etiquetas.push_back(*etiqueta ? Valor(**etiqueta) : Valor());
    }
    tabla.Pon(TablaEscena::siguientes, std::move(siguientes));
    tabla.Pon(TablaEscena::etiquetas, std::move(etiquetas));
    return tabla;
}

platform::Expected<Tabla> LeeEscena(const Json& json, const Json::json_pointer& donde,
                                    qsizetype cuentaEscenas)
{
    if (!json.is_object())
        return FallaCampo(donde, QStringLiteral("a scene object"));
    LectorObjeto escena(json, donde);
    KOLMA_TOMA(identidad, escena.Entero(escena.Campo("id"), escena.Donde("id")));
    const Json* punto = escena.Campo("position");
    float x = 0;
    float y = 0;
    if (punto) {
        if (!punto->is_array() || punto->size() != 2)
            return FallaCampo(escena.Donde("position"), QStringLiteral("a list of two numbers"));
        KOLMA_TOMA(px, escena.Sencillo(&(*punto)[0], escena.Donde("position") / 0));
        KOLMA_TOMA(py, escena.Sencillo(&(*punto)[1], escena.Donde("position") / 1));
        x = *px;
        y = *py;
    }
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
    KOLMA_TOMA(retraso, retrasoJson ? escena.Sencillo(retrasoJson, escena.Donde("soundDelay"))
                                    : platform::Expected<float>(0.0f));
    KOLMA_TOMA(ciclando, escena.Booleano("soundLoop", false));
    const auto TextoValor = [](const std::optional<QString>& texto) {
        return texto ? Valor(*texto) : Valor();
    };

    Tabla tabla;
    tabla.Pon(TablaEscena::identidad, *identidad);
    tabla.Pon(TablaEscena::posicion, Lista{x, y});
    tabla.Pon(TablaEscena::actividad, qint32(tipo - actividades.begin()));
    tabla.Pon(TablaEscena::titulo, *titulo);
    tabla.Pon(TablaEscena::nombre, *nombre);
    tabla.Pon(TablaEscena::dialogo, *dialogo);
    tabla.Pon(TablaEscena::aleatorizandoSeleccion, *aleatorio);
    tabla.Pon(TablaEscena::variablePregunta, TextoValor(*variable));
    tabla.Pon(TablaEscena::rutaImagen, TextoValor(*imagen));
    tabla.Pon(TablaEscena::rutaSonido, TextoValor(*sonido));
    tabla.Pon(TablaEscena::retrasoSonido, *retraso);
    tabla.Pon(TablaEscena::ciclandoSonido, *ciclando);
    KOLMA_TOMA(conSalidas, LeeSalidas(escena, cuentaEscenas, std::move(tabla)));
    KOLMA_TOMA(completa, escena.SinDesconocidas());
    return std::move(*conSalidas);
}

// A new novel identity: two MD5 texts, of the moment and of a random number.
QString IdentidadNueva()
{
    return Quelt::Textos::MD5(Quelt::Tiempo::TextoFecha(QString()) + Quelt::Tiempo::TextoHora(QString())) +
           Quelt::Textos::MD5(QString::number(QRandomGenerator::global()->generate64()));
}

platform::Expected<Lista> LeeEscenas(LectorObjeto& novela)
{
    const Json* escenas = novela.Campo("scenes");
    if (!escenas || !escenas->is_array() || escenas->empty())
        return FallaCampo(novela.Donde("scenes"), QStringLiteral("a list of at least one scene"));
    Lista lista;
    QHash<qint32, std::size_t> identidades;
    for (std::size_t posicion = 0; posicion < escenas->size(); ++posicion) {
        const Json::json_pointer donde = novela.Donde("scenes") / posicion;
        KOLMA_TOMA(escena, LeeEscena((*escenas)[posicion], donde, qsizetype(escenas->size())));
        const qint32 identidad = *(*escena)[TablaEscena::identidad].entero();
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

} // namespace

platform::Expected<QByteArray>
JsonNovela::Escribe(const Quelt::LecturaNovela& lectura, const Tabla& tabla,
                    const std::optional<QList<platform::ZipEntryInfo>>& entradas)
{
    const LectorTabla novela(tabla, QString());
    KOLMA_TOMA(version, novela.Entero(TablaNovela::version));
    KOLMA_TOMA(publicada, novela.Booleano(TablaNovela::publicada));
    KOLMA_TOMA(lista, novela.ListaDe(TablaNovela::escenas, -1, QStringLiteral("a list of scene tables")));
    KOLMA_TOMA(inicio, novela.Entero(TablaNovela::escenaInicio));
    const qsizetype cuenta = qsizetype((*lista)->size());
    if (*inicio < 0 || *inicio >= cuenta)
        return novela.Falla(TablaNovela::escenaInicio, QStringLiteral("the position of a scene"));
    Json escenas = Json::array();
    for (qsizetype posicion = 0; posicion < cuenta; ++posicion) {
        KOLMA_TOMA(escena, Escena((**lista)[std::size_t(posicion)], posicion, cuenta, *version));
        escenas.push_back(std::move(*escena));
    }
    const Quelt::CabeceraNovela& cabecera = lectura.cabecera;
    Json json = {{"format", *version},
                 {"id", TextoONulo(cabecera.identidad)},
                 {"title", TextoONulo(cabecera.titulo)},
                 {"author", TextoONulo(cabecera.autor)},
                 {"version", TextoONulo(cabecera.version)},
                 {"created", TextoONulo(cabecera.creacion)},
                 {"updated", TextoONulo(lectura.actualizacion)},
                 {"published", *publicada},
                 {"protected", lectura.proteccion == Quelt::Proteccion::bloqueada},
                 {"start", *inicio},
                 {"scenes", std::move(escenas)}};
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
    novela.Campo("format");
    novela.Campo("updated");
    novela.Campo("entries");
    NovelaJson leida;
    KOLMA_TOMA(identidad, novela.Texto("id", IdentidadNueva()));
    KOLMA_TOMA(titulo, novela.TextoONulo("title"));
    KOLMA_TOMA(autor, novela.TextoONulo("author"));
    KOLMA_TOMA(version, novela.TextoONulo("version"));
    KOLMA_TOMA(creacion, novela.Texto("created", Quelt::Tiempo::TextoFecha(QStringLiteral("-"))));
    KOLMA_TOMA(publicada, novela.Booleano("published", false));
    KOLMA_TOMA(protegida, novela.Booleano("protected", false));
    KOLMA_TOMA(escenas, LeeEscenas(novela));
    KOLMA_TOMA(inicio, novela.Entero(novela.Campo("start"), novela.Donde("start")));
    if (*inicio < 0 || *inicio >= qsizetype(escenas->size()))
        return FallaCampo(novela.Donde("start"), QStringLiteral("the position of a scene in \"scenes\""));
    KOLMA_TOMA(completa, novela.SinDesconocidas());
    leida.cabecera = {*identidad, *titulo, *autor, *version, *creacion};
    const std::pair<const char*, const std::optional<QString>*> cabecera[] = {
        {"id", &leida.cabecera.identidad},
        {"title", &leida.cabecera.titulo},
        {"author", &leida.cabecera.autor},
        {"version", &leida.cabecera.version},
        {"created", &leida.cabecera.creacion}};
    for (const auto& [clave, texto] : cabecera) {
        KOLMA_TOMA(unaLinea, UnaLinea(novela.Donde(clave), *texto));
    }
    leida.proteccion = *protegida ? Quelt::Proteccion::bloqueada : Quelt::Proteccion::libre;
    leida.tabla.Pon(TablaNovela::version, TablaNovela::versionNovela);
    leida.tabla.Pon(TablaNovela::publicada, *publicada);
    leida.tabla.Pon(TablaNovela::escenas, std::move(*escenas));
    leida.tabla.Pon(TablaNovela::escenaInicio, *inicio);
    return leida;
}

} // namespace Cli
