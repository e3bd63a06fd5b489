#include "platform/engine/engine.h"
#include "player/ayuda.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::Engine;

namespace {

class AyudaTest : public testing::Test {
protected:
    void SetUp() override { Engine::instance().reset(); }
    void TearDown() override
    {
        pantalla.reset();
        Engine::instance().reset();
    }
    // A help panel with `cuantos` indicators, hidden until shown.
    Ayuda& Panel(int cuantos)
    {
        auto* panel = new QWidget(pantalla.get());
        auto* ayuda = new Ayuda(*panel);
        for (int indice = 0; indice < cuantos; ++indice)
            ayuda->indicadores.push_back(new QWidget(panel));
        panel->hide();
        return *ayuda;
    }
    std::unique_ptr<QWidget> pantalla = std::make_unique<QWidget>();
};

TEST_F(AyudaTest, WithoutIndicatorsOnlyThePanelShows)
{
    Ayuda& ayuda = Panel(0);
    ayuda.Muestra();
    EXPECT_FALSE(ayuda.widget().isHidden());
    Engine::instance().step(1.0);
    EXPECT_EQ(ayuda.running_routines(), 0);
}

TEST_F(AyudaTest, SingleIndicatorStaysLit)
{
    Ayuda& ayuda = Panel(1);
    ayuda.indicadores[0]->hide();
    ayuda.Muestra();
    for (int paso = 0; paso < 20; ++paso) {
        Engine::instance().step(0.1);
        EXPECT_FALSE(ayuda.indicadores[0]->isHidden()) << paso;
    }
}

TEST_F(AyudaTest, EachShowingStartsACycleOfItsOwnThatEndsWithThePanel)
{
    Ayuda& ayuda = Panel(3);
    ayuda.Muestra();
    Engine::instance().step(0.1);
    ayuda.widget().hide();
    Engine::instance().step(0.1);
    EXPECT_EQ(ayuda.running_routines(), 0);
    ayuda.Muestra();
    EXPECT_EQ(ayuda.running_routines(), 1);
    EXPECT_FALSE(ayuda.indicadores[0]->isHidden());
    EXPECT_TRUE(ayuda.indicadores[1]->isHidden());
    EXPECT_TRUE(ayuda.indicadores[2]->isHidden());
}

} // namespace
