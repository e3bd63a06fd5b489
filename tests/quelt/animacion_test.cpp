/*
 * Checks the Animacion routines frame by frame: a test starts one on the fixture's component,
 * steps the engine by hand-picked frame lengths and compares the scene node, the blinking widget
 * and a call counter with what that frame should show. The engine is one shared instance, so it is
 * reset before the component is made and again after the window is gone. Starting a routine and
 * stepping it are separate, which lets the tests tell effects inside the starting call from those
 * of later frames. The last tests stop the component or delete the animated object midway and
 * expect no callback.
 */
#include "quelt/animacion.h"

#include "platform/canvas/scene_node.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using platform::Engine;
using platform::SceneNode;
using Quelt::Animacion;

namespace {

// The engine starts afresh before the fixture's component is made.
struct MotorNuevo {
    // Has to be a base class: bases are constructed before the member initialisers of
    // AnimacionTest run, whereas a reset in SetUp would come after `componente` had already been
    // made.
    MotorNuevo() { Engine::instance().reset(); }
};

// A window with the component's own widget and an object to blink beside it; hiding the
// host stops its routines, as hiding any panel does.
class AnimacionTest : public testing::Test, public MotorNuevo {
public:
    // The child widgets were created before this call, so they become visible together with the
    // window and the host is showing when a test starts its routine.
    void SetUp() override { ventana->show(); }
    void TearDown() override
    {
        // Deletes both child widgets with the window, ahead of the engine reset, so that the next
        // test starts with neither.
        ventana.reset();
        Engine::instance().reset();
    }

    // Runs separate frames, not one long one: Pasos(4, 0.25) gives a routine four turns that add
    // up to one second.
    void Pasos(int cuadros, double segundos)
    {
        for (int cuadro = 0; cuadro < cuadros; ++cuadro)
            Engine::instance().step(segundos);
    }

    // The callback holds a pointer to the fixture and adds to its one counter, so two animations
    // started with it bring the counter to 2.
    std::function<void()> Cuenta()
    {
        return [this] { ++llamadas; };
    }

    // The order of these members matters: the widgets take `ventana` as parent, the component
    // takes `anfitrion`, and `eje` takes the address of `padre`, so each must be declared after
    // what it uses.
    std::unique_ptr<QWidget> ventana = std::make_unique<QWidget>();
    QWidget* anfitrion = new QWidget(ventana.get());
    QWidget* objeto = new QWidget(ventana.get());
    platform::Component* componente = new platform::Component(*anfitrion);
    SceneNode padre{QStringLiteral("padre")};
    SceneNode* eje = new SceneNode(QStringLiteral("eje"), &padre);
    int llamadas = 0;
};

// Compares within 1e-4 for each coordinate, because steps summed in floating point and quaternion
// products rarely land on the exact value.
void ExpectCerca(const QVector3D& real, const QVector3D& esperado)
{
    EXPECT_NEAR(real.x(), esperado.x(), 1e-4);
    EXPECT_NEAR(real.y(), esperado.y(), 1e-4);
    EXPECT_NEAR(real.z(), esperado.z(), 1e-4);
}

TEST_F(AnimacionTest, TrasladaMovesAlongItsOwnAxesScaledByWorldScaleAndCallsBackOnce)
{
    padre.local.scale = QVector3D(2, 2, 2);
    // Turned a quarter about z: its own first axis is the world's second.
    eje->local.rotation = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    const QVector3D inicio = eje->world_position();

    // The 10 units are doubled by the parent's scale and turned onto the world's y axis, so the
    // whole way is 20 in y over 2 seconds.
    Animacion::Traslada(*componente, *eje, QVector3D(10, 0, 0), 2, 0, Cuenta());
    ExpectCerca(eje->world_position(), inicio);
    Pasos(3, 0.5);
    EXPECT_EQ(llamadas, 0);
    // Three frames of 0.5 make 1.5 of 2 seconds, three quarters of 20.
    ExpectCerca(eje->world_position(), inicio + QVector3D(0, 15, 0));
    Pasos(1, 0.5);
    EXPECT_EQ(llamadas, 1);
    ExpectCerca(eje->world_position(), inicio + QVector3D(0, 20, 0));
    // Frames past the end must neither move the node further nor call back again.
    Pasos(3, 0.5);
    EXPECT_EQ(llamadas, 1);
    ExpectCerca(eje->world_position(), inicio + QVector3D(0, 20, 0));
    EXPECT_EQ(componente->running_routines(), 0);
}

TEST_F(AnimacionTest, StepsAddUpToTheWholeChangeInApplicationTime)
{
    const struct {
        float segundos;
        float segundosEspera;
        double escalaTiempo;
        std::vector<double> cuadros;
        // Counted from 1: the frame in which the change is complete and the callback comes. Each
        // list holds one frame more than this, which shows that nothing happens twice.
        int cuadroFinal;
    } casos[] = {
        // Uneven frames: the last one takes only what is left.
        {1, 0, 1, {0.3, 0.3, 0.3, 0.3, 0.3}, 4},
        // Time at half speed takes twice the frames.
        {1, 0, 0.5, {0.5, 0.5, 0.5, 0.5, 0.5}, 4},
        // The wait counts down first; the change starts in the frame after it ends.
        {0.5, 0.5, 1, {0.25, 0.25, 0.25, 0.25, 0.25}, 4},
        // No time at all: the whole change in the first frame.
        {0, 0, 1, {0.25, 0.25}, 1},
        {0, 0.25, 1, {0.25, 0.25, 0.25}, 2},
    };
    // In the uneven case three frames use 0.9 s and the fourth takes the remaining 0.1. At half
    // speed each frame of 0.5 counts as 0.25, so one second needs four.
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message()
                     << caso.segundos << " s after " << caso.segundosEspera << " s at " << caso.escalaTiempo);
        // Set for every case, since the engine keeps the scale of the case before.
        Engine::instance().set_time_scale(caso.escalaTiempo);
        eje->local.scale = QVector3D(1, 1, 1);
        llamadas = 0;
        Animacion::Escala(*componente, *eje, QVector3D(1, 2, -0.5f), caso.segundos, caso.segundosEspera,
                          Cuenta());
        // Even with zero seconds the change waits for a frame; nothing moves inside the call.
        EXPECT_EQ(eje->local.scale, QVector3D(1, 1, 1));
        int cuadro = 0;
        for (double segundos : caso.cuadros) {
            Engine::instance().step(segundos);
            ++cuadro;
            EXPECT_EQ(llamadas, cuadro >= caso.cuadroFinal ? 1 : 0) << "frame " << cuadro;
        }
        // The value is added to the scale, not multiplied with it: 1 + 1, 1 + 2 and 1 - 0.5.
        ExpectCerca(eje->local.scale, QVector3D(2, 3, 0.5f));
    }
}

