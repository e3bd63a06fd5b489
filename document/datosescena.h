#pragma once

#include "document/tablaescena.h"
#include "document/tipoactividad.h"

#include <QPointF>
#include <QString>

#include <array>
#include <optional>

namespace Documento {

// Everything an author sets in one scene, as one plain value: what the novel table stores of it,
// with its exits naming their targets by identity.
struct DatosEscena {
    using Siguientes = std::array<std::optional<qint32>, TablaEscena::salidas>;
    using Etiquetas = std::array<std::optional<QString>, TablaEscena::salidas>;

    // Unique within the novel; the model hands it out.
    qint32 identidad = 0;
    // Where the node stands on the interface plane, as the novel table keeps it.
    QPointF posicion = {};
    TipoActividad actividad = TipoActividad::narracion;
    QString titulo = {};
    // The speaker's name.
    QString nombre = {};
    QString dialogo = {};
    // A choice shows its options in random order.
    bool aleatorizandoSeleccion = false;
    // The variable a question's answer goes into; none until one is named.
    std::optional<QString> variablePregunta = {};
    // Absolute paths or addresses, as the file panel chose them or a load made them.
    std::optional<QString> rutaImagen = {};
    std::optional<QString> rutaSonido = {};
    // Seconds before the sound starts, and whether it loops.
    float retrasoSonido = 0;
    bool ciclandoSonido = true;
    // The identity of the scene each exit leads to; none for an exit that leads nowhere.
    Siguientes siguientes = {};
    // The option text of each exit; none where a label was never set.
    Etiquetas etiquetas = {};

    bool operator==(const DatosEscena&) const = default;
};

} // namespace Documento
