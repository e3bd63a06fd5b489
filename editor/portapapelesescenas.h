#pragma once

#include <QString>

#include <optional>

// Copied scenes on the system clipboard: their text under the scenes' own type, which another
// running copy of the application reads too, and beside it a plain text for any other program.
class PortapapelesEscenas {
public:
    static void Pone(const QString& copia, const QString& textoPlano);
    // The copied scenes' text; none when the clipboard holds nothing of the scenes' type.
    static std::optional<QString> Lee();
};