TEST_F(AnimacionTest, RotationsTurnAboutTheObjectsOwnAxes)
{
    const QQuaternion inicio = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    // The single-axis actions read just their own coordinate of `valor`; the 45s in the other two
    // must have no effect on the result.
    const struct {
        Animacion::Accion accion;
        QVector3D valor;
        float segundos;
        QQuaternion giro;
    } casos[] = {
        // An angle triple turns as one rotation when it comes in a single step.
        {Animacion::Accion::Rotacion, QVector3D(30, 60, 90), 0, QQuaternion::fromEulerAngles(30, 60, 90)},
        {Animacion::Accion::Rotacion, QVector3D(0, 90, 0), 1, QQuaternion::fromAxisAndAngle(0, 1, 0, 90)},
        {Animacion::Accion::RotacionX, QVector3D(90, 45, 45), 1, QQuaternion::fromAxisAndAngle(1, 0, 0, 90)},
        {Animacion::Accion::RotacionY, QVector3D(45, 90, 45), 1, QQuaternion::fromAxisAndAngle(0, 1, 0, 90)},
        {Animacion::Accion::RotacionZ, QVector3D(45, 45, 90), 1, QQuaternion::fromAxisAndAngle(0, 0, 1, 90)},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(static_cast<int>(caso.accion));
        eje->local.rotation = inicio;
        llamadas = 0;
        Animacion::Anima(*componente, caso.accion, *eje, caso.valor, caso.segundos, 0, Cuenta());
        Pasos(4, 0.25);
        EXPECT_EQ(llamadas, 1);
        // Multiplying on the right turns about the object's own axes. After the starting quarter
        // turn about z, a turn about its own x is one about the world's y.
        const QQuaternion esperado = inicio * caso.giro;
        // Compares where the three axes end up instead of the quaternions themselves, because a
        // quaternion and its negative describe the same rotation.
        for (const QVector3D& prueba : {QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(0, 0, 1)})
            ExpectCerca(eje->local.rotation.rotatedVector(prueba), esperado.rotatedVector(prueba));
    }
}

