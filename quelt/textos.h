#pragma once

#include <QString>

namespace Quelt {

// Number, version and year-range texts, and the checksum text of the system.
class Textos {
public:
    // Lower-case hexadecimal MD5 of the UTF-8 bytes of the text.
    static QString MD5(const QString& texto);
};

} // namespace Quelt
