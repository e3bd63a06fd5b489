#include "platform/post_processing_vignette.h"
#include "tests/support/printers.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

using platform::VignetteEffect;

namespace {

// A white panel taller than several bands of the shade, with rows left over after the last
// whole band, seen through the vignette at full strength.
QImage ConViñeta(int ancho, int alto)
{
    QWidget ventana;
    ventana.resize(ancho, alto);
    auto* panel = new QWidget(&ventana);
    panel->setGeometry(0, 0, ancho, alto);
    QPalette blanca = panel->palette();
    blanca.setColor(QPalette::Window, Qt::white);
    panel->setPalette(blanca);
    panel->setAutoFillBackground(true);
    auto* efecto = new VignetteEffect;
    efecto->strength = 1.0;
    panel->setGraphicsEffect(efecto);
    ventana.show();
    return ventana.grab().toImage().convertToFormat(QImage::Format_RGB32);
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

} // namespace