TEST_F(AnimacionTest, TwoAnimationsOfOneObjectAddUp)
{
    // Both routines write to the same position, so each must add its own share to the current
    // value. The second is done after two frames while the first goes on for two more, and neither
    // may overwrite the other.
    Animacion::Traslada(*componente, *eje, QVector3D(4, 0, 0), 1, 0, Cuenta());
    Animacion::Traslada(*componente, *eje, QVector3D(0, 0, 2), 0.5f, 0, Cuenta());
    Pasos(4, 0.25);
    EXPECT_EQ(llamadas, 2);
    ExpectCerca(eje->local.position, QVector3D(4, 0, 2));
}

TEST_F(AnimacionTest, EsperaCallsBackWhenTheTimeHasRunOut)
{
    // Frame 0 means inside the call, as for zero and negative times. With frames of 0.2, a wait of
    // 0.5 ends in the third (0.6 passed) and one of 0.4 in the second.
    const struct {
        float segundos;
        int cuadroLlamada;
    } casos[] = {{0, 0}, {-1, 0}, {0.5f, 3}, {0.4f, 2}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.segundos);
        llamadas = 0;
        Animacion::Espera(*componente, caso.segundos, Cuenta());
        EXPECT_EQ(llamadas, caso.cuadroLlamada == 0 ? 1 : 0) << "inside the call";
        for (int cuadro = 1; cuadro <= 4; ++cuadro) {
            Engine::instance().step(0.2);
            EXPECT_EQ(llamadas, cuadro >= caso.cuadroLlamada ? 1 : 0) << "frame " << cuadro;
        }
    }
}

TEST_F(AnimacionTest, EsperaWithoutCallbackStartsNothing)
{
    // With nobody to call there is nothing to wait for, so no routine is left running whatever the
    // time.
    Animacion::Espera(*componente, 0, nullptr);
    Animacion::Espera(*componente, 1, nullptr);
    EXPECT_EQ(componente->running_routines(), 0);
}

TEST_F(AnimacionTest, ParpadeaTogglesAtTheStartAndEachIntervalThenRestoresTheShownState)
{
    for (const bool mostrado : {true, false}) {
        SCOPED_TRACE(mostrado);
        objeto->setVisible(mostrado);
        llamadas = 0;
        Animacion::Parpadea(*componente, objeto, 1, 0.25f, 0, Cuenta());
        // isHidden() reads the widget's own state, whatever its parents show, so a shown object
        // must read hidden after the first toggle.
        EXPECT_EQ(objeto->isHidden(), mostrado) << "toggled inside the call";
        for (int cuadro = 1; cuadro <= 3; ++cuadro) {
            Engine::instance().step(0.25);
            // For a shown object: hidden at the start, shown after frame 1, hidden after 2, shown
            // after 3.
            EXPECT_EQ(objeto->isHidden(), mostrado == (cuadro % 2 == 0)) << "frame " << cuadro;
        }
        EXPECT_EQ(llamadas, 0);
        // The fourth frame completes the second. A plain toggle would hide a shown object here,
        // but the end puts back the state it had before the blinking.
        Engine::instance().step(0.25);
        EXPECT_EQ(objeto->isHidden(), !mostrado);
        EXPECT_EQ(llamadas, 1);
        Pasos(2, 0.25);
        EXPECT_EQ(objeto->isHidden(), !mostrado);
        EXPECT_EQ(llamadas, 1);
    }
}

TEST_F(AnimacionTest, ParpadeaWaitsBeforeItsFirstToggle)
{
    Animacion::Parpadea(*componente, objeto, 0.5f, 0.25f, 0.5f, Cuenta());
    Engine::instance().step(0.25);
    EXPECT_FALSE(objeto->isHidden());
    // The wait of 0.5 ends in this second frame and the first toggle comes in the same frame,
    // unlike the scale change above, which starts one frame after its wait.
    Engine::instance().step(0.25);
    EXPECT_TRUE(objeto->isHidden());
    Pasos(2, 0.25);
    EXPECT_FALSE(objeto->isHidden());
    EXPECT_EQ(llamadas, 1);
}

