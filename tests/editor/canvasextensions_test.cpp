/*
 * Checks how canvas, world and element coordinates map to one another and how finger movements
 * turn into a zoom. The canvas tests share a fixture that starts from fresh engine and input
 * singletons and a shown 1280 by 720 canvas. The pinch tests feed touches into the input
 * singleton, run one update and read the resulting scale factor off the canvas. The element test
 * is plain arithmetic and needs no canvas.
 */
#include "editor/canvasextensions.h"
#include "editor/pinchzoom.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LienzoTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::Engine::instance().reset();
        platform::Input::instance().reset();
        lienzo = std::make_unique<platform::Canvas>();
        lienzo->resize(1280, 720);
        lienzo->show();
    }
    void TearDown() override
    {
        lienzo.reset();
        // The main camera outlives the test, so its screen size is set again here for whichever
        // test runs next.
        platform::Camera::main().set_screen_size({1280, 720});
        platform::Input::instance().reset();
        platform::Engine::instance().reset();
    }
    std::unique_ptr<platform::Canvas> lienzo;
};

TEST_F(LienzoTest, ScreenToCanvasIsTheScreenPointAtAnyZoom)
{
    for (double escala : {1.0, 0.25, 3.0}) {
        lienzo->set_scale_factor(escala);
        const QPointF punto = CanvasExtensions::ScreenToCanvas(*lienzo, {321, 654});
        EXPECT_NEAR(punto.x(), 321, 1e-9) << escala;
        EXPECT_NEAR(punto.y(), 654, 1e-9) << escala;
        // And the local plane agrees with what the view paints.
        const QPointF pintado = lienzo->mapFromScene(lienzo->screen_to_local({321, 654}));
        // The view maps to whole pixels, hence a tolerance of one pixel instead of 1e-9.
        EXPECT_NEAR(pintado.x(), 321, 1) << escala;
        EXPECT_NEAR(pintado.y(), 654, 1) << escala;
    }
}

TEST_F(LienzoTest, WorldToCanvasMeasuresFromTheCanvasCentre)
{
    const platform::Camera& camara = platform::Camera::main();
    lienzo->set_scale_factor(2);
    const QSizeF tamanno = lienzo->size_in_units();
    // (640, 360) is the middle of the 1280 by 720 screen, so it has to land on the canvas origin.
    const QPointF centro = CanvasExtensions::WorldToCanvas(*lienzo, camara.screen_to_world({640, 360}, 10));
    EXPECT_NEAR(centro.x(), 0, 1e-3);
    EXPECT_NEAR(centro.y(), 0, 1e-3);
    const QPointF esquina =
        CanvasExtensions::WorldToCanvas(*lienzo, camara.screen_to_world({0, 0}, 10), &camara);
    EXPECT_NEAR(esquina.x(), -tamanno.width() / 2, 1e-3);
    EXPECT_NEAR(esquina.y(), -tamanno.height() / 2, 1e-3);
}

TEST(ElementToScreenTest, SubtractsThePivotShareOfTheScaledSize)
{
    platform::ElementPlacement elemento;
    elemento.world_position = {300, 200};
    elemento.size = {100, 40};
    elemento.pivot = {0.5, 0.5};
    // The pivot takes half of each side: 300 - 0.5 * 100 = 250 and 200 - 0.5 * 40 = 180.
    EXPECT_EQ(CanvasExtensions::ElementToScreen(elemento), QRectF(250, 180, 100, 40));
    elemento.world_scale = {2, 0.5};
    elemento.pivot = {0, 1};
    // Scaling comes first, giving 200 by 20; pivot (0, 1) then leaves x at 300 and moves y to 200
    // - 20 = 180.
    EXPECT_EQ(CanvasExtensions::ElementToScreen(elemento), QRectF(300, 180, 200, 20));
}

