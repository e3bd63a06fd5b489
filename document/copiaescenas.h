#pragma once

#include "document/datosescena.h"
#include "document/modelonovela.h"
#include "platform/engine/expected.h"

#include <QPointF>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace Documento {

// A group of scenes as one text that stands on its own, to pass between novels and between
// running copies of the application: each scene's values and the links among them, pictures and
// sounds by their paths, written as the novel table is. Links to scenes outside the group are
// left out, and no scene of it is the start scene.
class CopiaEscenas {
public:
    // The type the text goes under on a clipboard.
    static inline const QString tipo = QStringLiteral("application/x-kolma-scenes");

    // The scenes of `identidades`, in the model's order, as serialized text; none when none of
    // them is a scene of the model.
    static std::optional<QString> Copia(const ModeloNovela& modelo, const QSet<qint32>& identidades);
    // What a person reads of the same scenes: each title, then its dialogue.
    static QString TextoPlano(const ModeloNovela& modelo, const QSet<qint32>& identidades);
    // The scenes a copied text holds, their exits naming scenes of the group. Fails saying why
    // for a text that is not a copy of scenes.
    static platform::Expected<std::vector<DatosEscena>> Lee(const QString& texto);
    // Adds copied scenes to the model, each with a fresh identity of the model's, moved by
    // `desplazamiento`; their links follow them. The new identities, in the group's order.
    static std::vector<qint32> Pega(ModeloNovela& modelo, const std::vector<DatosEscena>& escenas,
                                    const QPointF& desplazamiento);
    // The smallest rectangle that holds every scene's position.
    static QRectF Extension(const std::vector<DatosEscena>& escenas);
};

} // namespace Documento
