#include "document/variablesprevias.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Documento {

namespace {

using Bits = std::vector<std::uint64_t>;

// The names that matter: stored by a question the start reaches and shown where it reaches.
QHash<QString, int> NombresEnJuego(const std::vector<VariablesPrevias::Escena>& escenas)
{
    QHash<QString, bool> guardadas;
    for (const VariablesPrevias::Escena& escena : escenas)
        if (escena.alcanzable && !escena.guardada.isEmpty())
            guardadas.insert(escena.guardada, true);
    QHash<QString, int> enJuego;
    for (const VariablesPrevias::Escena& escena : escenas)
        if (escena.alcanzable)
            for (const QString& nombre : escena.mostrados)
                if (guardadas.contains(nombre) && !enJuego.contains(nombre))
                    enJuego.insert(nombre, int(enJuego.size()));
    return enJuego;
}

// The rounds of the scenes the start reaches, each a list of positions, in an order where a
// round comes after every round that leads to it; and each such scene's round.
struct Rondas {
    std::vector<std::vector<qint32>> miembros;
    std::vector<qint32> deEscena;
};

// Tarjan's walk, without recursion, so that a long story does not run out of stack.
Rondas AgrupaRondas(const std::vector<VariablesPrevias::Escena>& escenas)
{
    const qint32 cuenta = qint32(escenas.size());
    Rondas rondas;
    rondas.deEscena.assign(size_t(cuenta), -1);
    std::vector<qint32> orden(size_t(cuenta), -1);
    std::vector<qint32> bajo(size_t(cuenta), 0);
    std::vector<bool> enPila(size_t(cuenta), false);
    std::vector<qint32> pila;
    // The scene being walked and the next of its exits to follow.
    std::vector<std::pair<qint32, size_t>> camino;
    qint32 siguiente = 0;
    for (qint32 raiz = 0; raiz < cuenta; ++raiz) {
        if (!escenas[size_t(raiz)].alcanzable || orden[size_t(raiz)] >= 0)
            continue;
        const auto entra = [&](qint32 escena) {
            orden[size_t(escena)] = bajo[size_t(escena)] = siguiente++;
            pila.push_back(escena);
            enPila[size_t(escena)] = true;
            camino.emplace_back(escena, 0);
        };
        entra(raiz);
        while (!camino.empty()) {
            auto& [escena, salida] = camino.back();
            const std::vector<qint32>& destinos = escenas[size_t(escena)].destinos;
            if (salida < destinos.size()) {
                const qint32 destino = destinos[salida++];
                if (orden[size_t(destino)] < 0)
                    entra(destino);
                else if (enPila[size_t(destino)])
                    bajo[size_t(escena)] = std::min(bajo[size_t(escena)], orden[size_t(destino)]);
                continue;
            }
            const qint32 hecha = escena;
            camino.pop_back();
            if (!camino.empty())
                bajo[size_t(camino.back().first)] =
                    std::min(bajo[size_t(camino.back().first)], bajo[size_t(hecha)]);
            if (bajo[size_t(hecha)] != orden[size_t(hecha)])
                continue;
            std::vector<qint32> ronda;
            qint32 miembro = -1;
            do {
                miembro = pila.back();
                pila.pop_back();
                enPila[size_t(miembro)] = false;
                rondas.deEscena[size_t(miembro)] = qint32(rondas.miembros.size());
                ronda.push_back(miembro);
            } while (miembro != hecha);
            rondas.miembros.push_back(std::move(ronda));
        }
    }
    // Tarjan's walk closes a round after every round it leads to.
    const qint32 total = qint32(rondas.miembros.size());
    std::reverse(rondas.miembros.begin(), rondas.miembros.end());
    for (qint32& ronda : rondas.deEscena)
        if (ronda >= 0)
            ronda = total - 1 - ronda;
    return rondas;
}

bool Tiene(const Bits& bits, int nombre)
{
    return (bits[size_t(nombre) / 64] >> (size_t(nombre) % 64)) & 1u;
}

void Pon(Bits& bits, int nombre)
{
    bits[size_t(nombre) / 64] |= std::uint64_t(1) << (size_t(nombre) % 64);
}

// The scenes the start reaches, each after every scene before it on a route that leads
// forward: the order in which a walk meets a scene's values after its predecessors'.
std::vector<qint32> OrdenDeLlegada(const std::vector<VariablesPrevias::Escena>& escenas, qint32 inicio)
{
    std::vector<qint32> terminadas;
    std::vector<bool> vistas(escenas.size(), false);
    std::vector<std::pair<qint32, size_t>> camino{{inicio, 0}};
    vistas[size_t(inicio)] = true;
    while (!camino.empty()) {
        auto& [escena, salida] = camino.back();
        const std::vector<qint32>& destinos = escenas[size_t(escena)].destinos;
        if (salida < destinos.size()) {
            const qint32 destino = destinos[salida++];
            if (!vistas[size_t(destino)]) {
                vistas[size_t(destino)] = true;
                camino.emplace_back(destino, 0);
            }
            continue;
        }
        terminadas.push_back(escena);
        camino.pop_back();
    }
    std::reverse(terminadas.begin(), terminadas.end());
    return terminadas;
}

} // namespace

