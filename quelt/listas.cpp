#include "quelt/listas.h"

#include <QRandomGenerator>

#include <algorithm>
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
        // A source that strays outside its range lands on the nearest end, not outside the list.
        const qsizetype a = std::clamp<qsizetype>(sorteo(largo), 0, largo - 1);
        std::swap(lista[static_cast<size_t>(a)], lista[static_cast<size_t>(i)]);
    }
}

} // namespace Quelt
