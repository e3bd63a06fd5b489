/*
 * Paints image elements into an off-screen picture and samples single pixels. The source has a
 * different colour at each side, so the sampled colour tells whether it was squeezed or cut.
 */
#include "platform/widgets/image_element.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using platform::ImageElement;

namespace {

// A picture twice as wide as high: red on the left quarter, blue on the right quarter,
// green between.
std::shared_ptr<platform::DisplayImage> Franjas()
{
    QImage pixels(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter pintor(&pixels);
    pintor.fillRect(0, 0, 50, 100, Qt::red);
    pintor.fillRect(50, 0, 100, 100, Qt::green);
    pintor.fillRect(150, 0, 50, 100, Qt::blue);
    pintor.end();
    auto imagen = std::make_shared<platform::DisplayImage>();
    imagen->picture = std::make_shared<platform::Picture>(pixels);
    imagen->rect = QRectF(pixels.rect());
    return imagen;
}

QImage Pintado(ImageElement& elemento)
{
    QImage lienzo(elemento.size(), QImage::Format_ARGB32_Premultiplied);
    lienzo.fill(Qt::black);
    // The flags leave out the window background, so black shows through wherever the element
    // paints nothing or only in part.
    elemento.render(&lienzo, QPoint(), QRegion(), QWidget::DrawChildren);
    return lienzo;
}

TEST(ImageElementTest, ACoveringElementKeepsTheProportionsAndCutsTheSides)
{
    struct Caso {
        bool cubriendo;
        QColor izquierda, derecha;
    };
    // The 200 by 100 picture goes into a square of 100. Squeezed, red fills x 0 to 24 and blue 75
    // to 99. Covering, only the source columns 50 to 149 remain, which are all green.
    for (const Caso caso : {Caso{false, Qt::red, Qt::blue}, Caso{true, Qt::green, Qt::green}}) {
        ImageElement elemento;
        elemento.resize(100, 100);
        elemento.setProperty("covering", caso.cubriendo);
        elemento.set_display_image(Franjas());
        const QImage lienzo = Pintado(elemento);
        EXPECT_EQ(lienzo.pixelColor(5, 50), caso.izquierda) << caso.cubriendo;
        EXPECT_EQ(lienzo.pixelColor(94, 50), caso.derecha) << caso.cubriendo;
    }
}

TEST(ImageElementTest, AFadeBlendsThePictureAndAColourChangeRetintsIt)
{
    ImageElement elemento;
    elemento.resize(100, 50);
    elemento.set_display_image(Franjas());
    EXPECT_EQ(Pintado(elemento).pixelColor(50, 25), QColor(Qt::green));
    QColor medio(Qt::white);
    medio.setAlphaF(0.5f);
    elemento.set_colour(medio);
    // Half of green's 255 over black is about 128.
    EXPECT_NEAR(Pintado(elemento).pixelColor(50, 25).green(), 128, 2);
    elemento.set_colour(QColor(Qt::black));
    EXPECT_EQ(Pintado(elemento).pixelColor(50, 25), QColor(Qt::black));
    // Black wipes out the picture, so getting green back shows that each tint starts from the
    // original pixels.
    elemento.set_colour(QColor(Qt::white));
    EXPECT_EQ(Pintado(elemento).pixelColor(50, 25), QColor(Qt::green));
}

} // namespace
