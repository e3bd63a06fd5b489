/*
 * Tests the Ayuda panel with zero, one and three indicators. Panel() builds the widgets and binds
 * them, Muestra shows the panel, and time advances only through Engine::step, so the tests need no
 * real waiting. The engine is a single shared instance, which is why it is reset around each test.
 */
#include "platform/engine/engine.h"
#include "platform/engine/handler_table.h"
#include "platform/screens/binder.h"
#include "player/ayuda.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::Engine;

namespace {

class AyudaTest : public testing::Test {
protected:
    void SetUp() override { Engine::instance().reset(); }
    void TearDown() override
    {
        // Destroying the screen here deletes the panel and its indicators before the reset;
        // otherwise they would live on until the fixture itself is destroyed.
        pantalla.reset();
        Engine::instance().reset();
    }
    // A help panel with `cuantos` indicators in its list, bound as a screen binds it, hidden
    // until shown.
    Ayuda& Panel(int cuantos)
    {
        auto* panel = new QWidget(pantalla.get());
        auto* lista = new QWidget(panel);
        lista->setObjectName(QStringLiteral("indicadores"));
        for (int indice = 0; indice < cuantos; ++indice)
            indicadores.push_back(new QWidget(lista));
        auto* ayuda = new Ayuda(*panel);
        platform::Binder enlace(*ayuda, *panel, QStringLiteral("ayuda"), nullptr, nullptr, manejadores);
        ayuda->bind(enlace);
        EXPECT_TRUE(enlace.errors().isEmpty()) << enlace.errors().join(u' ').toStdString();
        panel->hide();
        return *ayuda;
    }
    std::unique_ptr<QWidget> pantalla = std::make_unique<QWidget>();
    std::vector<QWidget*> indicadores;
    platform::HandlerTable manejadores;
};

TEST_F(AyudaTest, WithoutIndicatorsOnlyThePanelShows)
{
    Ayuda& ayuda = Panel(0);
    ayuda.Muestra();
    // The screen is never shown, so isVisible() would be false in any case; isHidden() tells
    // whether this widget itself was hidden.
    EXPECT_FALSE(ayuda.widget().isHidden());
    Engine::instance().step(1.0);
    EXPECT_EQ(ayuda.running_routines(), 0);
}

TEST_F(AyudaTest, SingleIndicatorStaysLit)
{
    Ayuda& ayuda = Panel(1);
    // Hidden beforehand, so the test also proves that showing the panel lights the indicator.
    indicadores[0]->hide();
    ayuda.Muestra();
    // Two seconds in steps of 0.1, checked after each one so that a brief blink is caught.
    for (int paso = 0; paso < 20; ++paso) {
        Engine::instance().step(0.1);
        EXPECT_FALSE(indicadores[0]->isHidden()) << paso;
    }
}

TEST_F(AyudaTest, EachShowingStartsACycleOfItsOwnThatEndsWithThePanel)
{
    Ayuda& ayuda = Panel(3);
    ayuda.Muestra();
    Engine::instance().step(0.1);
    ayuda.widget().hide();
    Engine::instance().step(0.1);
    // Hiding the panel does not stop the routine by itself in this check; the count is read after
    // one more step.
    EXPECT_EQ(ayuda.running_routines(), 0);
    ayuda.Muestra();
    // Exactly one routine, so the first showing has left none behind. The first indicator is lit
    // at once, before any step.
    EXPECT_EQ(ayuda.running_routines(), 1);
    EXPECT_FALSE(indicadores[0]->isHidden());
    EXPECT_TRUE(indicadores[1]->isHidden());
    EXPECT_TRUE(indicadores[2]->isHidden());
}

} // namespace
