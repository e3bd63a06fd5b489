#pragma once

#include "document/textonovela.h"
#include "document/valor.h"
#include "platform/engine/expected.h"
#include "platform/modules/zip_archive.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace Cli {

// A novel as Novel JSON describes it: the header texts, whether the header is marked as
// protected, and the novel table.
struct NovelaJson {
    Quelt::CabeceraNovela cabecera;
    Quelt::Proteccion proteccion = Quelt::Proteccion::libre;
    Quelt::Tabla tabla;
};

// Novel JSON: a novel's header and table as one JSON object whose keys come in a fixed order,
// scenes by their position in the table and exits by the position of their target. Paths stand
// as stored in the file.
class JsonNovela {
public:
    // The JSON of a read novel, with the package's entries when there are some. Fails naming the
    // scene and the key of a table that lacks a key or holds another kind there.
    static platform::Expected<QByteArray>
    Escribe(const Quelt::LecturaNovela& lectura, const Quelt::Tabla& tabla,
            const std::optional<QList<platform::ZipEntryInfo>>& entradas);

    // The novel the JSON describes, in the current format. "updated" and "entries" are ignored
    // and "format" taken as the current one; a missing "id" is made anew and a missing "created"
    // is today. Fails naming the field that is missing, unknown or of the wrong kind.
    static platform::Expected<NovelaJson> Lee(const QByteArray& json);
};

} // namespace Cli
