/*
 * Walks the running program through its panels and measures the labels, buttons and fields on
 * show. The list recorrido holds the steps; after each one the test lets the program run with Paso
 * and asks Recortes for what is cut, which relies on Visible for the place on screen and on
 * Contenido for the room inside a widget. The steps share one program and many begin by closing
 * what an earlier one opened, so their order matters and a new step has to leave the state that
 * the next one expects.
 */
#include "app/copiadejada.h"
#include "app/informacion.h"
#include "app/inicio.h"
#include "app/listacopiasdejadas.h"
#include "app/paneleslaterales.h"
#include "app/publicacion.h"
#include "app/revisionedicion.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/screens/localization.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "player/reproduccion.h"
#include "tests/app/pantalla.h"
#include "tests/support/printers.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <functional>

namespace {

// Every panel of the main screen, in a window the size of a phone, in every language of
// the sheet: a text that does not wrap must fit the widget that shows it, and the
// widget must lie within the window and the panels that hold it.
struct Tamano {
    const char* nombre;
    QSize ventana;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Tamano; without it a failure would show the parameter as raw bytes.
void PrintTo(const Tamano& tamano, std::ostream* salida)
{
    *salida << tamano.nombre;
}

// Runs once per window size; the steps of recorrido receive it as their first argument to press
// buttons by name.
class AjusteTest : public Pantalla, public testing::WithParamInterface<Tamano> {
protected:
    // The room a widget gives its text, in its own coordinates.
    static QRect Contenido(const QWidget& widget)
    {
        if (const auto* boton = qobject_cast<const QPushButton*>(&widget)) {
            // The option is filled by hand because QPushButton::initStyleOption is protected.
            // initFrom copies the rectangle, font and state that any widget has, but not the text.
            // The style then answers with the area left inside the button's borders.
            QStyleOptionButton opcion;
            opcion.initFrom(boton);
            opcion.text = boton->text();
            return boton->style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, boton);
        }
        // Only labels get here besides buttons: Recortes skips a widget with an empty text before
        // it asks for the contents, and a line edit is given an empty text there.
        const auto& etiqueta = static_cast<const QLabel&>(widget);
        // QLabel uses a negative indent to mean that it works one out itself, so that counts as 0
        // here. The indent is taken from the left side only: margin 4 and indent 10 take 14 pixels
        // on the left and 4 on each other side.
        const int margen = etiqueta.margin() + std::max(etiqueta.indent(), 0);
        return etiqueta.contentsRect().adjusted(margen, etiqueta.margin(), -etiqueta.margin(),
                                                -etiqueta.margin());
    }

    // What of the widget shows in the window, cut to every panel that holds it (a
    // scrolled panel may hold it above or below what it shows, never beside).
    QRect Visible(const QWidget& widget) const
    {
        // Everything is compared in the coordinates of the screen widget, since each parent has an
        // origin of its own.
        const QRect lugar(widget.mapTo(pantalla.get(), QPoint(0, 0)), widget.size());
        QRect visible = lugar;
        for (const QWidget* padre = widget.parentWidget(); padre; padre = padre->parentWidget()) {
            QRect borde(padre->mapTo(pantalla.get(), QPoint(0, 0)), padre->size());
            // Inside a scrolled area the border takes the widget's own top and height, so only the
            // sides can cut it. In a window 360 wide, a widget at x 300 that is 100 wide still
            // shows just 60 pixels of its width.
            if (DentroDeDesplazamiento(widget))
                borde = QRect(borde.x(), lugar.y(), borde.width(), lugar.height());
            visible &= borde;
        }
        return visible;
    }

    // A widget in a scrolled area may lie beyond the window: it scrolls into view.
    static bool DentroDeDesplazamiento(const QWidget& widget)
    {
        for (const QWidget* padre = widget.parentWidget(); padre; padre = padre->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(padre))
                return true;
        return false;
    }

