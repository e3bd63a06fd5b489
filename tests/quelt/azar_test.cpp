/*
 * Checks that Azar::Prueba succeeds when the probability is at least the drawn number, first with
 * given draws at the borders and then with the system's own.
 */
#include "quelt/azar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Quelt::Azar;

namespace {

TEST(Azar, PruebaSucceedsWhenTheProbabilityIsAtLeastTheDraw)
{
    // The smallest float above 0: a probability of 0 loses to it, by the least possible margin.
    const float encima = std::nextafter(0.0f, 1.0f);
    const struct {
        float probabilidad;
        float sorteado;
        bool exito;
    } casos[] = {
        // Probability 0 only meets a draw of exactly 0.
        {0, 0, true},       {0, encima, false}, {1, 1, true},
        {1, 0, true},       {0.5f, 0.5f, true}, {0.5f, std::nextafter(0.5f, 1.0f), false},
        {-0.01f, 0, false}, {-1, 0, false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Azar::Prueba(caso.probabilidad, caso.sorteado), caso.exito)
            << caso.probabilidad << " against " << caso.sorteado;
}

TEST(Azar, PruebaWithTheSystemsChanceAlwaysMeetsOneAndNeverMeetsLessThanZero)
{
    for (int vuelta = 0; vuelta < 1000; ++vuelta) {
        // No draw may exceed 1, or this would fail now and then.
        ASSERT_TRUE(Azar::Prueba(1));
        ASSERT_FALSE(Azar::Prueba(-std::numeric_limits<float>::min()));
    }
}

} // namespace
