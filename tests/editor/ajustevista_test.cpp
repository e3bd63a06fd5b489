// Far zooms of the editing canvas: the smallest zoom, links that scale with it, the cards that
// stand in for the nodes, and the key that fits every scene in the view.
#include "editor/ajustevista.h"
#include "editor/pinchzoom.h"
#include "editor/tarjetasescenas.h"
#include "tests/editor/editor_fixture.h"

#include <QPainter>

#include <cmath>

namespace {

class VistaTest : public EditorFixture {
protected:
    // The canvas as it shows now, connectors refreshed.
    QImage Pinta()
    {
        paso();
        QImage imagen(editor->Lienzo()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        imagen.fill(Qt::black);
        QPainter pintor(&imagen);
        editor->Lienzo()->paint_into(pintor);
        pintor.end();
        return imagen;
    }

    // Ctrl and the wheel turned away, one notch a frame.
    void AlejaConRueda(int muescas)
    {
        QWidget* destino = editor->Lienzo()->viewport();
        const QPointF punto(640, 360);
        for (int muesca = 0; muesca < muescas; ++muesca) {
            QWheelEvent rueda(punto, destino->mapToGlobal(punto), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(destino, &rueda);
            paso();
        }
    }

    // Whether every node lies wholly in the view.
    bool TodasALaVista() const
    {
        const QRectF vista = editor->Lienzo()->shown_scene_rect();
        for (int indice = 1; indice <= editor->CuentaEscenas(); ++indice)
            if (!vista.contains(editor->EscenaEn(indice)->Nodo()->sceneBoundingRect()))
                return false;
        return true;
    }

    // How many pixels of `color` the node's rectangle shows on the screen.
    int PixelesDe(const QImage& imagen, const Escena& escena, const QColor& color) const
    {
        const platform::Canvas& lienzo = *editor->Lienzo();
        const QRect enPantalla = lienzo.mapFromScene(escena.Nodo()->sceneBoundingRect()).boundingRect();
        int cuenta = 0;
        for (int y = enPantalla.top(); y <= enPantalla.bottom(); ++y)
            for (int x = enPantalla.left(); x <= enPantalla.right(); ++x)
                if (imagen.rect().contains(x, y) && imagen.pixelColor(x, y).rgb() == color.rgb())
                    ++cuenta;
        return cuenta;
    }
};

TEST_F(VistaTest, TheSmallestZoomShowsTwoThousandScenesWhole)
{
    // Fifty columns by forty rows about the screen's centre: 15,000 by 8,000 pixels at the
    // natural size.
    for (int indice = 0; indice < 2000; ++indice)
        editor->Modelo().CreaEscena(
            QPointF(640 - 7350 + (indice % 50) * 300, 360 - 3900 + (indice / 50) * 200));
    ASSERT_EQ(editor->CuentaEscenas(), 2000);
    AlejaConRueda(12);
    EXPECT_LT(editor->Lienzo()->scale_factor(), PinchZoom::escalaMinima);
    EXPECT_TRUE(TodasALaVista());
    // And no further: the floor is where they fit.
    const double piso = editor->Lienzo()->scale_factor();
    AlejaConRueda(2);
    EXPECT_DOUBLE_EQ(editor->Lienzo()->scale_factor(), piso);
}

// The thickness a horizontal link shows across the screen column `x`: how much of the link's
// colour the column holds over the canvas's own background, summed down it.
double Grosor(const QImage& imagen, int x, int desde, int hasta, const QColor& color, const QColor& fondo)
{
    const auto distancia = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const double lleno = distancia(color, fondo);
    double grosor = 0;
    for (int y = desde; y <= hasta; ++y)
        grosor += distancia(imagen.pixelColor(x, y), fondo) / lleno;
    return grosor;
}

TEST_F(VistaTest, ALinkThinsWithTheZoomDownToOnePixel)
{
    Escena* a = CreaEn({440, 360});
    Escena* b = CreaEn({840, 360});
    a->Conecta(0, b);
    const QColor color = editor->MaterialSalida(0)->color;
    const QColor fondo = editor->Lienzo()->backgroundBrush().color();
    const auto grosorA = [&](double escala) {
        editor->Lienzo()->set_scale_factor(escala);
        const QImage imagen = Pinta();
        const QPointF salida = CentroDeAncla(*editor, *a, QStringLiteral("salida0"));
        const QPointF entrada = CentroDeAncla(*editor, *b, QStringLiteral("entrada0"));
        const int x = int((salida.x() + entrada.x()) / 2);
        return Grosor(imagen, x, int(salida.y()) - 20, int(salida.y()) + 20, color, fondo);
    };
    const double natural = grosorA(1);
    ASSERT_GT(natural, 3);
    EXPECT_NEAR(grosorA(0.25) / natural, 0.25, 0.03);
    // A link never thins out of sight.
    EXPECT_NEAR(grosorA(0.05), 1, 0.2);
}

TEST_F(VistaTest, FarOutEveryNodeIsACardInItsActivitysColourAndStillTakesTaps)
{
    Escena* eleccion = CreaEn({540, 360});
    Escena* pregunta = CreaEn({840, 360});
    eleccion->PoneActividad(TipoActividad::eleccion);
    pregunta->PoneActividad(TipoActividad::pregunta);
    editor->EditaEscena(pregunta);
    const QColor colorEleccion = TarjetasEscenas::ColorActividad(TipoActividad::eleccion);
    const QColor colorPregunta = TarjetasEscenas::ColorActividad(TipoActividad::pregunta);
    // The thumbnail's plain panel is one of the parts a card leaves out.
    const QColor miniatura(213, 219, 227);

    const QImage cerca = Pinta();
    EXPECT_EQ(PixelesDe(cerca, *eleccion, colorEleccion), 0);
    EXPECT_GT(PixelesDe(cerca, *eleccion, miniatura), 0);

    TarjetasEscenas tarjetas(*editor);
    editor->Lienzo()->set_scale_factor(tarjetas.Umbral() * 0.9);
    const QImage lejos = Pinta();
    EXPECT_EQ(editor->DibujoNodos(), EditorNovela::Dibujo::tarjetas);
    EXPECT_GT(PixelesDe(lejos, *eleccion, colorEleccion), 20);
    EXPECT_GT(PixelesDe(lejos, *pregunta, colorPregunta), 20);
    EXPECT_EQ(PixelesDe(lejos, *eleccion, miniatura), 0);
    // The edited node's widgets wait out of sight.
    ASSERT_NE(pregunta->Edicion(), nullptr);
    EXPECT_FALSE(pregunta->Edicion()->isVisible());

    // A tap on a card is a tap on its scene.
    const QPoint centro = editor->Lienzo()->mapFromScene(eleccion->Nodo()->sceneBoundingRect().center());
    QTest::mouseClick(editor->Lienzo()->viewport(), Qt::LeftButton, Qt::NoModifier, centro);
    paso();
    EXPECT_EQ(editor->EscenaActual(), eleccion);

    editor->Lienzo()->set_scale_factor(1);
    paso();
    EXPECT_EQ(editor->DibujoNodos(), EditorNovela::Dibujo::nodos);
    ASSERT_NE(eleccion->Edicion(), nullptr);
    EXPECT_TRUE(eleccion->Edicion()->isVisible());
}

TEST_F(VistaTest, CtrlZeroFitsEveryScene)
{
    // Far apart, off the screen: the fit zooms out and pans to show them all.
    Escena* a = CreaEn({-2000, -900});
    CreaEn({3000, 1500});
    CreaEn({500, 2600});
    ASSERT_FALSE(TodasALaVista());
    QTest::keyClick(editor->Lienzo()->viewport(), Qt::Key_0, Qt::ControlModifier);
    paso();
    EXPECT_TRUE(TodasALaVista());
    // The graph fills the part of the view no menu covers but for the margin along its longer side.
    const QRectF contorno = AjusteVista::Contorno(*editor->Lienzo());
    const double escala = editor->Lienzo()->scale_factor();
    const QRectF area = editor->AreaLibre();
    ASSERT_LT(area.height(), editor->Lienzo()->viewport()->height()) << "the menus cover part of the view";
    const QSizeF libre = area.size() - QSizeF(2, 2) * PinchZoom::margenAjuste;
    EXPECT_NEAR(
        std::max(contorno.width() * escala / libre.width(), contorno.height() * escala / libre.height()), 1,
        1e-6);
    // The connectors follow at once.
    EXPECT_FALSE(editor->RefrescoPendiente());

    // A small graph keeps its natural size, centred in that part.
    editor->QuitaEscena(editor->EscenaEn(3));
    editor->QuitaEscena(editor->EscenaEn(2));
    paso();
    QTest::keyClick(editor->Lienzo()->viewport(), Qt::Key_0, Qt::ControlModifier);
    paso();
    EXPECT_DOUBLE_EQ(editor->Lienzo()->scale_factor(), AjusteVista::escalaMaxima);
    EXPECT_NEAR(a->Posicion().x(), area.center().x(), 1);
    EXPECT_NEAR(a->Posicion().y(), area.center().y(), 1);
}

} // namespace
