#pragma once

namespace Quelt {

// Random trials.
class Azar {
public:
    // Whether a trial of the given probability succeeds: true when probabilidad is at
    // least a number drawn uniformly from 0 to 1, both included.
    static bool Prueba(float probabilidad);
    // The same trial against a given draw.
    static bool Prueba(float probabilidad, float sorteado);
};

} // namespace Quelt
