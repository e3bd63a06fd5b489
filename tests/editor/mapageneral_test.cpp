// The overview map of the real screen, used through real pointer events: when it shows, what a
// press and a drag on it do to the view, and what its picture shows.
#include "editor/ajustevista.h"
#include "editor/mapageneral.h"
#include "editor/tarjetasescenas.h"
#include "platform/screens/localization.h"
#include "tests/editor/editor_fixture.h"

#include <QImage>

#include <cmath>

namespace {

class MapaTest : public EditorFixture {
protected:
    // A grid of `columnas` by `filas` scenes, 300 by 200 pixels apart, about the screen's centre.
    void HazRejilla(int columnas, int filas)
    {
        for (int fila = 0; fila < filas; ++fila)
            for (int columna = 0; columna < columnas; ++columna)
                editor->Modelo().CreaEscena(
                    QPointF(640 - columnas * 150 + columna * 300, 360 - filas * 100 + fila * 200));
        paso();
    }

    // A pointer event at a point of the panel, sent to the widget a window would give it to:
    // the topmost one under the point.
    void Envia(QEvent::Type tipo, QPoint enPanel, Qt::MouseButtons botones)
    {
        QWidget* destino = montaje->panel->childAt(enPanel);
        ASSERT_NE(destino, nullptr);
        const QPointF local = destino->mapFrom(montaje->panel.get(), QPointF(enPanel));
        const Qt::MouseButton boton = tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent evento(tipo, local, destino->mapToGlobal(local), boton, botones, Qt::NoModifier);
        QApplication::sendEvent(destino, &evento);
    }

    // A point of the map, counted from its top left, in the panel.
    QPoint EnPanel(const MapaGeneral& mapa, QPoint enMapa) const
    {
        return mapa.mapTo(montaje->panel.get(), enMapa);
    }

    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers teclas = Qt::ControlModifier)
    {
        QTest::keyClick(montaje->panel.get(), tecla, teclas);
        paso();
    }

    QPointF CentroVista() const { return editor->Lienzo()->shown_scene_rect().center(); }

    bool ALaVista(int indice) const
    {
        return editor->Lienzo()->shown_scene_rect().intersects(
            editor->EscenaEn(indice)->Nodo()->sceneBoundingRect());
    }

    static int PixelesDe(const QImage& imagen, const QColor& color)
    {
        int cuenta = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                cuenta += imagen.pixelColor(x, y).rgb() == color.rgb();
        return cuenta;
    }
};

TEST_F(MapaTest, ShowsOnlyWhileTheViewLeavesSomeOfTheGraphOut)
{
    // Two scenes side by side fit: no map is made at all.
    CreaEn({440, 360});
    CreaEn({840, 360});
    paso();
    EXPECT_EQ(editor->Mapa(), nullptr);

    // A row of scenes far off to the right outgrows the view.
    for (int lejana = 0; lejana < 8; ++lejana)
        CreaEn({2000.0 + lejana * 300, 360});
    paso();
    MapaGeneral* mapa = editor->Mapa();
    ASSERT_NE(mapa, nullptr);
    EXPECT_TRUE(mapa->isVisible());
    // In the canvas's lower right corner, the topmost widget there, and named for a screen reader.
    const QRect lienzo = editor->Lienzo()->geometry();
    const QPoint esquina = EnPanel(*mapa, mapa->rect().bottomRight());
    EXPECT_EQ(esquina, lienzo.bottomRight() - QPoint(MapaGeneral::margen, MapaGeneral::margen));
    EXPECT_EQ(montaje->panel->childAt(EnPanel(*mapa, mapa->rect().center())), mapa);
    EXPECT_EQ(mapa->toolTip(), platform::Localization::instance().text(QStringLiteral("OverviewMapHint")));
    EXPECT_EQ(mapa->accessibleName(), mapa->toolTip());

    // Removing the far scenes leaves what the view holds: hidden.
    for (int indice = 3; indice <= editor->CuentaEscenas(); ++indice)
        editor->AlternaSeleccion(*editor->EscenaEn(indice));
    Tecla(Qt::Key_Delete, Qt::NoModifier);
    ASSERT_EQ(editor->CuentaEscenas(), 2);
    EXPECT_FALSE(mapa->isVisible());

    // Back again, and then every scene zoomed into the view.
    Tecla(Qt::Key_Z);
    ASSERT_EQ(editor->CuentaEscenas(), 10);
    EXPECT_TRUE(mapa->isVisible());
    Tecla(Qt::Key_0);
    EXPECT_FALSE(mapa->isVisible());
    EXPECT_EQ(editor->Mapa(), mapa);
}