TEST_F(AnimacionTest, ParpadeaWithNothingToBlinkDoesNothing)
{
    // Nothing starts when the interval is as long as the duration or longer, when the duration is
    // not positive, or when the object is null. The callback is dropped too, whereas Espera with
    // zero seconds does call it.
    const struct {
        QWidget* objeto;
        float segundos;
        float segundosParpadeo;
    } casos[] = {{objeto, 1, 1}, {objeto, 1, 2}, {objeto, 0, -1}, {objeto, -1, -2}, {nullptr, 1, 0.25f}};
    for (const auto& caso : casos) {
        Animacion::Parpadea(*componente, caso.objeto, caso.segundos, caso.segundosParpadeo, 0, Cuenta());
        EXPECT_FALSE(objeto->isHidden());
        EXPECT_EQ(componente->running_routines(), 0);
    }
    Pasos(8, 0.25);
    EXPECT_FALSE(objeto->isHidden());
    EXPECT_EQ(llamadas, 0);
}

// Every routine ends without calling back when its component stops running, whether
// its widget is hidden or destroyed; the object keeps what it had by then.
TEST_F(AnimacionTest, EveryRoutineEndsSilentlyWhenItsComponentStops)
{
    const struct {
        const char* nombre;
        // Takes the fixture as an argument and reads its pointers when called, because the widgets
        // and the component are replaced for every combination.
        std::function<void(AnimacionTest&)> inicia;
    } animaciones[] = {
        {"Traslada",
         [](AnimacionTest& t) {
             Animacion::Traslada(*t.componente, *t.eje, {8, 0, 0}, 1, 0, t.Cuenta());
         }},
        {"Rota",
         [](AnimacionTest& t) {
             Animacion::Rota(*t.componente, *t.eje, {0, 0, 80}, 1, 0, t.Cuenta());
         }},
        {"Escala",
         [](AnimacionTest& t) {
             Animacion::Escala(*t.componente, *t.eje, {4, 4, 4}, 1, 0, t.Cuenta());
         }},
        {"Espera", [](AnimacionTest& t) { Animacion::Espera(*t.componente, 1, t.Cuenta()); }},
        {"Parpadea",
         [](AnimacionTest& t) { Animacion::Parpadea(*t.componente, t.objeto, 1, 0.25f, 0, t.Cuenta()); }},
    };
    enum class Parada { oculto, destruido };
    for (const auto parada : {Parada::oculto, Parada::destruido}) {
        for (const auto& animacion : animaciones) {
            SCOPED_TRACE(testing::Message()
                         << animacion.nombre << (parada == Parada::oculto ? " hidden" : " destroyed"));
            Engine::instance().reset();
            // Assigning the new window deletes the old one with its children, so the pointers
            // below must all be renewed before anything uses them.
            ventana = std::make_unique<QWidget>();
            anfitrion = new QWidget(ventana.get());
            objeto = new QWidget(ventana.get());
            componente = new platform::Component(*anfitrion);
            ventana->show();
            eje->local = platform::Transform{};
            llamadas = 0;

            animacion.inicia(*this);
            // Half a second in, each of these one-second routines is still midway.
            Pasos(2, 0.25);
            if (parada == Parada::oculto)
                anfitrion->hide();
            else
                Engine::instance().destroy(*anfitrion);
            Pasos(1, 0.25);
            // Recorded one frame after the stop; from here on six frames, longer than a whole
            // routine, must change nothing.
            const platform::Transform detenido = eje->local;
            const bool oculto = objeto->isHidden();
            Pasos(6, 0.25);
            EXPECT_EQ(llamadas, 0);
            EXPECT_EQ(eje->local.position, detenido.position);
            EXPECT_EQ(eje->local.rotation, detenido.rotation);
            EXPECT_EQ(eje->local.scale, detenido.scale);
            EXPECT_EQ(objeto->isHidden(), oculto);
            // The component is asked only when its host was hidden, as in the other case the host
            // it was built on has been destroyed.
            if (parada == Parada::oculto) {
                EXPECT_EQ(componente->running_routines(), 0);
            }
        }
    }
}

TEST_F(AnimacionTest, RoutinesEndSilentlyWhenTheirObjectIsDestroyed)
{
    auto* pieza = new SceneNode(QStringLiteral("pieza"), &padre);
    Animacion::Traslada(*componente, *pieza, QVector3D(1, 0, 0), 1, 0, Cuenta());
    Animacion::Parpadea(*componente, objeto, 1, 0.25f, 0, Cuenta());
    Pasos(1, 0.25);
    // The host stays shown and the component keeps running, so the routines have to notice by
    // themselves that their objects are gone.
    delete pieza;
    delete objeto;
    // Keeps the fixture from holding a pointer to the deleted widget; Qt has already taken it off
    // the window's list of children.
    objeto = nullptr;
    Pasos(6, 0.25);
    EXPECT_EQ(llamadas, 0);
    EXPECT_EQ(componente->running_routines(), 0);
}

} // namespace
