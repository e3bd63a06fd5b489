#include "cli/lectorjson.h"

#include <cstddef>
#include <string>
#include <type_traits>

namespace Cli {

namespace {

using Json = nlohmann::ordered_json;

// The library's tree builder, which keeps the first fault and where it lay instead of throwing:
// a number past the range of a double comes as a range fault that no parse-error handler catches.
class ArbolJson : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    explicit ArbolJson(Json& raiz) : json_sax_dom_parser(raiz, false) {}

    // The builder's own stays for the library's check of the interface; this one is called, as
    // the parser gives a position.
    using json_sax_dom_parser::parse_error;
    template <class Excepcion>
    bool parse_error(const nlohmann::detail::position_t& posicion, const std::string& pieza,
                     const Excepcion& excepcion)
    {
        byte = posicion.chars_read_total;
        if constexpr (std::is_same_v<Excepcion, nlohmann::detail::out_of_range>) {
            motivo = QStringLiteral(
                         "number out of range at line %1, column %2: %3 lies beyond the range of a double")
                         .arg(posicion.lines_read + 1)
                         .arg(posicion.chars_read_current_line)
                         .arg(QString::fromStdString(pieza));
        } else {
            // The library's text names the line, the column and what it expected there.
            motivo = QString::fromStdString(excepcion.what());
            motivo.remove(0, motivo.indexOf(u']') + 2);
        }
        return json_sax_dom_parser::parse_error(posicion, pieza, excepcion);
    }

    std::size_t byte = 0;
    QString motivo;
};

} // namespace

platform::Expected<Json> LectorJson::Lee(const QByteArray& json)
{
    Json raiz;
    ArbolJson arbol(raiz);
    if (!Json::sax_parse(json.begin(), json.end(), &arbol))
        return platform::unexpected(QStringLiteral("byte %1: %2").arg(arbol.byte).arg(arbol.motivo));
    return raiz;
}

QString LectorJson::Lugar(const Json::json_pointer& donde)
{
    const std::string entre = Json(donde.to_string()).dump(-1, ' ', false, Json::error_handler_t::replace);
    // Without the quotes that make it a JSON string.
    return QString::fromStdString(entre.substr(1, entre.size() - 2));
}

} // namespace Cli