TEST_F(MapaTest, ANodeDrawnLargerWhileEditedLeavesNoMapBehindWhenLetGo)
{
    // A second scene whose node ends just inside the view's right edge.
    Escena* centro = CreaEn({640, 360});
    const QRectF vista = editor->Lienzo()->shown_scene_rect();
    Escena* borde = CreaEn({640 + vista.right() - 30 - centro->Nodo()->sceneBoundingRect().right(), 360});
    paso();
    ASSERT_TRUE(vista.contains(borde->Nodo()->sceneBoundingRect()));
    EXPECT_EQ(editor->Mapa(), nullptr);

    // Edited, it is drawn larger, past the edge, while its title is typed.
    QWidget* lienzo = editor->Lienzo()->viewport();
    QTest::mouseClick(lienzo, Qt::LeftButton, Qt::NoModifier,
                      editor->Lienzo()->mapFromScene(borde->Nodo()->sceneBoundingRect().center()));
    paso();
    ASSERT_EQ(editor->EscenaActual(), borde);
    QTest::keyClicks(borde->CampoEditado(CambioEdicion::Campo::titulo)->editor(), QStringLiteral("Faro"));
    paso();
    ASSERT_NE(editor->Mapa(), nullptr);
    EXPECT_TRUE(editor->Mapa()->isVisible());

    // Let go, it fits again.
    QTest::mouseClick(lienzo, Qt::LeftButton, Qt::NoModifier, QPoint(200, 650));
    paso();
    ASSERT_EQ(editor->EscenaActual(), nullptr);
    EXPECT_FALSE(editor->Mapa()->isVisible());
}

TEST_F(MapaTest, APressAndADragOnTheMapBringThatPointToTheMiddleOfTheView)
{
    // Twenty by twenty scenes span about three widths for two heights, as the map does: its
    // corners are the graph's corners.
    HazRejilla(20, 20);
    MapaGeneral* mapa = editor->Mapa();
    ASSERT_NE(mapa, nullptr);
    ASSERT_TRUE(mapa->isVisible());
    const QRectF contorno = AjusteVista::Contorno(*editor->Lienzo());
    const QPointF panAntes = editor->Lienzo()->pan();
    const double tolerancia = contorno.width() * 0.03;
    const auto cerca = [&](QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); };

    const int borde = MapaGeneral::relleno + 1;
    const QPoint abajoDerecha = EnPanel(*mapa, QPoint(mapa->width() - borde, mapa->height() - borde));
    Envia(QEvent::MouseButtonPress, abajoDerecha, Qt::LeftButton);
    paso();
    EXPECT_LT(cerca(CentroVista(), contorno.bottomRight()), tolerancia);
    EXPECT_LT(cerca(CentroVista(), mapa->AEscena(mapa->mapFrom(montaje->panel.get(), abajoDerecha))), 1);
    EXPECT_TRUE(ALaVista(400));
    EXPECT_FALSE(ALaVista(1));

    // The drag goes on moving the view, to the upper left.
    const QPoint arribaIzquierda = EnPanel(*mapa, QPoint(borde, borde));
    Envia(QEvent::MouseMove, (abajoDerecha + arribaIzquierda) / 2, Qt::LeftButton);
    Envia(QEvent::MouseMove, arribaIzquierda, Qt::LeftButton);
    paso();
    EXPECT_LT(cerca(CentroVista(), contorno.topLeft()), tolerancia);
    EXPECT_TRUE(ALaVista(1));
    EXPECT_FALSE(ALaVista(400));
    Envia(QEvent::MouseButtonRelease, arribaIzquierda, Qt::NoButton);
    paso();

    // The whole gesture is one step to undo, as a pan drag is.
    Tecla(Qt::Key_Z);
    EXPECT_EQ(editor->Lienzo()->pan(), panAntes);
}

TEST_F(MapaTest, ThePictureShowsEveryActivityAndIsMadeOnceForEachChangeNotForEachPan)
{
    HazRejilla(20, 20);
    MapaGeneral* mapa = editor->Mapa();
    ASSERT_NE(mapa, nullptr);
    const QColor narracion = TarjetasEscenas::ColorActividad(TipoActividad::narracion);
    const QColor eleccion = TarjetasEscenas::ColorActividad(TipoActividad::eleccion);
    const QImage antes = mapa->grab().toImage();
    EXPECT_GT(PixelesDe(antes, narracion), 100);
    EXPECT_EQ(PixelesDe(antes, eleccion), 0);
    const quint64 hechas = mapa->VecesHecha();

    // The plain wheel pans: the outline moves, the picture of the scenes stays.
    QWidget* vista = editor->Lienzo()->viewport();
    for (int muesca = 0; muesca < 3; ++muesca) {
        const QPointF punto(640, 360);
        QWheelEvent rueda(punto, vista->mapToGlobal(punto), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vista, &rueda);
        paso();
    }
    EXPECT_NE(mapa->grab().toImage(), antes);
    EXPECT_EQ(mapa->VecesHecha(), hechas);

    // Ten scenes become choices at once: one new picture shows them.
    for (int indice = 1; indice <= 10; ++indice)
        editor->EscenaEn(indice)->PoneActividad(TipoActividad::eleccion);
    paso();
    EXPECT_GT(PixelesDe(mapa->grab().toImage(), eleccion), 10);
    EXPECT_EQ(mapa->VecesHecha(), hechas + 1);
}

} // namespace
