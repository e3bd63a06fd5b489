/*
 * Checks the pixel store and the element that shows part of it. Writes to a Picture read back at
 * once through pixel, but an ImageElement keeps showing its earlier image until apply is called on
 * the picture it shares through a DisplayImage.
 */
#include "platform/resources/picture.h"
#include "platform/widgets/image_element.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using platform::Picture;

TEST(PictureTest, PixelsReadBackAsWrittenInsideThePictureOnly)
{
    Picture picture(4, 3);
    EXPECT_EQ(picture.pixel(1, 1), QColor(Qt::transparent));
    picture.set_pixel(1, 2, QColor(10, 20, 30, 40));
    EXPECT_EQ(picture.pixel(1, 2), QColor(10, 20, 30, 40));

    picture.set_pixel(4, 0, Qt::red);
    picture.set_pixel(-1, 0, Qt::red);
    EXPECT_EQ(picture.pixel(4, 0), QColor(Qt::transparent))
        << "outside the picture nothing is read or written";
}

TEST(ImageElementTest, ShowsTheRectangleOfItsDisplayImageTinted)
{
    auto picture = std::make_shared<Picture>(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture->set_pixel(x, y, x < 2 ? QColor(Qt::white) : QColor(200, 100, 50));
    picture->apply();
    auto display = std::make_shared<platform::DisplayImage>();
    display->picture = picture;
    // The rectangle starts at column 2, so the element's pixel (0, 0) is the picture's (2, 0), the
    // first one that is not white.
    display->rect = QRectF(2, 0, 2, 2);

    platform::ImageElement element;
    EXPECT_TRUE(element.rendered().isNull());
    element.set_display_image(display);
    EXPECT_EQ(element.rendered().size(), QSize(2, 2));
    EXPECT_EQ(element.rendered().pixelColor(0, 0), QColor(200, 100, 50));

    element.set_colour(QColor(128, 255, 0));
    const QColor tinted = element.rendered().pixelColor(1, 1);
    // The tint multiplies channel by channel: 200 * 128 / 255 is about 100.4, hence the tolerance
    // of 1, while 100 * 255 / 255 stays 100 and 50 * 0 gives 0.
    EXPECT_NEAR(tinted.red(), 100, 1);
    EXPECT_EQ(tinted.green(), 100);
    EXPECT_EQ(tinted.blue(), 0);
    EXPECT_EQ(tinted.alpha(), 255);

    picture->set_pixel(3, 1, Qt::black);
    EXPECT_NE(element.rendered().pixelColor(1, 1), QColor(Qt::black)) << "shown at the next apply";
    picture->apply();
    EXPECT_EQ(element.rendered().pixelColor(1, 1), QColor(Qt::black));
}
