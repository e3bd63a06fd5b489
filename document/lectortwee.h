#pragma once

#include "document/modelonovela.h"
#include "platform/engine/expected.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Documento {

// What the import of a story tells its author, in the order of the passages.
enum class TipoAvisoTwee {
    // A passage that holds code for a story format, or one it shows on its own: not a scene.
    pasajeOmitido,
    // More than five links: a scene has five exits, and the links past the fifth are cut.
    demasiadosEnlaces,
    // A link, or StoryData's start, names no passage that became a scene: the exit leads nowhere.
    pasajeFaltante,
    // Markup of a story format left in the text, which the player shows as it stands.
    marcado,
    // A metadata value of another kind than the one written there, which is left out.
    metadatoAjeno,
    // StoryData gives no IFID: the novel's identity comes from the whole text instead.
    sinIfid,
};

struct AvisoTwee {
    TipoAvisoTwee tipo = TipoAvisoTwee::pasajeOmitido;
    // The scene's identity; none for a passage that became no scene.
    std::optional<qint32> escena = {};
    // The passage's name.
    QString pasaje;
    // The name of a missing passage, the markup, the metadata key; empty when the kind says it all.
    QString detalle = {};
    // The exit a missing passage leaves empty, counted from 0.
    std::optional<qint32> salida = {};
};

// One link of a passage: the text the reader sees and the name of the passage it leads to.
struct EnlaceTwee {
    QString texto;
    QString destino;

    bool operator==(const EnlaceTwee&) const = default;
};

// A passage's content read: the text left once the links are taken out, the links in order,
// and the first story-format markup found.
struct CuerpoTwee {
    QString dialogo;
    std::vector<EnlaceTwee> enlaces;
    std::optional<QString> marcado;
};

struct LecturaTwee {
    std::unique_ptr<ModeloNovela> modelo;
    // The day StoryData says the novel was last saved, or else made; none when it says neither.
    std::optional<QDate> actualizacion;
    std::vector<AvisoTwee> avisos;
};

// Reads a story in Twee 3 into a model: each story passage a scene in the order of the file.
class LectorTwee {
public:
    // The story, its picture and sound paths relative to the file at rutaTwee; fails when the
    // text holds no story passage at all.
    static platform::Expected<LecturaTwee> Lee(const QString& texto, const QString& rutaTwee);

    // A passage's content as the file holds it: a line that starts with "\::" stands for one
    // that starts with "::", and trailing white space is no part of it.
    static CuerpoTwee LeeCuerpo(const QString& contenido);

    // The kind's name in the import's output: "skipped-passage", "missing-passage", ...
    static QString Clase(TipoAvisoTwee tipo);
};

} // namespace Documento
