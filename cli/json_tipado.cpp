/*
 * Converts between serialized values and JSON without losing the kind of a number or of a table
 * key. Reading goes from LectorJson's tree through Lector, which descends recursively and carries
 * a JSON pointer, so that an error names its place. Writing goes the other way: AJson builds a
 * tree and Imprime lays it out as text. The two directions must agree on the four "$" keys and on
 * when a bare literal is enough. A change to one side therefore needs the matching change to the
 * other.
 */
#include "cli/json_tipado.h"

#include "cli/lectorjson.h"
#include "document/serializacion.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Cli {

namespace {

using Json = nlohmann::ordered_json;
using Quelt::Lista;
using Quelt::Tabla;
using Quelt::Valor;

// The keys of the typed forms, shared by the reader and the writer. An ordinary table key that
// starts with "$" would be taken for one of them, which is why such tables are written as pairs.
constexpr const char* claveLong = "$long";
constexpr const char* claveSingle = "$single";
constexpr const char* claveDouble = "$double";
constexpr const char* claveTable = "$table";

// An empty pointer has no text of its own, so the root is named in words.
platform::Unexpected Falla(const Json::json_pointer& donde, const QString& motivo)
{
    const QString lugar = donde.empty() ? QStringLiteral("the top") : LectorJson::Lugar(donde);
    return platform::unexpected(QStringLiteral("at %1: %2").arg(lugar, motivo));
}

// Gives a value only for a text that Serializacion knows as a number that is not finite. It is
// asked only inside $single and $double, so a bare "NaN" elsewhere stays a text.
std::optional<double> NoFinito(const Json& json)
{
    if (!json.is_string())
        return std::nullopt;
    return Quelt::Serializacion::NoFinito(QString::fromStdString(json.get_ref<const std::string&>()));
}

// Reads the JSON tree into a value, refusing what has no typed meaning; the depth is
// bounded like the serialized format's, which also bounds the recursion.
class Lector {
public:
    // The depth counts the containers around the node: the root is read at 0, a list at the root
    // is level 1, and a list inside it level 2. Scalars add nothing, so they may stand inside a
    // container at the deepest level.
    platform::Expected<Valor> Lee(const Json& json, const Json::json_pointer& donde, int profundidad)
    {
        switch (json.type()) {
        case Json::value_t::null:
            return Valor();
        case Json::value_t::boolean:
            return Valor(json.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return Entero(json, donde);
        case Json::value_t::number_float:
            return Valor(json.get<double>());
        case Json::value_t::string:
            return Valor(QString::fromStdString(json.get_ref<const std::string&>()));
        case Json::value_t::array:
            return Arreglo(json, donde, profundidad + 1);
        case Json::value_t::object:
            return Objeto(json, donde, profundidad + 1);
        // These are kinds of the library's type that JSON text has no form for; they are listed to
        // keep the switch complete, and end in the error below.
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
        }
        return Falla(donde, QStringLiteral("not a JSON value"));
    }

private:
    static platform::Unexpected Demasiado(const Json::json_pointer& donde)
    {
        return Falla(donde, QStringLiteral("lists and tables nest deeper than %1 levels")
                                .arg(Quelt::Serializacion::profundidadMaxima));
    }

    static platform::Expected<Valor> Entero(const Json& json, const Json::json_pointer& donde)
    {
        // The parser keeps negative literals as signed and the others as unsigned, so each is
        // compared in its own type and no large value wraps. So 2147483647 and -2147483648 pass,
        // while 2147483648 is refused rather than widened, since a silent change of kind would
        // defeat the format.
        if (json.is_number_integer() && !json.is_number_unsigned()) {
            const auto numero = json.get<std::int64_t>();
            if (numero >= std::numeric_limits<qint32>::min() && numero <= std::numeric_limits<qint32>::max())
                return Valor(static_cast<qint32>(numero));
        } else if (json.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint32>::max())) {
            return Valor(static_cast<qint32>(json.get<std::uint64_t>()));
        }
        // The mark %1 stands twice in the message and one arg fills both, so the text shows the
        // very form to write.
        return Falla(donde, QStringLiteral("the integer %1 does not fit 32 bits; a 64-bit integer is written "
                                           "{\"$long\": %1}")
                                .arg(QString::fromStdString(json.dump())));
    }