std::vector<QStringList> VariablesPrevias::QuizaSinValor(const std::vector<Escena>& escenas, qint32 inicio,
                                                         const std::vector<QStringList>& sinValor)
{
    std::vector<QStringList> quizaSinValor(escenas.size());
    const QHash<QString, int> enJuego = NombresEnJuego(escenas);
    if (enJuego.isEmpty() || inicio < 0 || size_t(inicio) >= escenas.size())
        return quizaSinValor;
    const size_t palabras = (size_t(enJuego.size()) + 63) / 64;
    const std::vector<qint32> orden = OrdenDeLlegada(escenas, inicio);
    std::vector<std::vector<qint32>> previas(escenas.size());
    for (const qint32 escena : orden)
        for (const qint32 destino : escenas[size_t(escena)].destinos)
            previas[size_t(destino)].push_back(escena);
    // What every route stores before each scene: nothing at the start, everything elsewhere
    // until a pass finds a route that lacks it.
    std::vector<Bits> antes(escenas.size());
    for (const qint32 escena : orden)
        antes[size_t(escena)].assign(palabras, escena == inicio ? 0 : ~std::uint64_t(0));
    // The name each scene's question keeps, as its bit; none where it keeps no name in play.
    std::vector<int> guardada(escenas.size(), -1);
    for (const qint32 escena : orden)
        if (const auto indice = enJuego.constFind(escenas[size_t(escena)].guardada);
            indice != enJuego.constEnd())
            guardada[size_t(escena)] = *indice;
    const auto despues = [&](qint32 escena, size_t palabra) {
        std::uint64_t bits = antes[size_t(escena)][palabra];
        if (const int nombre = guardada[size_t(escena)]; nombre >= 0 && size_t(nombre) / 64 == palabra)
            bits |= std::uint64_t(1) << (size_t(nombre) % 64);
        return bits;
    };
    for (bool cambio = true; cambio;) {
        cambio = false;
        for (const qint32 escena : orden) {
            if (escena == inicio)
                continue;
            for (size_t palabra = 0; palabra < palabras; ++palabra) {
                std::uint64_t bits = ~std::uint64_t(0);
                for (const qint32 previa : previas[size_t(escena)])
                    bits &= despues(previa, palabra);
                if (bits != antes[size_t(escena)][palabra]) {
                    antes[size_t(escena)][palabra] = bits;
                    cambio = true;
                }
            }
        }
    }
    for (const qint32 escena : orden)
        for (const QString& nombre : escenas[size_t(escena)].mostrados) {
            const auto indice = enJuego.constFind(nombre);
            if (indice != enJuego.constEnd() && !Tiene(antes[size_t(escena)], *indice) &&
                !sinValor[size_t(escena)].contains(nombre))
                quizaSinValor[size_t(escena)] << nombre;
        }
    return quizaSinValor;
}

std::vector<QStringList> VariablesPrevias::SinValor(const std::vector<Escena>& escenas)
{
    std::vector<QStringList> sinValor(escenas.size());
    const QHash<QString, int> enJuego = NombresEnJuego(escenas);
    const auto anota = [&](qint32 posicion, const Bits* previas) {
        for (const QString& nombre : escenas[size_t(posicion)].mostrados) {
            const auto indice = enJuego.constFind(nombre);
            if (!previas || indice == enJuego.constEnd() || !Tiene(*previas, *indice))
                sinValor[size_t(posicion)] << nombre;
        }
    };
    if (enJuego.isEmpty()) {
        for (qint32 posicion = 0; posicion < qint32(escenas.size()); ++posicion)
            if (escenas[size_t(posicion)].alcanzable)
                anota(posicion, nullptr);
        return sinValor;
    }
    const size_t palabras = (size_t(enJuego.size()) + 63) / 64;
    const Rondas rondas = AgrupaRondas(escenas);
    // What reaches each round from the rounds before it; made when the first of them arrives and
    // dropped once the round is walked.
    std::vector<std::unique_ptr<Bits>> entradas(rondas.miembros.size());
    for (size_t ronda = 0; ronda < rondas.miembros.size(); ++ronda) {
        const std::unique_ptr<Bits> entrada = std::move(entradas[ronda]);
        Bits salida = entrada ? *entrada : Bits(palabras, 0);
        const std::vector<qint32>& miembros = rondas.miembros[ronda];
        bool enCirculo = miembros.size() > 1;
        for (const qint32 miembro : miembros) {
            const Escena& escena = escenas[size_t(miembro)];
            if (const auto indice = enJuego.constFind(escena.guardada); indice != enJuego.constEnd())
                Pon(salida, *indice);
            for (const qint32 destino : escena.destinos)
                enCirculo = enCirculo || destino == miembro;
        }
        // Within a round every scene is on a route from every other, itself included.
        for (const qint32 miembro : miembros)
            anota(miembro, enCirculo ? &salida : entrada.get());
        for (const qint32 miembro : miembros)
            for (const qint32 destino : escenas[size_t(miembro)].destinos) {
                const size_t siguiente = size_t(rondas.deEscena[size_t(destino)]);
                if (siguiente == ronda)
                    continue;
                std::unique_ptr<Bits>& llegada = entradas[siguiente];
                if (!llegada)
                    llegada = std::make_unique<Bits>(salida);
                else
                    for (size_t palabra = 0; palabra < palabras; ++palabra)
                        (*llegada)[palabra] |= salida[palabra];
            }
    }
    return sinValor;
}

} // namespace Documento
