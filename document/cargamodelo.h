#pragma once

#include "document/estado.h"
#include "platform/engine/expected.h"

#include <QString>

namespace Documento {

class ModeloNovela;
struct LecturaNovela;

// A novel text read into the model: what the reader and the editor both do to a novel or package
// they open. The model has been emptied and started as a new novel before.
class CargaModelo {
public:
    // The header lines given replace the new novel's, then the scenes of the novel table are
    // added. A failure names the file at ruta and says why, is logged in that one line, and leaves
    // the model without the table's scenes.
    [[nodiscard]] static platform::Expected<void> Carga(ModeloNovela& modelo, const QString& texto,
                                                        const QString& ruta, const QString& llave,
                                                        Estado estado);
    // The same, for a novel text already read under its key.
    [[nodiscard]] static platform::Expected<void> Pone(ModeloNovela& modelo, LecturaNovela&& lectura,
                                                       const QString& ruta, Estado estado);
};

} // namespace Documento