    static platform::Expected<Valor> Largo(const Json& json, const Json::json_pointer& donde)
    {
        // An unsigned literal may exceed the signed range: 9223372036854775807 passes and
        // 9223372036854775808 does not. A negative one is already held as a signed 64-bit number
        // and needs no test.
        if (json.is_number_unsigned() &&
            json.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return Valor(static_cast<qint64>(json.get<std::uint64_t>()));
        if (json.is_number_integer() && !json.is_number_unsigned())
            return Valor(static_cast<qint64>(json.get<std::int64_t>()));
        return Falla(donde, QStringLiteral("$long takes an integer of 64 bits"));
    }

    static platform::Expected<Valor> Sencillo(const Json& json, const Json::json_pointer& donde)
    {
        if (const std::optional<double> noFinito = NoFinito(json))
            return Valor(static_cast<float>(*noFinito));
        if (json.is_number()) {
            // Up to half a unit past the largest single still rounds to it.
            static const double limite = double(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
            // The largest single is 2^128 - 2^104, so the limit is 2^128 - 2^103. The margin
            // matters because Escribe gives the largest single by its shortest digits,
            // 3.4028235e+38, which as a double lies slightly above it. The comparison is strict,
            // as a number exactly at the limit would round to infinity.
            const double numero = json.get<double>();
            if (std::abs(numero) < limite)
                return Valor(static_cast<float>(numero));
        }
        return Falla(donde, QStringLiteral("$single takes a number within the range of a single, \"NaN\", "
                                           "\"Infinity\" or \"-Infinity\""));
    }

    static platform::Expected<Valor> Doble(const Json& json, const Json::json_pointer& donde)
    {
        if (const std::optional<double> noFinito = NoFinito(json))
            return Valor(*noFinito);
        // Integer literals are taken too: {"$double": 3} gives the double 3, where a bare 3 would
        // give a 32-bit integer.
        if (json.is_number())
            return Valor(json.get<double>());
        return Falla(donde, QStringLiteral("$double takes a number, \"NaN\", \"Infinity\" or \"-Infinity\""));
    }

    platform::Expected<Valor> Arreglo(const Json& json, const Json::json_pointer& donde, int profundidad)
    {
        // Tested before the elements are read, so that the recursion stops here and not one level
        // further down.
        if (profundidad > Quelt::Serializacion::profundidadMaxima)
            return Demasiado(donde);
        Lista lista;
        lista.reserve(json.size());
        for (std::size_t posicion = 0; posicion < json.size(); ++posicion) {
            // The index joins the pointer, so an error deep inside names its full path; it is
            // handed up unchanged through every level.
            platform::Expected<Valor> elemento = Lee(json[posicion], donde / posicion, profundidad);
            if (!elemento)
                return elemento;
            lista.push_back(std::move(*elemento));
        }
        return Valor(std::move(lista));
    }

    platform::Expected<Valor> Objeto(const Json& json, const Json::json_pointer& donde, int profundidad)
    {
        // Only an object with a single key can be a typed form. The scalar forms return before the
        // depth is tested, since {"$long": 7} is a number and not a table, and so may stand where
        // a table would be one level too deep. Errors inside a form point at its "$" key.
        if (json.size() == 1) {
            const std::string& clave = json.begin().key();
            const Json& contenido = json.begin().value();
            const Json::json_pointer dentro = donde / clave;
            if (clave == claveLong)
                return Largo(contenido, dentro);
            if (clave == claveSingle)
                return Sencillo(contenido, dentro);
            if (clave == claveDouble)
                return Doble(contenido, dentro);
            if (clave == claveTable)
                return TablaDePares(contenido, dentro, profundidad);
        }
        if (profundidad > Quelt::Serializacion::profundidadMaxima)
            return Demasiado(donde);
        Tabla tabla;
        tabla.reserve(static_cast<qsizetype>(json.size()));
        for (const auto& [clave, contenido] : json.items()) {
            // Reached by an unknown form such as {"$int": 1} and by a known one with company, such
            // as {"$long": 1, "a": 2}. Both are refused, so that a misspelt form does not turn
            // into a table. The test for an empty key must come first, as front() needs a
            // character.
            if (!clave.empty() && clave.front() == '$')
                return Falla(donde / clave,
                             QStringLiteral("a key that starts with \"$\" is a typed form: "
                                            "$long, $single, $double or $table, alone in its object"));
            platform::Expected<Valor> valor = Lee(contenido, donde / clave, profundidad);
            if (!valor)
                return valor;
            tabla.Pon(QString::fromStdString(clave), std::move(*valor));
        }
        return Valor(std::move(tabla));
    }

    platform::Expected<Valor> TablaDePares(const Json& json, const Json::json_pointer& donde, int profundidad)
    {
        // The object, its array and the pairs together count as one level, the table they
        // describe, so the depth given is the object's own.
        if (profundidad > Quelt::Serializacion::profundidadMaxima)
            return Demasiado(donde);
        if (!json.is_array())
            return Falla(donde, QStringLiteral("$table takes an array of [key, value] pairs"));
        Tabla tabla;
        tabla.reserve(static_cast<qsizetype>(json.size()));
        for (std::size_t posicion = 0; posicion < json.size(); ++posicion) {
            const Json& par = json[posicion];
            const Json::json_pointer lugar = donde / posicion;
            if (!par.is_array() || par.size() != 2)
                return Falla(lugar, QStringLiteral("$table takes an array of [key, value] pairs"));
            // A key is read like any value, so it may be a typed form itself, as in [{"$long": 7},
            // "a"].
            platform::Expected<Valor> clave = Lee(par[0], lugar / 0, profundidad);
            if (!clave)
                return clave;
            // Tested on the value read, after its own errors have been handed up.
            if (clave->esNulo())
                return Falla(lugar / 0, QStringLiteral("a table key is never none"));
            platform::Expected<Valor> valor = Lee(par[1], lugar / 1, profundidad);
            if (!valor)
                return valor;
            tabla.Pon(std::move(*clave), std::move(*valor));
        }
        return Valor(std::move(tabla));
    }
};

// Expects a number that is not finite: whatever is not NaN is told apart by its sign alone. Texts
// are used because JSON has no literal for these, and the library would print null.
Json NoFinitoJson(double numero)
{
    if (std::isnan(numero))
        return "NaN";
    return numero > 0 ? "Infinity" : "-Infinity";
}

// Tells whether a plain object can hold the table. Keys such as 1 and "1" would become the same
// object key, and a text with a leading "$" would read back as a typed form, so one such key sends
// the whole table to pairs. An empty table passes and is written {}.
bool ClavesDeTexto(const Tabla& tabla)
{
    for (const Quelt::Entrada& entrada : tabla) {
        const QString* clave = entrada.clave.texto();
        if (!clave || clave->startsWith(u'$'))
            return false;
    }
    return true;
}

Json AJson(const Valor& valor)
{
    switch (valor.tipo()) {
    case Valor::Tipo::nulo:
        return nullptr;
    case Valor::Tipo::booleano:
        return *valor.booleano();
    case Valor::Tipo::entero:
        return *valor.entero();
    case Valor::Tipo::largo:
        // Wrapped whatever its size, since a bare 7 would read back as a 32-bit integer.
        return Json{{claveLong, *valor.largo()}};
    case Valor::Tipo::flotante: {
        const float numero = *valor.flotante();
        // A single is wrapped even when finite, since a bare fraction reads back as a double: the
        // single 0.1 becomes {"$single": 0.1}.
        return Json{{claveSingle, std::isfinite(numero) ? Json(JsonTipado::DobleDeSencillo(numero))
                                                        : NoFinitoJson(numero)}};
    }
    case Valor::Tipo::doble: {
        const double numero = *valor.doble();
        // A finite double needs no wrapper, because the library prints a fraction or an exponent
        // even for whole numbers (3.0), which the parser reads as a floating number again.
        return std::isfinite(numero) ? Json(numero) : Json{{claveDouble, NoFinitoJson(numero)}};
    }
    case Valor::Tipo::texto:
        return valor.texto()->toStdString();
    case Valor::Tipo::lista: {
        Json arreglo = Json::array();
        for (const Valor& elemento : *valor.lista())
            arreglo.push_back(AJson(elemento));
        return arreglo;
    }
    case Valor::Tipo::tabla: {
        const Tabla& tabla = *valor.tabla();
        // The table {"a": 1} stays as it is, while one with the integer key 1 and the text "a"
        // becomes {"$table": [[1, "a"]]}. Both loops follow the table's order, which ordered_json
        // keeps.
        if (ClavesDeTexto(tabla)) {
            Json objeto = Json::object();
            for (const Quelt::Entrada& entrada : tabla)
                objeto[entrada.clave.texto()->toStdString()] = AJson(entrada.valor);
            return objeto;
        }
        Json pares = Json::array();
        // Json::array is spelled out because a plain braced list may be taken for an object when
        // its elements are themselves pairs that start with a text.
        for (const Quelt::Entrada& entrada : tabla)
            pares.push_back(Json::array({AJson(entrada.clave), AJson(entrada.valor)}));
        return Json{{claveTable, std::move(pares)}};
    }
    }
    return nullptr;
}

bool EsEscalar(const Json& json)
{
    return !json.is_array() && !json.is_object();
}

// True for a scalar and for a one-key "$" object around a scalar. A $table never passes, as it
// holds an array.
bool EsEscalarTipado(const Json& json)
{
    return EsEscalar(json) || (json.is_object() && json.size() == 1 && json.begin().key().starts_with('$') &&
                               EsEscalar(json.begin().value()));
}

// How a node sits in its parent: the array of a $table holds [key, value] pairs.
enum class Lugar { suelto, paresDeTabla, par };

// Indented two spaces a level, as the library does, but a typed scalar such as
// {"$long": 7} stays on one line, where it reads as the number it is, and so does the key of
// a [key, value] pair of a $table.
void Imprime(const Json& json, int sangria, std::string& salida, Lugar lugar = Lugar::suelto)
{
    const auto texto = [](const Json& escalar) {
        // An indent of -1 prints compactly, and bytes that are not valid UTF-8 are replaced, where
        // the library's default would throw.
        return escalar.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    if (EsEscalar(json)) {
        salida += texto(json);
        return;
    }
    // Handled before the layout below, which would put a line break between the brackets.
    if (json.empty()) {
        salida += json.is_array() ? "[]" : "{}";
        return;
    }
    if (EsEscalarTipado(json)) {
        // Appended piece by piece: GCC 12 warns falsely on "{" + std::string at -O3.
        salida += '{';
        salida += texto(json.begin().key());
        salida += ": ";
        salida += texto(json.begin().value());
        salida += '}';
        return;
    }
    // Only a pair of a $table gets this form; a plain list of two elements is spread over lines.
    // The value is printed at the pair's own indentation, so that its closing bracket lines up
    // with the pair.
    if (lugar == Lugar::par && json.is_array() && json.size() == 2 && EsEscalarTipado(json[0])) {
        salida += "[";
        Imprime(json[0], sangria, salida);
        salida += ", ";
        Imprime(json[1], sangria, salida);
        salida += "]";
        return;
    }
    const std::string margen(static_cast<std::size_t>(sangria + 2), ' ');
    salida += json.is_array() ? "[\n" : "{\n";
    bool primero = true;
    for (const auto& [clave, valor] : json.items()) {
        salida += primero ? "" : ",\n";
        primero = false;
        salida += margen;
        if (json.is_object()) {
            salida += texto(clave);
            salida += ": ";
        }
        // The place is passed down two steps: the array under $table gets paresDeTabla, and that
        // in turn gives its elements par. Below a pair it falls back to suelto, so lists inside a
        // value are not taken for pairs.
        const bool esTabla = json.is_object() && json.size() == 1 && clave == claveTable;
        const Lugar suyo = esTabla                        ? Lugar::paresDeTabla
                           : lugar == Lugar::paresDeTabla ? Lugar::par
                                                          : Lugar::suelto;
        Imprime(valor, sangria + 2, salida, suyo);
    }
    salida += '\n';
    salida.append(static_cast<std::size_t>(sangria), ' ');
    salida += json.is_array() ? ']' : '}';
}

} // namespace

platform::Expected<Valor> JsonTipado::Lee(const QByteArray& json)
{
    const platform::Expected<Json> arbol = LectorJson::Lee(json);
    if (!arbol)
        return platform::unexpected(arbol.error());
    // The walk starts with an empty pointer, which Falla names "the top", and at depth 0.
    return Lector().Lee(*arbol, Json::json_pointer(), 0);
}

double JsonTipado::DobleDeSencillo(float numero)
{
    // The shortest digits of a single fit well within 32 characters. They are then read as a
    // double between the two pointers, without a closing zero or the locale. Both writers sort out
    // NaN and the infinities before they call this.
    std::array<char, 32> cifras{};
    const auto fin = std::to_chars(cifras.data(), cifras.data() + cifras.size(), numero);
    double doble = 0;
    std::from_chars(cifras.data(), fin.ptr, doble);
    return doble;
}

QByteArray JsonTipado::Escribe(const Valor& valor)
{
    std::string texto;
    Imprime(AJson(valor), 0, texto);
    texto += '\n';
    return QByteArray::fromStdString(texto);
}

} // namespace Cli
