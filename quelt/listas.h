#pragma once

#include <QtGlobal>

#include <functional>
#include <span>

namespace Quelt {

// Helpers for lists.
class Listas {
public:
    // Gives a whole number from 0 up to, and not including, its argument; a number outside
    // that range counts as the nearest end of it.
    using Sorteo = std::function<qsizetype(qsizetype)>;

    // Reorders lista in place: each place in turn swaps with a place drawn from the whole
    // list. Every result is a permutation of the input, though not every one is equally
    // likely.
    static void Revuelve(std::span<qint32> lista);
    static void Revuelve(std::span<qint32> lista, const Sorteo& sorteo);
};

} // namespace Quelt
