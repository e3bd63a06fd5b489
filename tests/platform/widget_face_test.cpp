#include "platform/widgets/widget_face.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A label and a button of a node, kept hidden in a window as the nodes that are not edited are,
// painted from their faces, look as the widgets themselves render.
QImage Pintado(QWidget& parte, bool conCara)
{
    QImage imagen(parte.size(), QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    if (conCara)
        EXPECT_TRUE(platform::paint_face(parte, pintor));
    else
        parte.render(&pintor, QPoint(), QRegion(), QWidget::DrawChildren);
    return imagen;
}

TEST(WidgetFace, PaintsAHiddenLabelAndButtonAsTheyRender)
{
    QWidget ventana;
    QWidget guarda(&ventana);
    guarda.hide();
    auto* estrella = new QLabel(QStringLiteral("\u2605"), &guarda);
    estrella->setAlignment(Qt::AlignCenter);
    estrella->setGeometry(184, 8, 22, 22);
    auto* boton = new QPushButton(QStringLiteral("\u2691"), &guarda);
    boton->setGeometry(74, 124, 26, 20);
    for (QWidget* parte : {static_cast<QWidget*>(estrella), static_cast<QWidget*>(boton)})
        EXPECT_EQ(Pintado(*parte, true), Pintado(*parte, false)) << parte->metaObject()->className();
}

TEST(WidgetFace, LeavesOtherWidgetsAndRichLabelsToTheirOwnRender)
{
    QImage imagen(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter pintor(&imagen);
    QWidget otro;
    QLabel rica(QStringLiteral("<b>bold</b>"));
    EXPECT_FALSE(platform::paint_face(otro, pintor));
    EXPECT_FALSE(platform::paint_face(rica, pintor));
}

} // namespace
