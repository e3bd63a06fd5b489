#pragma once

#include "platform/engine/expected.h"

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace Cli {

// The JSON tree of a text, keys in the order written, for the typed JSON and Novel JSON readers.
class LectorJson {
public:
    // The tree, or "byte N: " and why the text is no JSON there: a syntax fault, or a number
    // beyond the range of a double, which no value of the format can hold.
    static platform::Expected<nlohmann::ordered_json> Lee(const QByteArray& json);
    // Where in the tree a fault lies, for a message of one line: a key's line feed or other
    // control character is written as JSON escapes it.
    static QString Lugar(const nlohmann::ordered_json::json_pointer& donde);
};

} // namespace Cli
