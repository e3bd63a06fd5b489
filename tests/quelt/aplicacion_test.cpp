/*
 * Checks the application's identity component: its frame rate reading, its requests to release
 * memory, the links it builds and opens, and the values it takes from a screen description. Most
 * tests wake an instance through the fixture and then step the engine, some after planting values
 * in its public measuring fields to reach a given point of the measuring window. Engine, screen
 * service and housekeeping counters are shared by the whole process, so they are reset before each
 * test. Aplicacion::_ points to the live instance and becomes null when its widget is destroyed.
 */
#include "quelt/aplicacion.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/housekeeping.h"
#include "platform/screens/binder.h"
#include "platform/screens/screen_loader.h"
#include "platform/screens/screen_service.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Engine;
using Quelt::Aplicacion;

namespace {

class AplicacionTest : public testing::Test {
protected:
    void SetUp() override
    {
        Engine::instance().reset();
        platform::ScreenService::reset();
        // Accepts every address without opening it; a test reads the requested ones from
        // opened_urls().
        platform::ScreenService::set_url_opener([](const QUrl&) { return true; });
        // Later checks compare total counts, so these must start from zero.
        platform::Housekeeping::reset_counts();
    }
    void TearDown() override
    {
        // The component goes with its widget, while the engine has not yet been reset.
        pantalla.reset();
        Engine::instance().reset();
        platform::ScreenService::reset();
    }

    // The component is created on `pantalla` and is not deleted here. The returned reference is
    // good only as long as that widget lives.
    Aplicacion& Despierta()
    {
        aplicacion = new Aplicacion(*pantalla);
        // Waking is what sets Aplicacion::_, so it has to come before a test relies on the
        // instance.
        Engine::instance().wake_components();
        return *aplicacion;
    }

    // Frames of the given lengths, in seconds.
    void Pasos(std::initializer_list<double> segundos)
    {
        for (double duracion : segundos)
            Engine::instance().step(duracion);
    }