struct Pellizco {
    const char* nombre;
    std::vector<std::pair<QPointF, QPointF>> toques; // position, then movement since the last frame
    double inicial;
    double esperada;
    // The size of what the canvas holds; none when it holds nothing.
    QSizeF contenido = {};
};

class PinchZoomTest : public LienzoTest, public testing::WithParamInterface<Pellizco> {};

TEST_P(PinchZoomTest, ScalesByTheChangeOfFingerDistance)
{
    const Pellizco& caso = GetParam();
    QWidget anfitrion;
    PinchZoom zoom(anfitrion, *lienzo);
    zoom.PoneContenido([&caso] { return caso.contenido; });
    lienzo->set_scale_factor(caso.inicial);
    platform::Input& entrada = platform::Input::instance();
    int id = 0;
    for (const auto& [posicion, movimiento] : caso.toques) {
        // Pressing at the earlier point and then moving leaves exactly the wanted movement for
        // this frame.
        entrada.press(id, posicion - movimiento);
        entrada.move(id++, posicion);
    }
    zoom.update();
    EXPECT_DOUBLE_EQ(lienzo->scale_factor(), caso.esperada);
}

// Each pixel of change in distance adds 0.5. In separa10 the fingers go from 105 and 195 to 100
// and 200, so 90 becomes 100 and the scale 1 + 5 = 6. In piso 200 shrinks to 100, which would give
// -49 and stops at 0.1. The last case starts from 0.02 as it stands: raised to 0.1 first, it would
// end at 5.1.
INSTANTIATE_TEST_SUITE_P(
    Pellizcos, PinchZoomTest,
    testing::Values(
        Pellizco{"unToque", {{{100, 100}, {-10, 0}}}, 1, 1},
        Pellizco{"tresToques", {{{100, 100}, {-5, 0}}, {{200, 100}, {5, 0}}, {{300, 100}, {0, 0}}}, 1, 1},
        Pellizco{"quietos", {{{100, 100}, {0, 0}}, {{200, 100}, {0, 0}}}, 1, 1},
        Pellizco{"separa10", {{{100, 100}, {-5, 0}}, {{200, 100}, {5, 0}}}, 1, 6},
        Pellizco{"junta", {{{100, 100}, {0, 0}}, {{200, 100}, {-1, 0}}}, 1, 0.5},
        Pellizco{"piso", {{{100, 100}, {50, 0}}, {{200, 100}, {-50, 0}}}, 1, 0.1},
        // The floor is lower where a graph needs it to fit the 1280 by 720 view, margins aside.
        Pellizco{
            "pisoDeUnGrafoQueCabe", {{{100, 100}, {50, 0}}, {{200, 100}, {-50, 0}}}, 1, 0.1, {2400, 1200}},
        Pellizco{"pisoDeUnGrafoGrande",
                 {{{100, 100}, {50, 0}}, {{200, 100}, {-50, 0}}},
                 1,
                 (720 - 2 * PinchZoom::margenAjuste) / 14400,
                 {25600, 14400}},
        Pellizco{"desdeElPisoSeAcerca",
                 {{{100, 100}, {-5, 0}}, {{200, 100}, {5, 0}}},
                 0.02,
                 5.02,
                 {25600, 14400}}),
    [](const testing::TestParamInfo<Pellizco>& info) { return std::string(info.param.nombre); });

TEST_F(LienzoTest, CtrlWheelPinchesForOneFrame)
{
    QWidget anfitrion;
    PinchZoom zoom(anfitrion, *lienzo, 0.01f);
    platform::Input::instance().pinch({640, 360}, 20);
    zoom.update();
    // A pinch of 20 at 0.01 per unit adds 0.2 to the scale of 1.
    EXPECT_NEAR(lienzo->scale_factor(), 1.2, 1e-6);
    // Ending the frame drops the pinch; otherwise the second update would add another 0.2.
    platform::Input::instance().end_frame();
    zoom.update();
    EXPECT_NEAR(lienzo->scale_factor(), 1.2, 1e-6);
}

} // namespace
