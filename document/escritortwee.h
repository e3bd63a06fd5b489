#pragma once

#include "document/modelonovela.h"

#include <QString>

#include <optional>

namespace Documento {

// Writes a novel as a story in Twee 3: each scene a passage in the model's order, its links the
// exits that lead somewhere. What Twee cannot hold goes into each passage's tags and metadata
// and into StoryData, so that reading the story back gives the same scenes.
class EscritorTwee {
public:
    // The story, its picture and sound paths relative to the file at rutaTwee; `actualizacion`
    // is the day the novel file says it was saved.
    static QString Escribe(const ModeloNovela& modelo, const QString& rutaTwee,
                           const std::optional<QString>& actualizacion);
};

} // namespace Documento
