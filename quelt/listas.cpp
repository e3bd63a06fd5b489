/*
 * Shuffles a list in place by swapping each position in turn with a drawn one; the first overload
 * supplies draws from Qt's global generator.
 */
#include "quelt/listas.h"

#include <QRandomGenerator>

#include <utility>

namespace Quelt {

void Listas::Revuelve(std::span<qint32> lista)
{
    Revuelve(lista, [](qsizetype limite) {
        return static_cast<qsizetype>(QRandomGenerator::global()->bounded(static_cast<quint64>(limite)));
    });
}

void Listas::Revuelve(std::span<qint32> lista, const Sorteo& sorteo)
{
    const auto largo = static_cast<qsizetype>(lista.size());
    for (qsizetype i = 0; i < largo; ++i) {
        // The draw is used as an index unchecked, so sorteo must return 0 to largo - 1. An empty
        // list draws nothing.
        const qsizetype a = sorteo(largo);
        std::swap(lista[static_cast<size_t>(a)], lista[static_cast<size_t>(i)]);
    }
}

} // namespace Quelt
