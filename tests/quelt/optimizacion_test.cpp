#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/screens/screen_service.h"
#include "platform/widgets/post_processing_vignette.h"
#include "quelt/aplicacion.h"
#include "quelt/optimizacioncamara.h"
#include "quelt/optimizacionenergia.h"
#include "tests/support/printers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using platform::Engine;

namespace {

class OptimizacionCamaraTest : public testing::Test {
protected:
    void SetUp() override
    {
        // What an earlier test left must go before this test's components are made.
        Engine::instance().reset();
        platform::Log::clear();
        aplicacion = new Quelt::Aplicacion(*pantalla);
        efecto = new platform::PostProcessingVignette(*camara);
        guardia = new Quelt::OptimizacionCamara(*camara);
    }
    void TearDown() override
    {
        // Deletes camara too, as its child widget, before the engine is reset.
        pantalla.reset();
        Engine::instance().reset();
    }

    // Frames at the rate, so that the identity object measures it and the guard reads what
    // was measured.
    void Segundos(double segundos, double cuadrosPorSegundo)
    {
        // The added half rounds to the nearest frame instead of cutting off: 1.0 s at 19.9 gives
        // 19.9 + 0.5 = 20.4, so 20 frames, which together last just over a second.
        const int cuadros = static_cast<int>(segundos * cuadrosPorSegundo + 0.5);
        for (int cuadro = 0; cuadro < cuadros; ++cuadro)
            Engine::instance().step(1.0 / cuadrosPorSegundo);
    }

    // Whether the vignette lays its shade over the camera.
    bool Sombreada() const { return efecto->shade() && !efecto->shade()->isHidden(); }

    // Must stay declared above camara, whose initializer takes this widget as its parent.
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
    EXPECT_TRUE(Sombreada());
}

TEST_F(OptimizacionCamaraTest, RateBelowTheMinimumSwitchesTheEffectsOffForGood)
{
    // Just under the minimum; the next test shows that 20.0 itself still passes.
    Segundos(1.0, 19.9);
    EXPECT_FLOAT_EQ(aplicacion->cuadrosPorSegundo, 19.9f);
    EXPECT_TRUE(guardia->efectosApagados);
    EXPECT_FALSE(guardia->Probando);
    EXPECT_FALSE(efecto->is_enabled());
    EXPECT_FALSE(Sombreada());
    EXPECT_EQ(platform::Log::messages(), QStringList{"Disabling post processing effects at 19.9 fps"});
    EXPECT_EQ(platform::Log::lines().first().level, platform::LogLevel::error);
    // A good rate afterwards does not bring the vignette back, and the single message shows that
    // the switch was not made again.
    Segundos(3.0, 60.0);
    EXPECT_FALSE(Sombreada());
    EXPECT_EQ(platform::Log::messages().size(), 1);
}

TEST_F(OptimizacionCamaraTest, RateAtTheMinimumKeepsTheEffectsAndTestsAgainEachPeriod)
{
    Segundos(2.5, 20.0);
    EXPECT_FLOAT_EQ(aplicacion->cuadrosPorSegundo, 20.0f);
    EXPECT_FALSE(guardia->efectosApagados);
    EXPECT_TRUE(guardia->Probando);
    EXPECT_TRUE(Sombreada());
    EXPECT_TRUE(platform::Log::messages().isEmpty());
    // A later slow period is still caught.
    Segundos(1.0, 12.0);
    // One passed test does not end the watching: after 50 frames at 20 a second at 12 still trips
    // the guard.
    EXPECT_TRUE(guardia->efectosApagados);
}

TEST_F(OptimizacionCamaraTest, EffectsGivenAsOffAreOffFromTheStart)
{
    // Has to be set before the wake, which is when the guard acts on it.
    guardia->efectosApagados = true;
    Engine::instance().wake_components();
    EXPECT_FALSE(Sombreada());
    // The wake begins a test all the same; the first frame ends it.
    EXPECT_TRUE(guardia->Probando);
    Engine::instance().step(0.1);
    EXPECT_FALSE(guardia->Probando);
}

struct Pantallas {
    platform::RunningPlatform plataforma;
    QSize ventana;
    // Expected result; a default QSize() is invalid (-1 by -1) and stands for a resolution that
    // was not set.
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

// On a phone the frames then follow the window's frame callback: each update request the
// system delivers to the window is one frame, and the fixed timer is off.
TEST_P(OptimizacionEnergiaTest, OnPhonesFixesTheResolutionToTheScreensOrientationAndFollowsTheDisplay)
{
    const Pantallas& caso = GetParam();
    platform::ScreenService::set_platform(caso.plataforma);
    QWidget ventana;
    ventana.resize(caso.ventana);
    ventana.show();
    platform::ScreenService::set_window(&ventana);
    new Quelt::OptimizacionEnergia(ventana);
    // The guard decides in its first frame.
    Engine::instance().step(1.0 / 60.0);
    const bool telefono = caso.plataforma != platform::RunningPlatform::other;
    EXPECT_EQ(platform::ScreenService::resolution(), caso.resolucion);
    EXPECT_EQ(platform::ScreenService::full_screen(), telefono);
    EXPECT_EQ(platform::ScreenService::vertical_sync(), telefono ? 1 : 0);
    EXPECT_EQ(platform::ScreenService::pixel_perfect(), !telefono);

    Engine::instance().run();
    ASSERT_NE(ventana.windowHandle(), nullptr);
    const long long antes = Engine::instance().frame_count();
    for (int refresco = 0; refresco < 3; ++refresco) {
        QEvent actualizacion(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(ventana.windowHandle(), &actualizacion);
    }
    EXPECT_EQ(Engine::instance().frame_count() - antes, telefono ? 3 : 0);
    Engine::instance().stop();
    platform::ScreenService::set_window(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Plataformas, OptimizacionEnergiaTest,
    testing::Values(Pantallas{platform::RunningPlatform::android, QSize(720, 1280), QSize(720, 1280)},
                    Pantallas{platform::RunningPlatform::ios, QSize(1280, 720), QSize(1280, 720)},
                    Pantallas{platform::RunningPlatform::other, QSize(720, 1280), QSize()}));

} // namespace
