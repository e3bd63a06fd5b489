#pragma once

#include "document/datosescena.h"
#include "document/reglasescena.h"

namespace Documento {

// The labels of a scene as the reader's rules take them: a label never set reads as empty.
class EtiquetasEscena {
public:
    static ReglasEscena::Etiquetas De(const DatosEscena& escena)
    {
        ReglasEscena::Etiquetas etiquetas;
        for (size_t salida = 0; salida < etiquetas.size(); ++salida)
            etiquetas[salida] = escena.etiquetas[salida].value_or(QString());
        return etiquetas;
    }
};

} // namespace Documento
