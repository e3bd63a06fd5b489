/*
 * Checks where the flow layout puts its items by reading the buttons' rectangles after a layout
 * pass at a chosen width. The heights and size hints the layout reports are compared with the same
 * arithmetic.
 */
#include "platform/widgets/flow_layout.h"
#include "tests/support/printers.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using platform::FlowLayout;

namespace {

// Three buttons 100 px wide in a flow with 10 px gaps and no margins, held in a column
// that gives it the height it asks for its width.
class FlowLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* columna = new QVBoxLayout(&ventana);
        columna->setContentsMargins(0, 0, 0, 0);
        auto* fila = new QWidget(&ventana);
        flujo = new FlowLayout(fila);
        flujo->setContentsMargins(0, 0, 0, 0);
        flujo->setSpacing(10);
        for (int indice = 0; indice < 3; ++indice) {
            auto* boton = new QPushButton(fila);
            boton->setFixedSize(100, 30);
            botones.push_back(boton);
            flujo->addWidget(boton);
        }
        columna->addWidget(fila);
        columna->addStretch();
    }

    // Activates both layouts by hand, because Qt would otherwise place the items in a later event.
    // The rectangles are relative to the holder, not to the window.
    QList<QRect> Lugares(int ancho)
    {
        ventana.resize(ancho, 400);
        ventana.show();
        flujo->activate();
        ventana.layout()->activate();
        QList<QRect> lugares;
        for (const QPushButton* boton : botones)
            lugares << boton->geometry();
        return lugares;
    }

    QWidget ventana;
    FlowLayout* flujo = nullptr;
    std::vector<QPushButton*> botones;
};

TEST_F(FlowLayoutTest, OneRowWhenWideAndANewRowWhereTheNextItemWouldNotFit)
{
    // One row needs 3 * 100 + 2 * 10 = 320. At 250 two buttons fit in 210, and the third starts a
    // row at 30 + 10 = 40, for a height of 70.
    EXPECT_EQ(Lugares(400), (QList<QRect>{{0, 0, 100, 30}, {110, 0, 100, 30}, {220, 0, 100, 30}}));
    EXPECT_EQ(flujo->heightForWidth(400), 30);
    EXPECT_EQ(Lugares(250), (QList<QRect>{{0, 0, 100, 30}, {110, 0, 100, 30}, {0, 40, 100, 30}}));
    EXPECT_EQ(flujo->heightForWidth(250), 70);
    // The holder is as high as its rows: nothing below the first row is cut.
    EXPECT_EQ(botones.front()->parentWidget()->height(), 70);
    EXPECT_EQ(Lugares(100), (QList<QRect>{{0, 0, 100, 30}, {0, 40, 100, 30}, {0, 80, 100, 30}}));
    EXPECT_EQ(flujo->minimumSize(), QSize(100, 30));
    EXPECT_EQ(flujo->sizeHint(), QSize(320, 30));
}

TEST_F(FlowLayoutTest, CentredRowsShareTheirSpareWidthOnBothSides)
{
    flujo->set_centred(true);
    // The first row has 250 - 210 = 40 to spare, so it starts at 20. The last has 150 and starts
    // at 75.
    EXPECT_EQ(Lugares(250), (QList<QRect>{{20, 0, 100, 30}, {130, 0, 100, 30}, {75, 40, 100, 30}}));
}

TEST_F(FlowLayoutTest, HiddenItemsTakeNoPlace)
{
    botones[1]->hide();
    // The gap goes with the hidden button, so the third moves up to 110.
    EXPECT_EQ(Lugares(250).value(2), QRect(110, 0, 100, 30));
}

} // namespace
