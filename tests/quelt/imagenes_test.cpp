/*
 * Checks nearest-pixel scaling between pictures, and the making of a sprite from a whole picture.
 * For scaling, the source is painted so that each pixel's colour states its own position; a target
 * pixel thus tells which source pixel it came from, and a table lists the expected ones. Separate
 * tests cover a large shrink, empty pictures and a null picture.
 */
#include "quelt/imagenes.h"

#include <gtest/gtest.h>

#include <vector>

using platform::Picture;
using Quelt::Imagenes;

namespace {

// `columns` needs `width` entries and `rows` needs `height` entries: the test indexes them without
// a bounds check.
struct ScaleCase {
    const char* name;
    int source_width;
    int source_height;
    int width;
    int height;
    // The source column of each target column and the source row of each target row.
    std::vector<int> columns;
    std::vector<int> rows;
};

class EscalaTest : public testing::TestWithParam<ScaleCase> {};

// Ratios are singles; products round to the nearest integer, halves to the even one,
// and stay inside the source.
const ScaleCase scale_cases[] = {
    {"same_size", 3, 2, 3, 2, {0, 1, 2}, {0, 1}},
    {"half_rounds_to_even", 5, 3, 2, 2, {0, 2}, {0, 2}},
    {"three_and_a_half_rounds_up_to_four", 7, 7, 2, 2, {0, 4}, {0, 4}},
    {"quarter_steps", 5, 1, 4, 1, {0, 1, 2, 4}, {0}},
    {"enlarging_clamps_to_the_last", 2, 2, 5, 4, {0, 0, 1, 1, 1}, {0, 0, 1, 1}},
    {"single_pixel_fills_everything", 1, 1, 4, 3, {0, 0, 0, 0}, {0, 0, 0}},
    {"three_to_four", 3, 3, 4, 1, {0, 1, 2, 2}, {0}},
};

// Every source pixel has a colour of its own.
Picture numbered(int width, int height)
{
    // The position is stored in the red and green channels, so neither side may exceed 256 pixels.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.set_pixel(x, y, QColor(x, y, 7));
    picture.apply();
    return picture;
}

} // namespace

// A target index times source size over target size gives the source index. From 5 to 2 the ratio
// is 2.5, so column 1 falls on 2.5 and takes the even 2; from 7 to 2 it falls on 3.5 and takes 4.
// From 2 to 5 the last column gives 4 x 0.4 = 1.6, which rounds to 2 and is held at 1.
TEST_P(EscalaTest, EachTargetPixelTakesTheNearestSourcePixel)
{
    const ScaleCase& scale = GetParam();
    const Picture source = numbered(scale.source_width, scale.source_height);
    Picture target(scale.width, scale.height);
    // Read before the call, so the check does not depend on the number a new picture starts with.
    const int revision = target.revision();

    Imagenes::Escala(source, target);

    EXPECT_EQ(target.revision(), revision + 1) << "applied once, at the end";
    for (int y = 0; y < scale.height; ++y)
        for (int x = 0; x < scale.width; ++x)
            EXPECT_EQ(target.visible().pixelColor(x, y),
                      QColor(scale.columns[size_t(x)], scale.rows[size_t(y)], 7))
                << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, EscalaTest, testing::ValuesIn(scale_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EscalaEdgeTest, LargeShrinkKeepsTransparencyAndEmptyPicturesAreLeftAlone)
{
    Picture source(2048, 2048);
    // 2048 / 64 = 32, so target column 63 reads source column 63 x 32 = 2016. The alpha of 40 must
    // come through as well.
    source.set_pixel(2016, 0, QColor(10, 20, 30, 40));
    Picture target(64, 64);
    Imagenes::Escala(source, target);
    EXPECT_EQ(target.visible().pixelColor(63, 0), QColor(10, 20, 30, 40));

    Picture empty(0, 0);
    // An empty source has no pixel to give and an empty target none to fill; the pixel scaled
    // earlier must survive both calls.
    Imagenes::Escala(empty, target);
    Imagenes::Escala(source, empty);
    EXPECT_EQ(target.visible().pixelColor(63, 0), QColor(10, 20, 30, 40));
}

TEST(CreaSpriteTest, WholePictureCentredAtOneHundredPixelsPerUnit)
{
    EXPECT_EQ(Imagenes::CreaSprite(nullptr), nullptr);
    auto picture = std::make_shared<Picture>(30, 20);
    auto sprite = Imagenes::CreaSprite(picture);
    ASSERT_NE(sprite, nullptr);
    // The sprite shares the picture it was given instead of holding a copy.
    EXPECT_EQ(sprite->picture, picture);
    EXPECT_EQ(sprite->rect, QRectF(0, 0, 30, 20));
    // The pivot is a fraction of the rectangle, not a pixel position: 0.5 and 0.5 mean the centre.
    EXPECT_EQ(sprite->pivot, QPointF(0.5, 0.5));
    EXPECT_EQ(sprite->pixels_per_unit, 100);
}
