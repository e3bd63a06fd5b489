/*
 * Checks by widget geometry that the dialogue, a choice's option and the play menu fit windows of
 * 360x640 and 640x360. Each test builds its scenes, plays them, waits for the scene, resizes the
 * window and calls Paso twice before it measures. Rectangles are compared in the window's own
 * coordinates, which EnVentana gives, so that parts nested at different depths can be set against
 * each other. For the long dialogue, AreaDe finds the scroll area around the text and
 * GiraHastaElFinal brings it to its end first.
 */
#include "platform/screens/localization.h"
#include "player/reproduccion.h"
#include "tests/app/lectura.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The reading and its play menu in windows as narrow or as low as a phone's: what is written
// wraps, what does not fit scrolls into view, and the menu's buttons are all on screen.
class VentanaEstrechaTest : public Lectura {
protected:
    // A widget's own coordinates start at its top left corner, so mapTo shifts them to the
    // window's; it needs `parte` to lie inside `pantalla`.
    QRect EnVentana(const QWidget& parte) const
    {
        return QRect(parte.mapTo(pantalla.get(), QPoint(0, 0)), parte.size());
    }

    // Turns the wheel over `parte` as a reader would, a notch at a time, until the area that
    // holds it scrolls no further down.
    static void GiraHastaElFinal(QScrollArea& area)
    {
        QWidget& vista = *area.viewport();
        const QPoint punto = vista.rect().center();
        // With nothing to scroll the loop ends at once. The cap of 400 notches ends it when the
        // area does not answer the wheel, so the test fails on its checks instead of hanging.
        for (int muesca = 0;
             muesca < 400 && area.verticalScrollBar()->value() < area.verticalScrollBar()->maximum();
             ++muesca) {
            QWheelEvent rueda(punto, vista.mapToGlobal(punto), {}, QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // sendEvent returns after the event is handled, so the loop's condition reads the bar
            // as this notch left it.
            QApplication::sendEvent(&vista, &rueda);
        }
    }

    // Climbs from the parent, so the nearest enclosing area is returned, and null when none holds
    // the part.
    static QScrollArea* AreaDe(QWidget& parte)
    {
        for (QWidget* padre = parte.parentWidget(); padre; padre = padre->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(padre))
                return area;
        return nullptr;
    }
};

QString Largo(const QString& frase, int veces)
{
    QStringList partes;
    for (int vez = 0; vez < veces; ++vez)
        partes << frase;
    return partes.join(QLatin1Char(' '));
}

TEST_F(VentanaEstrechaTest, ALongDialogueWrapsAndItsLastLineScrollsIntoView)
{
    const QString dialogo =
        Largo(QStringLiteral("The tide came in over the grey stones of the harbour."), 40) +
        QStringLiteral(" The last line.");
    Escena* escena = Crea({.nombre = "Ana", .dialogo = dialogo});
    Reproduce(*escena);
    EsperaEscena();
    pantalla->resize(360, 640);
    Paso();
    Paso();
    auto* texto = Parte("narracion")->findChild<QLabel*>(QStringLiteral("dialogo"));
    ASSERT_NE(texto, nullptr);
    // right() is the last pixel inside, 359 for a width of 360 from zero, so a label that touches
    // the edge still passes.
    EXPECT_LE(EnVentana(*texto).right(), pantalla->rect().right()) << "the dialogue wraps within the window";
    QScrollArea* area = AreaDe(*texto);
    ASSERT_NE(area, nullptr) << "a dialogue longer than the window scrolls";
    GiraHastaElFinal(*area);
    Paso();
    const QRect vista(area->viewport()->mapTo(pantalla.get(), QPoint(0, 0)), area->viewport()->size());
    const QRect dialogoVisto = EnVentana(*texto);
    // Scrolling moves the label up under a fixed viewport, so its bottom edge gets this high only
    // once the end of the text is reached.
    EXPECT_LE(dialogoVisto.bottom(), vista.bottom()) << "the dialogue's last line is in view";
    EXPECT_TRUE(pantalla->rect().contains(vista));
    EXPECT_TRUE(pantalla->rect().contains(EnVentana(*Parte("opcionNarracion"))))
        << "the way on stays reachable";
}

TEST_F(VentanaEstrechaTest, ALongOptionLabelWrapsWithinTheWindow)
{
    const QString largo = Largo(QStringLiteral("Follow the lantern down the stairs"), 4);
    Escena* escena =
        Crea({.actividad = TipoActividad::eleccion, .dialogo = "Where now?", .etiquetas = {"Stay", largo}});
    Reproduce(*escena);
    EsperaEscena();
    pantalla->resize(360, 640);
    Paso();
    Paso();
    // Options count from zero: 0 is "Stay" and 1 the long label, which the text check below
    // confirms.
    QWidget& boton = *OpcionEleccion(1);
    auto* etiqueta = boton.findChild<QLabel*>(QStringLiteral("opcion"));
    ASSERT_NE(etiqueta, nullptr);
    EXPECT_EQ(etiqueta->text(), largo);
    const QRect ventana = pantalla->rect();
    EXPECT_TRUE(ventana.contains(EnVentana(boton)))
        << EnVentana(boton).width() << " wide at " << EnVentana(boton).x();
    EXPECT_TRUE(EnVentana(boton).contains(EnVentana(*etiqueta)));
    // heightForWidth is the height the wrapped text needs at the width the label really got;
    // anything lower would cut lines off.
    EXPECT_GE(etiqueta->height(), etiqueta->heightForWidth(etiqueta->width())) << "the label shows whole";
    EXPECT_GT(etiqueta->height(), 2 * etiqueta->fontMetrics().height()) << "on more lines than one";
}

TEST_F(VentanaEstrechaTest, EveryButtonOfThePlayMenuLiesWithinALowWindow)
{
    Escena* escena = Crea({.dialogo = "Hello", .etiquetas = {"On"}});
    escena->Conecta(0, Crea({}));
    Reproduce(*escena);
    Control().PoneEstado(NovelasVisuales::reproduciendo);
    EsperaEscena();
    // Translations differ in length, so each language is tried in both the low and the narrow
    // window.
    for (const QString& idioma : platform::Localization::instance().languages())
        for (const QSize tamano : {QSize(640, 360), QSize(360, 640)}) {
            ASSERT_TRUE(platform::Localization::instance().set_language(idioma));
            pantalla->resize(tamano);
            Jugador().MuestraMenu();
            Paso();
            Paso();
            const QWidget& menu = Jugador().Menu()->widget();
            ASSERT_TRUE(menu.isVisible());
            // findChildren goes through nested widgets too; hidden buttons are skipped because
            // they take no place on the screen.
            for (QPushButton* boton : menu.findChildren<QPushButton*>()) {
                if (!boton->isVisible())
                    continue;
                EXPECT_TRUE(pantalla->rect().contains(EnVentana(*boton)))
                    << idioma.toStdString() << ", " << tamano.width() << "x" << tamano.height() << ": "
                    << boton->objectName().toStdString() << " at " << EnVentana(*boton).y() << " to "
                    << EnVentana(*boton).bottom();
            }
            Jugador().OcultaMenu();
        }
}

} // namespace
