#include "quelt/listas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <span>
#include <utility>
#include <vector>

using Quelt::Listas;

namespace {

// A random source that gives a fixed sequence of draws and notes what it was asked for.
struct Sorteos {
    explicit Sorteos(std::vector<qsizetype> dadas = {}) : salidas(std::move(dadas)) {}

    std::vector<qsizetype> salidas;
    std::vector<qsizetype> limites;
    size_t siguiente = 0;

    // The returned function keeps `this`, so the object must outlive the shuffle. Asking for more
    // draws than were given makes `at` throw, which fails the test.
    Listas::Sorteo Fuente()
    {
        return [this](qsizetype limite) {
            limites.push_back(limite);
            return salidas.at(siguiente++);
        };
    }
};

// Every one of the 27 draw sequences of a three-element list: each place swaps with any
// place, so the six orders come 4, 5, 5, 5, 4 and 4 times, not equally often.
TEST(Listas, RevuelveOfThreeGivesEachOrderAsOftenAsItsDrawSequences)
{
    std::map<std::array<qint32, 3>, int> veces;
    for (qsizetype a = 0; a < 3; ++a) {
        for (qsizetype b = 0; b < 3; ++b) {
            for (qsizetype c = 0; c < 3; ++c) {
                Sorteos sorteos({a, b, c});
                std::array<qint32, 3> lista{10, 20, 30};
                Listas::Revuelve(lista, sorteos.Fuente());
                // Each place draws from the whole list, not just from the places still left. That
                // is why the orders are uneven: 27 sequences cannot be shared equally among 6
                // orders.
                EXPECT_EQ(sorteos.limites, (std::vector<qsizetype>{3, 3, 3}));
                ++veces[lista];
            }
        }
    }
    const std::map<std::array<qint32, 3>, int> esperado{
        {{10, 20, 30}, 4}, {{10, 30, 20}, 5}, {{20, 10, 30}, 5},
        {{20, 30, 10}, 5}, {{30, 10, 20}, 4}, {{30, 20, 10}, 4},
    };
    EXPECT_EQ(veces, esperado);
}

TEST(Listas, RevuelveSwapsEachPlaceInTurnWithTheDrawnOne)
{
    // With draws 0, 0, 0 the first swap changes nothing, the second gives 20, 10, 30 and the third
    // 30, 10, 20. With 1, 2, 0 the list goes through 20, 10, 30 and 20, 30, 10 to 10, 30, 20.
    const struct {
        std::vector<qsizetype> salidas;
        std::array<qint32, 3> resultado;
    } casos[] = {
        {{0, 0, 0}, {30, 10, 20}},
        {{2, 2, 2}, {30, 10, 20}},
        {{1, 2, 0}, {10, 30, 20}},
        {{0, 1, 2}, {10, 20, 30}},
    };
    for (const auto& caso : casos) {
        Sorteos sorteos(caso.salidas);
        std::array<qint32, 3> lista{10, 20, 30};
        Listas::Revuelve(lista, sorteos.Fuente());
        EXPECT_EQ(lista, caso.resultado);
    }
}

// The list lies between two guards, so that a swap outside it shows in any build.
TEST(Listas, RevuelveTakesADrawOutsideItsRangeAsTheNearestEnd)
{
    const struct {
        std::vector<qsizetype> salidas;
        std::array<qint32, 3> resultado;
    } casos[] = {
        {{3, -1, 7}, {20, 30, 10}},
        {{-1, -1, -1}, {30, 10, 20}},
        {{std::numeric_limits<qsizetype>::max(), 3, std::numeric_limits<qsizetype>::min()}, {20, 10, 30}},
    };
    for (const auto& caso : casos) {
        Sorteos sorteos(caso.salidas);
        std::array<qint32, 5> conGuardas{99, 10, 20, 30, 99};
        Listas::Revuelve(std::span(conGuardas).subspan(1, 3), sorteos.Fuente());
        EXPECT_EQ(conGuardas[0], 99);
        EXPECT_EQ(conGuardas[4], 99);
        EXPECT_EQ((std::array<qint32, 3>{conGuardas[1], conGuardas[2], conGuardas[3]}), caso.resultado);
    }
}

TEST(Listas, RevuelveOfNoneOrOneElementChangesNothing)
{
    Sorteos vacios;
    std::vector<qint32> vacia;
    Listas::Revuelve(vacia, vacios.Fuente());
    EXPECT_TRUE(vacia.empty());
    EXPECT_TRUE(vacios.limites.empty());

    Sorteos uno({0});
    std::vector<qint32> sola{7};
    Listas::Revuelve(sola, uno.Fuente());
    EXPECT_EQ(sola, std::vector<qint32>{7});
    // A single element still uses up one draw, with a limit of 1.
    EXPECT_EQ(uno.limites, std::vector<qsizetype>{1});
}

// Over many shuffles with the system's chance every element comes to every place: a source
// stuck on one number, or one that never reaches the last place, fails this (the chance that a
// fair one misses any element in any place in 400 shuffles is below 1e-40).
TEST(Listas, RevuelveWithTheSystemsChanceBringsEveryElementToEveryPlace)
{
    constexpr int largo = 4;
    std::array<std::array<int, largo>, largo> vecesEn{};
    for (int vuelta = 0; vuelta < 400; ++vuelta) {
        std::array<qint32, largo> lista{0, 1, 2, 3};
        Listas::Revuelve(lista);
        for (int lugar = 0; lugar < largo; ++lugar)
            ++vecesEn[size_t(lista[size_t(lugar)])][size_t(lugar)];
    }
    for (int elemento = 0; elemento < largo; ++elemento)
        for (int lugar = 0; lugar < largo; ++lugar)
            EXPECT_GT(vecesEn[size_t(elemento)][size_t(lugar)], 0) << elemento << " never at " << lugar;
}

TEST(Listas, RevuelveWithTheSystemsChanceKeepsEveryElement)
{
    std::vector<qint32> lista{5, -1, 5, 9, 0, 3, 3, 12, -7, 1};
    std::vector<qint32> ordenada = lista;
    for (int vuelta = 0; vuelta < 50; ++vuelta) {
        Listas::Revuelve(lista);
        // A copy is sorted, so the next round goes on from the shuffled list. Comparing sorted
        // lists also counts the repeated 5 and 3.
        std::vector<qint32> copia = lista;
        std::sort(copia.begin(), copia.end());
        std::sort(ordenada.begin(), ordenada.end());
        ASSERT_EQ(copia, ordenada);
    }
}

} // namespace
