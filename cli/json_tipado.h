#pragma once

#include "document/valor.h"
#include "platform/engine/expected.h"

#include <QByteArray>

namespace Cli {

// Typed JSON: JSON in which every kind of the serialized value keeps its kind. 32-bit
// integers are integer literals, doubles always carry a fraction or an exponent, and the
// other kinds are single-key objects whose key starts with "$".
class JsonTipado {
public:
    // The value that the JSON text describes, or where and why the text is not typed JSON.
    static platform::Expected<Quelt::Valor> Lee(const QByteArray& json);
    // The typed JSON of the value, indented, ending with a line feed; the same value always
    // gives the same bytes.
    static QByteArray Escribe(const Quelt::Valor& valor);
    // The double whose shortest digits are those of the single, so that a JSON number shows
    // the single's own shortest form (0.1, not 0.100000001490116).
    static double DobleDeSencillo(float numero);
};

} // namespace Cli