    // What of the window's visible texts is cut, in words for a failure.
    QStringList Recortes() const
    {
        QStringList recortes;
        // The search goes through the whole widget tree. Since isVisible is false for a widget
        // with a hidden ancestor, closed panels drop out without being listed.
        for (QWidget* widget : pantalla->findChildren<QWidget*>()) {
            auto* etiqueta = qobject_cast<QLabel*>(widget);
            auto* boton = qobject_cast<QPushButton*>(widget);
            auto* campo = qobject_cast<QLineEdit*>(widget);
            if ((!etiqueta && !boton && !campo) || !widget->isVisible())
                continue;
            // A line edit gets an empty text, so it is checked for its place on screen and not for
            // what is typed in it.
            const QString texto = etiqueta ? etiqueta->text() : boton ? boton->text() : QString();
            const QString nombre =
                widget->objectName() + QStringLiteral(" \"") + texto + QStringLiteral("\"");
            // The visible part always lies within the widget, so equal sizes mean that nothing is
            // cut.
            if (const QRect visible = Visible(*widget); visible.size() != widget->size())
                recortes << nombre + QStringLiteral(" shows %1x%2 of %3x%4")
                                         .arg(visible.width())
                                         .arg(visible.height())
                                         .arg(widget->width())
                                         .arg(widget->height());
            // A field, or a button without a text of its own (a language row) that holds
            // labels seen apart, needs only to be whole on screen.
            if (texto.isEmpty())
                continue;
            // A wrapping label breaks its lines to the width it has, so its height is what can run
            // short: the height its text needs at the present width is compared with the one it
            // got. The single-line checks below would report every text that properly takes two
            // lines.
            if (etiqueta && etiqueta->wordWrap()) {
                const int alto = etiqueta->heightForWidth(etiqueta->width());
                if (alto > etiqueta->height())
                    recortes
                        << nombre +
                               QStringLiteral(" needs %1 px high, has %2").arg(alto).arg(etiqueta->height());
                continue;
            }
            // One line of the font must fit in height and, below, the whole text in width. A
            // widget can fail both and then gives two entries.
            if (const int alto = widget->fontMetrics().height(); alto > Contenido(*widget).height())
                recortes << nombre + QStringLiteral(" needs %1 px high, has %2")
                                         .arg(alto)
                                         .arg(Contenido(*widget).height());
            const int ancho = widget->fontMetrics().horizontalAdvance(texto);
            if (ancho > Contenido(*widget).width())
                recortes
                    << nombre +
                           QStringLiteral(" needs %1 px, has %2").arg(ancho).arg(Contenido(*widget).width());
        }
        return recortes;
    }

public:
    // Public because the steps of recorrido are lambdas outside the class.
    void Presiona(const char* boton) { Pulsa(QString::fromLatin1(boton)); }

protected:
    void CargaDeTamano()
    {
        Carga();
        // The resize comes before the first step, so every panel is opened at the size under test.
        pantalla->resize(GetParam().ventana);
        Paso();
    }
};

// The panels one after another, each as a person reaches it.
const std::vector<std::pair<const char*, std::function<void(AjusteTest&, NovelasVisuales&)>>> recorrido{
    {"start screen",
     [](AjusteTest&, NovelasVisuales& control) { control.Partes().paneles.CierraInformacion(); }},
    {"start screen offering a recovery copy",
     [](AjusteTest&, NovelasVisuales& control) {
         std::vector<CopiaDejada> copias(1);
         // A fixed date with two digits in day, month, hour and minute keeps the text equally long
         // in every run.
         copias.front().registro = {QString(),
                                    QStringLiteral("A title long enough to need a line of its own"),
                                    QDateTime(QDate(2027, 12, 31), QTime(23, 59))};
         control.inicio->copiasDejadas->Muestra(copias);
     }},
    {"guide",
     [](AjusteTest&, NovelasVisuales& control) {
         // An empty list takes back the copy offered by the step before, so that it does not stay
         // for the later panels.
         control.inicio->copiasDejadas->Muestra({});
         control.Partes().paneles.MuestraInformacion();
     }},
    {"directory", [](AjusteTest&, NovelasVisuales& control) { control.Partes().paneles.PasaDirectorio(); }},
    {"terms",
     [](AjusteTest&, NovelasVisuales& control) { control.Partes().paneles.PasaCondicionesDirectorio(); }},
    {"adding",
     [](AjusteTest&, NovelasVisuales& control) { control.Partes().paneles.PasaAdicionDirectorio(); }},
    // The account sections through their own controls.
    {"profile", [](AjusteTest& prueba, NovelasVisuales&) { prueba.Presiona("pasaCuenta"); }},
    {"sign in", [](AjusteTest& prueba, NovelasVisuales&) { prueba.Presiona("perfilIngreso"); }},
    {"register", [](AjusteTest& prueba, NovelasVisuales&) { prueba.Presiona("ingresoRegistro"); }},
    {"sign in again", [](AjusteTest& prueba, NovelasVisuales&) { prueba.Presiona("registroIngreso"); }},
    {"recovery", [](AjusteTest& prueba, NovelasVisuales&) { prueba.Presiona("ingresoRecuperacion"); }},
    {"languages",
     [](AjusteTest&, NovelasVisuales& control) {
         control.Partes().paneles.CierraInformacion();
         control.Partes().paneles.Traduce();
     }},
    {"editor",
     [](AjusteTest&, NovelasVisuales& control) {
         control.Partes().paneles.CierraTraductor();
         control.Partes().edicion.EditaNovela();
     }},
    {"novel menu",
     [](AjusteTest&, NovelasVisuales& control) { control.Partes().edicion.MuestraMenuNovela(); }},
    {"check without findings", [](AjusteTest& prueba, NovelasVisuales&) { prueba.Presiona("menuRevisar"); }},
    // Two scenes, the one with a long title unreachable.
    {"check with findings",
     [](AjusteTest&, NovelasVisuales& control) {
         // The earlier check is closed before the novel changes, and RevisaNovela then runs again
         // on the two new scenes.
         control.Partes().revisiones.CierraRevision();
         control.editor->CreaEscena();
         control.editor->CreaEscena()->PoneTitulo(
             QStringLiteral("A title long enough to need more than one line on a phone"));
         control.Partes().revisiones.RevisaNovela();
     }},
    {"publication",
     [](AjusteTest&, NovelasVisuales& control) {
         control.Partes().revisiones.CierraRevision();
         // Drops the two scenes made for the check, so the publication steps start from a cleared
         // editor.
         control.editor->Limpia();
         control.Partes().publicador.PublicaNovela();
     }},
    {"publication form",
     [](AjusteTest&, NovelasVisuales& control) { control.publicacion->MuestraInformacion(); }},
    {"publication e-mail",
     [](AjusteTest&, NovelasVisuales& control) { control.publicacion->MuestraAplicacion(); }},
    {"upload", [](AjusteTest&, NovelasVisuales& control) { control.publicacion->MuestraSubida(); }},
    {"file panel",
     [](AjusteTest&, NovelasVisuales& control) {
         control.publicacion->widget().hide();
         control.Partes().publicador.SubeNovela();
     }},
    {"browse dialog", [](AjusteTest&, NovelasVisuales& control) { control.archivo->EligeArchivo(); }},
    {"conversion",
     [](AjusteTest&, NovelasVisuales& control) {
         // Two calls, as the two steps before this one opened the file panel and then the browse
         // dialog.
         control.archivo->CierraArchivo();
         control.archivo->CierraArchivo();
         control.conversion->show();
     }},
    {"unsaved changes",
     [](AjusteTest&, NovelasVisuales& control) {
         control.conversion->hide();
         control.descarte->show();
     }},
    {"play menu",
     [](AjusteTest&, NovelasVisuales& control) {
         control.descarte->hide();
         control.novela->widget().show();
         control.novela->MuestraMenu();
     }},
    {"exit help",
     [](AjusteTest&, NovelasVisuales& control) {
         control.novela->OcultaMenu();
         control.novela->PanelAyudaSalida()->show();
     }},
    {"preferences",
     [](AjusteTest&, NovelasVisuales& control) {
         // The last step leaves the preferences open; the walk in the next language starts from
         // there, after Inicia.
         control.novela->PanelAyudaSalida()->hide();
         control.Lectura().MuestraPreferencias();
     }},
};

// One run goes through 27 steps in each of 10 languages, so it measures 270 screens for a window
// size.
TEST_P(AjusteTest, EveryPanelShowsItsTextsWholeInEveryLanguage)
{
    CargaDeTamano();
    const QStringList idiomas = platform::Localization::instance().languages();
    // An assertion, so that a sheet with missing languages stops the test instead of passing with
    // fewer. Adding a language means changing this number.
    ASSERT_EQ(idiomas.size(), 10);
    for (const QString& idioma : idiomas) {
        ASSERT_TRUE(platform::Localization::instance().set_language(idioma));
        // Called after the language is set and before the first step, once per language.
        Control().Inicia();
        for (const auto& [panel, muestra] : recorrido) {
            muestra(*this, Control());
            Paso();
            const QStringList recortes = Recortes();
            // An expectation and not an assertion: the walk goes on after a failure, so one run
            // reports the cut texts of every panel and language. The step's label from recorrido
            // tells which panel it was.
            EXPECT_TRUE(recortes.isEmpty()) << idioma.toStdString() << ", " << panel << ":\n  "
                                            << recortes.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ventanas, AjusteTest,
                         testing::Values(Tamano{"Phone", {360, 640}}, Tamano{"PhoneWide", {480, 854}},
                                         Tamano{"PhoneLandscape", {640, 360}},
                                         Tamano{"Desktop", {1280, 720}}),
                         [](const testing::TestParamInfo<Tamano>& info) {
                             // Becomes the last part of the test's name, as in
                             // Ventanas/AjusteTest.EveryPanelShowsItsTextsWholeInEveryLanguage/Phone.
                             // GoogleTest accepts only letters, digits and underscores there and
                             // needs each name to be unique, hence PhoneWide without a space.
                             return std::string(info.param.nombre);
                         });

} // namespace
