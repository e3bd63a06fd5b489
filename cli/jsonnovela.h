#pragma once

#include "document/modelonovela.h"
#include "document/textonovela.h"
#include "document/valor.h"
#include "platform/engine/expected.h"
#include "platform/modules/zip_archive.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

namespace Cli {

// A novel as Novel JSON describes it: its model (the header texts, the scenes with their paths as
// the JSON gives them), whether it is a package's, and whether the header is marked as protected.
struct NovelaJson {
    std::unique_ptr<Documento::ModeloNovela> modelo = std::make_unique<Documento::ModeloNovela>();
    // A package's novel is marked as published.
    Documento::UsoNovela uso = Documento::UsoNovela::archivo;
    Documento::Proteccion proteccion = Documento::Proteccion::libre;
};

// Novel JSON: a novel's header and scenes as one JSON object whose keys come in a fixed order,
// scenes in the model's order and exits by the position of their target. Paths stand as stored
// in the file.
class JsonNovela {
public:
    // The JSON of a novel read into the model with its paths as stored: the format version and
    // published flag its table gave, the day saved and the protection mark its header gave, and
    // the package's entries when there are some.
    static QByteArray Escribe(const Documento::ModeloNovela& modelo, const Documento::LecturaNovela& lectura,
                              qint32 version, bool publicada,
                              const std::optional<QList<platform::ZipEntryInfo>>& entradas);

    // The novel the JSON describes. "updated" and "entries" are ignored and "format" taken as the
    // current one; a missing "id" is made anew and a missing "created" is today. Fails naming
    // the field that is missing, unknown or of the wrong kind.
    static platform::Expected<NovelaJson> Lee(const QByteArray& json);
};

} // namespace Cli
