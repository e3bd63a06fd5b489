/*
 * Loads the main screen, opens panels through its buttons or their own methods, and sends Esc to
 * see which one closes. One press closes at most one panel, the topmost, and a panel that refuses
 * to close still uses up the press. The outcome depends on stacking order and on what was opened
 * before, so the order of calls in each test matters.
 */
#include "app/informacion.h"
#include "app/inicio.h"
#include "app/paneleslaterales.h"
#include "app/publicacion.h"
#include "app/traductor.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "tests/app/pantalla.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class CierresTest : public Pantalla {
protected:
    // Esc as the keyboard gives it: to the widget with the focus, or to the window.
    void PulsaEsc(QWidget* destino = nullptr)
    {
        QWidget* foco = QApplication::focusWidget();
        // A focused widget outside the loaded window is passed over, so the key still lands in
        // this screen.
        QTest::keyClick(destino                                ? destino
                        : foco && pantalla->isAncestorOf(foco) ? foco
                                                               : pantalla.get(),
                        Qt::Key_Escape);
    }
    // These return the bare widgets. Inside the class the accessor names hide the global types,
    // hence the leading :: where the type is meant.
    QWidget& Informacion() const { return Control().informacion->widget(); }
    QWidget& Publicacion() const { return Control().publicacion->widget(); }
    QWidget& Traductor() const { return Control().traductor->widget(); }
};

TEST_F(CierresTest, EscClosesTheTopmostPanelOnScreenOneAtATime)
{
    Carga();
    Pulsa(QStringLiteral("botonIdioma"));
    ASSERT_TRUE(Informacion().isVisible());
    ASSERT_TRUE(Traductor().isVisible());
    PulsaEsc();
    EXPECT_TRUE(Traductor().isHidden());
    EXPECT_TRUE(Informacion().isVisible());
    PulsaEsc();
    EXPECT_TRUE(Informacion().isHidden());
    // Nothing is left to close: the start screen stays.
    PulsaEsc();
    EXPECT_TRUE(Control().inicio->widget().isVisible());
}

TEST_F(CierresTest, EscFromAFieldRunsThePublicationPanelsOwnCloseWhichHoldsDuringAnUpload)
{
    Carga();
    Pulsa(QStringLiteral("botonEditar"));
    Pulsa(QStringLiteral("menuNovelaBoton"));
    Pulsa(QStringLiteral("menuPublicar"));
    ASSERT_TRUE(Publicacion().isVisible());
    ASSERT_TRUE(Informacion().isVisible()) << "the editor opens with the information panel";
    ::Publicacion& publicacion = *Control().publicacion;
    // No upload is started: showing the upload view and hiding its accept button by hand is enough
    // to make the panel hold.
    publicacion.MuestraSubida();
    publicacion.aceptarSubida->hide();
    PulsaEsc(publicacion.email);
    EXPECT_TRUE(Publicacion().isVisible()) << "an upload holds the panel";
    EXPECT_TRUE(Informacion().isVisible()) << "Esc reaches no panel below the one that holds";
    publicacion.MuestraInformacion();
    PulsaEsc(publicacion.titulo);
    EXPECT_TRUE(Publicacion().isHidden());
    EXPECT_TRUE(Informacion().isVisible());
}

TEST_F(CierresTest, EscClosesThePlayersExitHelpForTheRun)
{
    Carga();
    // Otherwise this panel could take the single press meant for the exit help.
    Control().Partes().paneles.CierraInformacion();
    Novela& novela = *Control().novela;
    novela.widget().show();
    novela.MuestraAyudaSalida();
    PulsaEsc();
    EXPECT_TRUE(novela.PanelAyudaSalida()->isHidden());
    EXPECT_TRUE(novela.AyudaSalidaCerrada());
}

TEST_F(CierresTest, APanelRaisedAboveAnotherIsClosedFirst)
{
    Carga();
    Pulsa(QStringLiteral("botonIdioma"));
    // Reverses the order of the first test, where the language panel closes before this one.
    Informacion().raise();
    PulsaEsc();
    EXPECT_TRUE(Informacion().isHidden());
    EXPECT_TRUE(Traductor().isVisible());
}

} // namespace
