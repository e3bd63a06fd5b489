#pragma once

#include "document/modelonovela.h"

#include <vector>

namespace Documento {

// Where a novel's routes lead, scenes counted by their position in the model's order.
class SalidasNovela {
public:
    // Where each exit the player offers leads, skipping exits to nowhere.
    static std::vector<qint32> Destinos(const ModeloNovela& modelo, const DatosEscena& escena);
    // Whether a reading can end at the scene: a puzzle stops it, and so does an offered exit
    // that leads nowhere.
    static bool Termina(const ModeloNovela& modelo, const DatosEscena& escena);
    // For each scene, whether some route from it ends; `destinos` holds each scene's Destinos.
    static std::vector<bool> LleganAlFinal(const ModeloNovela& modelo,
                                           const std::vector<std::vector<qint32>>& destinos);
};

} // namespace Documento