    std::unique_ptr<QWidget> pantalla = std::make_unique<QWidget>();
    Aplicacion* aplicacion = nullptr;
};

TEST_F(AplicacionTest, WakingMakesItTheSingleInstanceWithAHalfSecondWindow)
{
    Aplicacion& identidad = Despierta();
    EXPECT_EQ(Aplicacion::_, &identidad);
    EXPECT_FLOAT_EQ(identidad.tiempoRestanteMedicion, 0.5f);
    pantalla.reset();
    EXPECT_EQ(Aplicacion::_, nullptr);
}

TEST_F(AplicacionTest, RateReadsZeroUntilTheFirstWindowEndsThenTheAverageOfFiftyFramesASecond)
{
    Aplicacion& identidad = Despierta();
    // Twenty frames of 0.02 make 0.4 s, short of the 0.5 s window, so the reading is still zero.
    // Ten more pass its end, and the second window, barely begun, leaves the reading alone.
    for (int cuadro = 0; cuadro < 20; ++cuadro)
        Pasos({0.02});
    EXPECT_FLOAT_EQ(identidad.cuadrosPorSegundo, 0.0f);
    for (int cuadro = 0; cuadro < 10; ++cuadro)
        Pasos({0.02});
    EXPECT_FLOAT_EQ(identidad.cuadrosPorSegundo, 50.0f);
}

TEST_F(AplicacionTest, RateIsTheMeanOfThePerFrameRatesToOneDecimal)
{
    Aplicacion& identidad = Despierta();
    // Shortens the window so that three frames close it: two of 1/30 use about 0.067 and the third
    // passes 0.09. The mean of 30, 30 and 31 is 30.33, which reads 30.3.
    identidad.tiempoRestanteMedicion = 0.09f;
    Pasos({1.0 / 30, 1.0 / 30, 1.0 / 31});
    EXPECT_FLOAT_EQ(identidad.cuadrosPorSegundo, 30.3f);
    // Closing a window clears the count and the sum and starts another of full length.
    EXPECT_EQ(identidad.cuadrosMedidos, 0);
    EXPECT_FLOAT_EQ(identidad.tiempoMedido, 0.0f);
    EXPECT_FLOAT_EQ(identidad.tiempoRestanteMedicion, 0.5f);
}

struct Empate {
    // Holds the sum of the rates of the frames so far, not a time: 119 over 3 frames becomes 121
    // over 4 after a closing frame with rate 2.
    float tiempoMedido;
    qint32 cuadrosMedidos;
    float esperado;
};

class RedondeoTest : public AplicacionTest, public testing::WithParamInterface<Empate> {};

TEST_P(RedondeoTest, HalfwayWindowsRoundToTheEvenTenth)
{
    Aplicacion& identidad = Despierta();
    // One closing frame of half a second adds a rate of exactly 2.
    identidad.tiempoMedido = GetParam().tiempoMedido;
    identidad.cuadrosMedidos = GetParam().cuadrosMedidos;
    // This one frame uses up the whole initial window. 30.25 then reads 30.2 and 30.35 reads 30.4;
    // rounding halves upwards would make the first 30.3.
    Pasos({0.5});
    EXPECT_FLOAT_EQ(identidad.cuadrosPorSegundo, GetParam().esperado);
}

// 121 over 4 frames is 302.5 tenths; 607 over 20 frames is 303.5 tenths.
INSTANTIATE_TEST_SUITE_P(Ventanas, RedondeoTest,
                         testing::Values(Empate{119, 3, 30.2f}, Empate{605, 19, 30.4f}));

TEST_F(AplicacionTest, TimeScaleCountsInTheRate)
{
    Aplicacion& identidad = Despierta();
    Engine::instance().set_time_scale(0.5);
    identidad.tiempoRestanteMedicion = 0.01f;
    // The scale cancels out: a frame of 0.04 real seconds reads 25 at half speed, just as it would
    // at full speed.
    Pasos({0.04});
    // Scale over scaled frame time: 0.5 / 0.02.
    EXPECT_FLOAT_EQ(identidad.cuadrosPorSegundo, 25.0f);
}

TEST_F(AplicacionTest, MemoryReleaseRequestedTwiceInAFrameReleasesOnce)
{
    Aplicacion& identidad = Despierta();
    // Both calls mark the same pending request, so there is one release to make, and the two
    // further frames at the end must not repeat it.
    identidad.PideLiberacionMemoria();
    identidad.PideLiberacionMemoria();
    Pasos({0.02, 0.02});
    EXPECT_FALSE(identidad.LiberacionPedida());
    EXPECT_EQ(platform::Housekeeping::releases(), 1);
    EXPECT_EQ(platform::Housekeeping::collections(), 1);
    Pasos({0.02, 0.02});
    EXPECT_EQ(platform::Housekeeping::releases(), 1);
}

// Requests that keep coming (pictures arriving frame after frame) wait for the first frame that
// brings none, and are answered by one release.
TEST_F(AplicacionTest, MemoryReleaseWaitsForAFrameWithoutRequests)
{
    Aplicacion& identidad = Despierta();
    for (int cuadro = 0; cuadro < 4; ++cuadro) {
        // A new request ahead of each step keeps postponing the release, so after four frames it
        // is still pending and none has been made.
        identidad.PideLiberacionMemoria();
        Pasos({0.02});
    }
    EXPECT_EQ(platform::Housekeeping::releases(), 0);
    EXPECT_TRUE(identidad.LiberacionPedida());
    // The first frame without a new request answers all four at once.
    Pasos({0.02});
    EXPECT_EQ(platform::Housekeeping::releases(), 1);
    EXPECT_EQ(platform::Housekeeping::collections(), 1);
    EXPECT_FALSE(identidad.LiberacionPedida());
}

TEST_F(AplicacionTest, ReplacesThePlaceholdersOfLinks)
{
    Aplicacion& identidad = Despierta();
    EXPECT_EQ(identidad.ReemplazaTextos(QStringLiteral("market://search?q=pub:$PUBLICADOR$")),
              QStringLiteral("market://search?q=pub:Quelt"));
    // The closing dollar sign belongs to the placeholder, so the shorter name does not match the
    // start of the longer one. Case counts as well: the lower-case form stays as it is.
    EXPECT_EQ(identidad.ReemplazaTextos(QStringLiteral("$IDENTIDAD$ $IDENTIDAD_PAGA$ $identidad$")),
              QStringLiteral("co.quelt.aplicacion co.quelt.aplicacion.pro $identidad$"));
    EXPECT_EQ(identidad.ReemplazaTextos(QStringLiteral("no placeholder")), QStringLiteral("no placeholder"));
}

TEST_F(AplicacionTest, OpensTheStoreAndPublisherPagesAndLoadsScreens)
{
    Aplicacion& identidad = Despierta();
    identidad.AbreAplicacion();
    identidad.AbreTienda();
    identidad.AbrePublicador();
    // Addresses are listed in the order of the calls. The store page uses the paid identity, the
    // application page the plain one.
    EXPECT_EQ(platform::ScreenService::opened_urls(),
              (QList<QUrl>{QUrl(QStringLiteral("market://details?id=co.quelt.aplicacion")),
                           QUrl(QStringLiteral("market://details?id=co.quelt.aplicacion.pro")),
                           QUrl(QStringLiteral("market://search?q=pub:Quelt"))}));
    QList<int> cargadas;
    // The loader refers to the local list, so it is replaced by an empty one before the list goes
    // out of scope.
    platform::Housekeeping::set_screen_loader([&](int indice) { cargadas << indice; });
    // A negative index reaches the loader unchanged.
    identidad.CargaEscena(-1);
    identidad.CargaEscena(2);
    platform::Housekeeping::set_screen_loader({});
    EXPECT_EQ(cargadas, (QList<int>{-1, 2}));
}

TEST_F(AplicacionTest, IdentityValuesComeWithTheScreenDescription)
{
    QTemporaryDir carpeta;
    QFile archivo(carpeta.filePath(QStringLiteral("identidad.ui")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(R"(<ui version="4.0"><widget class="QWidget" name="raiz">
        <property name="component" stdset="0"><string>Aplicacion</string></property>
        <property name="identidad" stdset="0"><string>co.quelt.kolma</string></property>
        <property name="publicador" stdset="0"><string>Otro</string></property>
        <property name="version" stdset="0"><number>1203</number></property>
        </widget></ui>)");
    archivo.close();
    platform::ComponentRegistry registro;
    // The name must equal the text of the description's `component` property, by which the loader
    // finds the type to create.
    registro.add<Aplicacion>(QStringLiteral("Aplicacion"));
    platform::ScreenLoader cargador(registro);
    cargador.set_folder(carpeta.path());
    auto cargada = cargador.load(QStringLiteral("identidad.ui"));
    ASSERT_TRUE(cargada) << cargada.error().toStdString();
    // The instance comes from the loader here, not from Despierta().
    ASSERT_NE(Aplicacion::_, nullptr);
    EXPECT_EQ(Aplicacion::_->identidad, QStringLiteral("co.quelt.kolma"));
    EXPECT_EQ(Aplicacion::_->publicador, QStringLiteral("Otro"));
    EXPECT_EQ(Aplicacion::_->version, 1203);
    // The description does not mention the year or the paid identity, so both keep their built-in
    // values.
    EXPECT_EQ(Aplicacion::_->anno, 2016);
    EXPECT_EQ(Aplicacion::_->identidadPaga, QStringLiteral("co.quelt.aplicacion.pro"));
}

} // namespace
