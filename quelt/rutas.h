#pragma once

#include "platform/engine/expected.h"

#include <QString>

namespace Quelt {

// Joining and relating paths as URIs. An absolute file-system path stands for the file URI
// of that path; a text with a scheme (file, http, https, ...) is a URI as it is. The text
// of a URI is its readable form: spaces and other letters appear as they are, while the
// characters that would change how the text reads back ("%", "#", "?") stay escaped.
class Rutas {
public:
    // ruta resolved against rutaBase as a URI reference: the empty ruta gives the base,
    // "." its folder, "../a.png" a sibling folder's file. Fails when rutaBase is neither
    // an absolute path nor an absolute URI, or ruta is not a URI reference, or rutaBase is
    // no local file and ruta leads to one (a "file:" address).
    static platform::Expected<QString> Combinada(const QString& rutaBase, const QString& ruta);

    // The shortest relative reference that Combinada resolves against rutaBase to ruta,
    // percent-encoded (a space as %20); ruta's own URI when scheme or host differ. Fails
    // when either text is neither an absolute path nor an absolute URI.
    static platform::Expected<QString> Relativa(const QString& rutaBase, const QString& ruta);
};

} // namespace Quelt
