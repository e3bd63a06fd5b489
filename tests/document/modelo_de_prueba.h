#pragma once

#include "document/modelonovela.h"

#include <memory>
#include <optional>
#include <vector>

namespace Pruebas {

// A model holding these scenes in this order, scene k with identity k, so that exit targets
// and the start name scenes by their place in the list.
inline std::unique_ptr<Documento::ModeloNovela> Modelo(std::vector<Documento::DatosEscena> escenas,
                                                       std::optional<qint32> inicio)
{
    auto modelo = std::make_unique<Documento::ModeloNovela>();
    for (size_t posicion = 0; posicion < escenas.size(); ++posicion)
        modelo->CreaEscena();
    for (size_t posicion = 0; posicion < escenas.size(); ++posicion) {
        escenas[posicion].identidad = qint32(posicion);
        modelo->PoneEscena(escenas[posicion]);
    }
    if (inicio)
        modelo->PoneInicio(inicio);
    return modelo;
}

} // namespace Pruebas
