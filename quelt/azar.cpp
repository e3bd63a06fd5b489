#include "quelt/azar.h"

#include <QRandomGenerator>

namespace Quelt {

namespace {

// Draws on a grid of 2^24 + 1 points, so that 0 and 1 are both possible and every float
// step of the grid is exact.
constexpr quint32 pasos = 1u << 24;

float Sorteo()
{
    return static_cast<float>(QRandomGenerator::global()->bounded(pasos + 1)) / pasos;
}

} // namespace

bool Azar::Prueba(float probabilidad)
{
    return Prueba(probabilidad, Sorteo());
}

bool Azar::Prueba(float probabilidad, float sorteado)
{
    return probabilidad >= sorteado;
}

} // namespace Quelt
