#include "platform/widgets/post_processing_vignette.h"
#include "tests/support/printers.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using platform::PostProcessingVignette;

namespace {

QWidget* Blanco(QWidget& padre)
{
    auto* blanco = new QWidget(&padre);
    blanco->setGeometry(padre.rect());
    QPalette blanca = blanco->palette();
    blanca.setColor(QPalette::Window, Qt::white);
    blanco->setPalette(blanca);
    blanco->setAutoFillBackground(true);
    return blanco;
}

QImage Captura(QWidget& ventana)
{
    return ventana.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A white panel taller than several bands of the shade, with rows left over after the last
// whole band, seen through the vignette at full strength.
QImage ConViñeta(int ancho, int alto)
{
    QWidget ventana;
    ventana.resize(ancho, alto);
    QWidget* panel = Blanco(ventana);
    auto* vineta = new PostProcessingVignette(*panel);
    vineta->shade()->set_strength(1.0);
    ventana.show();
    return Captura(ventana);
}

// Every row darkens towards the edges by its distance from the middle: a row left unshaded
// would stand out white between shaded ones, and the shade is the same above and below.
TEST(VignetteEffectTest, ShadesEveryRowByItsDistanceFromTheMiddle)
{
    for (const int alto : {203, 64, 65, 40}) {
        const QImage imagen = ConViñeta(160, alto);
        ASSERT_EQ(imagen.height(), alto);
        const auto borde = [&](int fila) { return qRed(imagen.pixel(0, fila)); };
        EXPECT_LT(borde(0), 200) << "the corner is not darkened, height " << alto;
        for (int fila = 0; fila + 1 < alto; ++fila) {
            if (2 * (fila + 1) < alto) {
                EXPECT_LE(borde(fila), borde(fila + 1)) << "row " << fila << ", height " << alto;
            }
            EXPECT_EQ(borde(fila), borde(alto - 1 - fila)) << "row " << fila << ", height " << alto;
        }
    }
}

// Two white backgrounds under the vignette, as the player shows them: whichever is raised,
// whatever is added or however the panel grows, the corner stays shaded, and a tap reaches
// the background under the shade.
class VignetteShadeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ventana->resize(160, 90);
        vineta = new PostProcessingVignette(*panel);
        ventana->show();
    }

    int Esquina(QPoint punto = QPoint(0, 0)) { return qRed(Captura(*ventana).pixel(punto)); }

    std::unique_ptr<QWidget> ventana = std::make_unique<QWidget>();
    QWidget* panel = Blanco(*ventana);
    QWidget* fondo0 = Blanco(*panel);
    QWidget* fondo1 = Blanco(*panel);
    PostProcessingVignette* vineta = nullptr;
};

TEST_F(VignetteShadeTest, StaysOverTheBackgroundsAndLetsTapsThrough)
{
    ASSERT_LT(Esquina(), 250) << "the shade starts under the backgrounds";
    fondo0->raise();
    EXPECT_LT(Esquina(), 250) << "a raised background covers the shade";
    fondo1->stackUnder(fondo0);
    EXPECT_LT(Esquina(), 250) << "a background put under another covers the shade";
    QWidget* nuevo = Blanco(*panel);
    nuevo->show();
    EXPECT_LT(Esquina(), 250) << "a background added later covers the shade";
    EXPECT_EQ(panel->childAt(80, 45), nuevo) << "a tap stops at the shade";

    ventana->resize(320, 180);
    panel->resize(320, 180);
    nuevo->resize(320, 180);
    EXPECT_EQ(vineta->shade()->geometry(), panel->rect());
    EXPECT_LT(Esquina(QPoint(319, 179)), 250) << "the shade does not follow the panel";
}

TEST_F(VignetteShadeTest, DisabledShowsTheBackgroundsAsTheyAre)
{
    vineta->set_enabled(false);
    EXPECT_EQ(Esquina(), 255);
    vineta->set_enabled(true);
    EXPECT_LT(Esquina(), 250);
}

} // namespace
