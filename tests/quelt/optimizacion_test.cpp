#include "platform/engine.h"
#include "platform/log.h"
#include "platform/post_processing_vignette.h"
#include "platform/screen_service.h"
#include "quelt/aplicacion.h"
#include "quelt/optimizacioncamara.h"
#include "quelt/optimizacionenergia.h"
#include "tests/support/printers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::Engine;

namespace {

class OptimizacionCamaraTest : public testing::Test {
protected:
    void SetUp() override
    {
        Engine::instance().reset();
        platform::Log::clear();
        aplicacion = new Quelt::Aplicacion(*pantalla);
        efecto = new platform::PostProcessingVignette(*camara);
        guardia = new Quelt::OptimizacionCamara(*camara);
    }
    void TearDown() override
    {
        pantalla.reset();
        Engine::instance().reset();
    }

    // The measure is held at a fixed rate, so that only the guard's reading counts.
    void Segundos(double segundos, float medidos)
    {
        for (int cuadro = 0; cuadro < static_cast<int>(segundos * 10 + 0.5); ++cuadro) {
            Engine::instance().step(0.1);
            aplicacion->cuadrosPorSegundo = medidos;
        }
    }

    std::unique_ptr<QWidget> pantalla = std::make_unique<QWidget>();
    QWidget* camara = new QWidget(pantalla.get());
    Quelt::Aplicacion* aplicacion = nullptr;
    platform::PostProcessingVignette* efecto = nullptr;
    Quelt::OptimizacionCamara* guardia = nullptr;
};

TEST_F(OptimizacionCamaraTest, CollectsTheCamerasEffectsWhenItWakes)
{
    Engine::instance().wake_components();
    ASSERT_EQ(guardia->efectos.size(), 1);
    EXPECT_EQ(guardia->efectos.first(), efecto);
    EXPECT_TRUE(guardia->Probando);
    EXPECT_NE(camara->graphicsEffect(), nullptr);
}

TEST_F(OptimizacionCamaraTest, RateBelowTheMinimumSwitchesTheEffectsOffForGood)
{
    aplicacion->cuadrosPorSegundo = 19.9f;
    Segundos(1.0, 19.9f);
    EXPECT_TRUE(guardia->efectosApagados);
    EXPECT_FALSE(guardia->Probando);
    EXPECT_FALSE(efecto->is_enabled());
    EXPECT_EQ(camara->graphicsEffect(), nullptr);
    EXPECT_EQ(platform::Log::messages(), QStringList{"Disabling post processing effects at 19.9 fps"});
    EXPECT_EQ(platform::Log::lines().first().level, platform::LogLevel::error);
    Segundos(3.0, 60.0f);
    EXPECT_EQ(camara->graphicsEffect(), nullptr);
    EXPECT_EQ(platform::Log::messages().size(), 1);
}

TEST_F(OptimizacionCamaraTest, RateAtTheMinimumKeepsTheEffectsAndTestsAgainEachPeriod)
{
    aplicacion->cuadrosPorSegundo = 20.0f;
    Segundos(2.5, 20.0f);
    EXPECT_FALSE(guardia->efectosApagados);
    EXPECT_TRUE(guardia->Probando);
    EXPECT_NE(camara->graphicsEffect(), nullptr);
    EXPECT_TRUE(platform::Log::messages().isEmpty());
    // A later slow period is still caught.
    Segundos(1.0, 12.0f);
    EXPECT_TRUE(guardia->efectosApagados);
}

TEST_F(OptimizacionCamaraTest, EffectsGivenAsOffAreOffFromTheStart)
{
    guardia->efectosApagados = true;
    Engine::instance().wake_components();
    EXPECT_EQ(camara->graphicsEffect(), nullptr);
    // The wake begins a test all the same; the first frame ends it.
    EXPECT_TRUE(guardia->Probando);
    Engine::instance().step(0.1);
    EXPECT_FALSE(guardia->Probando);
}

struct Pantallas {
    platform::RunningPlatform plataforma;
    QSize ventana;
    QSize resolucion;
};

class OptimizacionEnergiaTest : public testing::TestWithParam<Pantallas> {
protected:
    void SetUp() override
    {
        Engine::instance().reset();
        platform::ScreenService::reset();
    }
    void TearDown() override
    {
        Engine::instance().reset();
        platform::ScreenService::reset();
    }
};

TEST_P(OptimizacionEnergiaTest, OnPhonesFixesTheResolutionToTheScreensOrientation)
{
    const Pantallas& caso = GetParam();
    platform::ScreenService::set_platform(caso.plataforma);
    QWidget ventana;
    ventana.resize(caso.ventana);
    platform::ScreenService::set_window(&ventana);
    new Quelt::OptimizacionEnergia(ventana);
    Engine::instance().wake_components();
    const bool telefono = caso.plataforma != platform::RunningPlatform::other;
    EXPECT_EQ(platform::ScreenService::resolution(), caso.resolucion);
    EXPECT_EQ(platform::ScreenService::full_screen(), telefono);
    EXPECT_EQ(platform::ScreenService::vertical_sync(), telefono ? 1 : 0);
    EXPECT_EQ(platform::ScreenService::pixel_perfect(), !telefono);
    platform::ScreenService::set_window(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Plataformas, OptimizacionEnergiaTest,
    testing::Values(Pantallas{platform::RunningPlatform::android, QSize(720, 1280), QSize(720, 1280)},
                    Pantallas{platform::RunningPlatform::ios, QSize(1280, 720), QSize(1280, 720)},
                    Pantallas{platform::RunningPlatform::other, QSize(720, 1280), QSize()}));

} // namespace
