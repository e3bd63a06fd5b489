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

// The system's draws spread over the whole range: a trial of probability p succeeds about p of
// the time. A draw stuck at one value or on half the range fails this; a fair one misses the
// bounds (more than five standard deviations) with a chance below one in a million.
TEST(Azar, PruebaWithTheSystemsChanceSucceedsAsOftenAsItsProbability)
{
    constexpr int vueltas = 2000;
    for (const float probabilidad : {0.1f, 0.5f, 0.9f}) {
        int exitos = 0;
        for (int vuelta = 0; vuelta < vueltas; ++vuelta)
            exitos += Azar::Prueba(probabilidad) ? 1 : 0;
        EXPECT_NEAR(double(exitos) / vueltas, probabilidad, 0.06) << exitos << " of " << vueltas;
    }
}

} // namespace
