/*
 * Checks the two ways to capture the screen: as a picture in memory, and as a file in the data
 * folder. The fixture registers a small window of a single colour as the screen and points the
 * data folder at a temporary one, so size, colour and path are known beforehand. The file is
 * written only when the engine steps a frame, so the test has to drive the frames itself.
 */
#include "quelt/captura.h"

#include "platform/engine/engine.h"
#include "platform/files/directories.h"
#include "platform/screens/screen_service.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using platform::Engine;
using Quelt::Captura;

namespace {

// A window painted in one colour stands for the screen.
class CapturaTest : public testing::Test {
protected:
    void SetUp() override
    {
        Engine::instance().reset();
        ASSERT_TRUE(carpeta.isValid());
        platform::Directories::set_data(carpeta.path());
        ventana.setStyleSheet(QStringLiteral("background: rgb(200, 40, 10);"));
        // Lets the widget paint the background colour set by the style sheet.
        ventana.setAttribute(Qt::WA_StyledBackground);
        ventana.resize(64, 48);
        ventana.show();
        platform::ScreenService::set_window(&ventana);
    }
    // Runs before the fixture's members are destroyed, so the screen service lets go of the window
    // while it still exists, and the data folder is unset before its directory is removed.
    void TearDown() override
    {
        platform::ScreenService::reset();
        platform::Directories::set_data(QString());
        Engine::instance().reset();
    }

    QTemporaryDir carpeta;
    QWidget ventana;
};

TEST_F(CapturaTest, TomaImagenPantallaGivesAnOpaquePictureOfTheWholeScreen)
{
    const platform::Picture imagen = Captura::TomaImagenPantalla();
    ASSERT_EQ(imagen.width(), 64);
    ASSERT_EQ(imagen.height(), 48);
    // In a 64 by 48 picture the last pixel is (63, 47), so both opposite corners are covered. The
    // expected colour has full alpha, which is how opacity is checked.
    for (const QPoint punto : {QPoint(0, 0), QPoint(63, 47), QPoint(30, 20)})
        EXPECT_EQ(imagen.pixel(punto.x(), punto.y()), QColor(200, 40, 10)) << punto.x() << "," << punto.y();
    EXPECT_GT(imagen.revision(), 0);
}

TEST_F(CapturaTest, GuardaImagenPantallaGivesThePathAtOnceAndWritesItWhenTheFrameEnds)
{
    const QString ruta = Captura::GuardaImagenPantalla(QStringLiteral("titulo"), QStringLiteral("mensaje"));
    EXPECT_EQ(ruta, carpeta.filePath(QStringLiteral("screen.png")));
    // The path is only a promise at this point; code that opens it before the frame ends finds no
    // file.
    EXPECT_FALSE(QFile::exists(ruta));
    Engine::instance().step(0.02);
    const QImage guardada(ruta, "PNG");
    ASSERT_FALSE(guardada.isNull());
    EXPECT_EQ(guardada.size(), QSize(64, 48));
    EXPECT_EQ(guardada.pixelColor(10, 10), QColor(200, 40, 10));
    // One capture asked, one written: a later frame does not write it again.
    QFile::remove(ruta);
    Engine::instance().step(0.02);
    EXPECT_FALSE(QFile::exists(ruta));
}

} // namespace
