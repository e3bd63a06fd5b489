/*
 * Lays out small widget trees and asks Qt for the results: childAt tells which widget a tap would
 * reach, and geometry tells where Overlay put the layers. No event loop runs between a change and
 * its check, so both helpers have to react within the call that moves, hides, shows or resizes a
 * widget.
 */
#include "platform/widgets/overlay.h"
#include "platform/widgets/pass_through.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(PassThrough, TapsBetweenTheLayersControlsReachWhatLiesBeneath)
{
    QWidget window;
    window.resize(400, 300);
    auto* canvas = new QWidget(&window);
    auto* layer = new QWidget(&window);
    auto* menu = new QPushButton(QStringLiteral("menu"), layer);
    menu->setGeometry(10, 10, 80, 30);
    platform::Overlay::install(window);
    platform::PassThrough::install(*layer);
    window.show();
    EXPECT_EQ(layer->geometry(), window.rect());
    EXPECT_EQ(window.childAt(200, 200), canvas);
    EXPECT_EQ(window.childAt(20, 20), menu);

    // The shape follows the controls as they move, hide and show.
    menu->move(300, 200);
    EXPECT_EQ(window.childAt(20, 20), canvas);
    EXPECT_EQ(window.childAt(310, 210), menu);
    menu->hide();
    EXPECT_EQ(window.childAt(310, 210), canvas);
    menu->show();
    EXPECT_EQ(window.childAt(310, 210), menu);
}

TEST(Overlay, SideBandTakesTheRightInLandscapeAndTheBottomInPortraitWithItsNeighbourBeside)
{
    QWidget window;
    auto* start = new QWidget(&window);
    auto* side = new QWidget(&window);
    start->setProperty("beside", QStringLiteral("lado"));
    side->setObjectName(QStringLiteral("lado"));
    side->setProperty("anchor", QStringLiteral("side"));
    side->setProperty("extent", 0.25);
    platform::Overlay::install(window);
    window.resize(800, 400);
    window.show();
    // The extent is a share of the longer side here: 0.25 of 800 gives a band of 200, leaving 600
    // for the neighbour whose "beside" property holds the band's object name.
    EXPECT_EQ(side->geometry(), QRect(600, 0, 200, 400));
    EXPECT_EQ(start->geometry(), QRect(0, 0, 600, 400));
    window.resize(400, 800);
    EXPECT_EQ(side->geometry(), QRect(0, 600, 400, 200));
    EXPECT_EQ(start->geometry(), QRect(0, 0, 400, 600));
    side->hide();
    // A hidden band takes no room, so its neighbour gets the whole window back.
    EXPECT_EQ(start->geometry(), QRect(0, 0, 400, 800));
}

} // namespace
