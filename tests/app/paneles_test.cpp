/*
 * Drives the panels of the real main screen by pressing their controls and calling their methods,
 * then checks which widgets show. The tests cover information, publication, languages, help and
 * the first advertising request. Each one calls Carga first, since that loads the screen and runs
 * the frame in which the controller behind Control() starts. Presses act at once, while work done
 * per frame needs a Paso before it can be checked. The section lists and the language table are
 * read through small helpers, so one comparison shows both what is visible and what is not.
 */
#include "app/idioma.h"
#include "app/informacion.h"
#include "app/publicacion.h"
#include "app/traductor.h"
#include "editor/editornovela.h"
#include "platform/device/advertising.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "tests/app/pantalla.h"
#include "tests/support/printers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace platform;

namespace {

// Adds short ways to the information and publication panels and two helpers that list their open
// sections. Info, Publica and both lists go through the controller, so they may be used only after
// Carga.
class PanelesTest : public Pantalla {
protected:
    Informacion& Info() const { return *Control().informacion; }
    Publicacion& Publica() const { return *Control().publicacion; }
    // Returns the object names of the open sections in the fixed order of the list below, not in
    // the order they were opened. isHidden looks at the section's own state, so a section still
    // counts as open while the whole panel is closed.
    QStringList SeccionesPublicacion() const
    {
        QStringList visibles;
        for (QWidget* seccion : {Publica().inicio.data(), Publica().informacion.data(),
                                 Publica().aplicacion.data(), Publica().subida.data()})
            if (!seccion->isHidden())
                visibles << seccion->objectName();
        return visibles;
    }
    // Works as SeccionesPublicacion does, with guide sections listed before account sections. A
    // test that opens an account section first still has to expect the guide section at the front.
    QStringList SeccionesVisibles() const
    {
        QStringList visibles;
        for (QWidget* seccion :
             {Info().guia.data(), Info().directorio.data(), Info().condicionesDirectorio.data(),
              Info().adicionDirectorio.data(), Info().registroUsuario.data(), Info().ingresoUsuario.data(),
              Info().recuperacionUsuario.data(), Info().perfilUsuario.data()})
            if (!seccion->isHidden())
                visibles << seccion->objectName();
        return visibles;
    }
};

TEST_F(PanelesTest, InformationStartsOnTheGuideAndKeepsAnAccountSectionBesideTheGuideSections)
{
    Carga();
    EXPECT_EQ(SeccionesVisibles(), QStringList{"guia"});
    // The account section is opened before the directory, so the next check shows that changing
    // the guide section leaves the account section in place.
    Info().MuestraPerfilUsuario();
    Info().MuestraDirectorio();
    EXPECT_EQ(SeccionesVisibles(), (QStringList{"directorio", "perfilUsuario"}));
    Info().MuestraGuia();
    EXPECT_EQ(SeccionesVisibles(), (QStringList{"guia", "perfilUsuario"}));
    Pulsa(QStringLiteral("perfilCerrar"));
    EXPECT_EQ(SeccionesVisibles(), QStringList{"guia"});
}

TEST_F(PanelesTest, AccountControlsMoveFromOneAccountSectionToAnotherAndCloseBackToTheGuide)
{
    Carga();
    // Each press of the panel's own controls, and the one section it leaves on the panel.
    const std::pair<const char*, const char*> recorrido[] = {
        {"pasaCuenta", "perfilUsuario"},
        {"perfilIngreso", "ingresoUsuario"},
        {"ingresoRegistro", "registroUsuario"},
        {"registroIngreso", "ingresoUsuario"},
        {"ingresoRecuperacion", "recuperacionUsuario"},
        {"pasaCuenta", "perfilUsuario"},
        {"perfilCerrar", "guia"},
    };
    for (const auto& [boton, seccion] : recorrido) {
        // No frame runs between the presses, so each control must have changed the sections by the
        // time its click returns. Every step starts from the section the previous one left, so the
        // order of the table matters.
        Pulsa(QString::fromLatin1(boton));
        EXPECT_EQ(SeccionesVisibles(), QStringList{QString::fromLatin1(seccion)}) << "after " << boton;
    }
    // Closing the account beside a guide section leaves that section.
    Pulsa(QStringLiteral("pasaCuenta"));
    // The directory is opened while the account section is showing, so closing the account has a
    // guide section other than the guide itself to leave behind.
    Pulsa(QStringLiteral("pasaDirectorio"));
    Pulsa(QStringLiteral("perfilCerrar"));
    EXPECT_EQ(SeccionesVisibles(), QStringList{"directorio"});
}

TEST_F(PanelesTest, InformationPaintsTheEditorsInformationButtonWhenItOpensAndCloses)
{
    Carga();
    // The action menu is read when the editor first needs it; the light it shows is kept till then.
    Info().Cierra();
    Control().editor->PreparaHerramientas();
    ASSERT_NE(MenuAcciones(), nullptr) << "the screen has the action menu";
    const Opciones& opciones = *MenuAcciones();
    ASSERT_NE(opciones.informar, nullptr);
    Info().Cierra();
    // HexArgb writes the colour as #aarrggbb, so the style sheet has to spell it with its alpha in
    // the same form for the match to succeed.
    EXPECT_TRUE(
        opciones.informar->styleSheet().contains(opciones.colorOpcionDeseleccionada.name(QColor::HexArgb)));
    Info().Muestra();
    EXPECT_TRUE(
        opciones.informar->styleSheet().contains(opciones.colorOpcionSeleccionada.name(QColor::HexArgb)));
}

TEST_F(PanelesTest, ApplicationAcceptButtonFollowsTheEmailFieldWhileTheSectionIsShown)
{
    Carga();
    Publicacion& publicacion = Publica();
    publicacion.Inicia();
    publicacion.Muestra();
    EXPECT_EQ(SeccionesPublicacion(), QStringList{"inicio"});
    publicacion.MuestraAplicacion();
    EXPECT_EQ(SeccionesPublicacion(), QStringList{"aplicacion"});
    // The button is compared after a frame here and after each edit of the field, which gives the
    // panel its chance to follow the text.
    Paso();
    EXPECT_TRUE(publicacion.aceptarAplicacion->isHidden());
    publicacion.email->setText(QStringLiteral("ana@example.org"));
    Paso();
    // isVisible also requires every parent to be showing, so this checks the open panel and
    // section along with the button itself.
    EXPECT_TRUE(publicacion.aceptarAplicacion->isVisible());
    publicacion.email->clear();
    Paso();
    EXPECT_TRUE(publicacion.aceptarAplicacion->isHidden());
    // Away from the section the button keeps what it showed.
    publicacion.MuestraSubida();
    // This is the address that made the button appear above, so its staying hidden now comes from
    // the section being closed and not from the text.
    publicacion.email->setText(QStringLiteral("ana@example.org"));
    Paso();
    EXPECT_TRUE(publicacion.aceptarAplicacion->isHidden());
}

TEST_F(PanelesTest, PublicationPanelSectionsAreExclusiveAndTheFormIsKept)
{
    Carga();
    Publicacion& publicacion = Publica();
    publicacion.Muestra();
    publicacion.titulo->setText(QStringLiteral("La casa"));
    Pulsa(QStringLiteral("publicacionSiguiente"));
    EXPECT_TRUE(publicacion.informacion->isVisible());
    EXPECT_TRUE(publicacion.inicio->isHidden());
    publicacion.Cierra();
    // The title is typed before the panel is closed and started again, so the last check shows
    // that neither step clears the form, though the panel is back on its first section.
    publicacion.Inicia();
    publicacion.Muestra();
    EXPECT_TRUE(publicacion.inicio->isVisible());
    EXPECT_EQ(publicacion.titulo->text(), QStringLiteral("La casa"));
}

TEST_F(PanelesTest, PublicationPanelOpensFromTheNovelMenuOnItsFirstSectionAndCloses)
{
    Carga();
    Pulsa(QStringLiteral("botonEditar"));
    Pulsa(QStringLiteral("menuNovelaBoton"));
    // Leaves the panel on another section first. Without this, finding the first section open
    // after the menu press would prove nothing.
    Publica().MuestraSubida();
    Pulsa(QStringLiteral("menuPublicar"));
    EXPECT_TRUE(Publica().widget().isVisible());
    EXPECT_TRUE(Publica().inicio->isVisible());
    EXPECT_TRUE(Publica().subida->isHidden());
    Pulsa(QStringLiteral("cerrarPublicacion"));
    EXPECT_TRUE(Publica().widget().isHidden());
}

TEST_F(PanelesTest, CierraLeavesThePanelWhileAnUploadHoldsIt)
{
    Carga();
    Publicacion& publicacion = Publica();
    publicacion.Muestra();
    publicacion.MuestraSubida();
    // No upload runs here. The hidden accept button alone stands for one in progress, and the
    // close press that follows must then leave the panel open.
    publicacion.aceptarSubida->hide();
    Pulsa(QStringLiteral("cerrarPublicacion"));
    EXPECT_TRUE(publicacion.widget().isVisible());
    // The upload has succeeded: its accept control is back.
    publicacion.aceptarSubida->show();
    Pulsa(QStringLiteral("aceptarSubida"));
    EXPECT_TRUE(publicacion.widget().isHidden());
    // Opens the panel again after the upload and closes it from the first section, to show that
    // the hold does not outlast the upload.
    publicacion.Muestra();
    publicacion.MuestraInicio();
    publicacion.Cierra();
    EXPECT_TRUE(publicacion.widget().isHidden());
}

TEST_F(PanelesTest, LanguagePanelListsTheSheetsLanguagesAndChoosingOneSwitchesTheTexts)
{
    Carga();
    // The sheet is replaced before the panel is first opened, because the rows are built once and
    // would otherwise keep the languages of the earlier sheet. The header names the languages, and
    // the Language row gives the label each one shows for itself.
    ASSERT_TRUE(Localization::instance().read_sheet_text(
        QStringLiteral("Key\tEnglish\tSpanish\tThai\n"
                       "Language\tEnglish\tEspa\u00f1ol\t\u0e44\u0e17\u0e22\n"
                       "Play\tPlay a novel\tJugar una novela\t\u0e40\u0e25\u0e48\u0e19\n"),
        QStringLiteral("sheet")));
    Pulsa(QStringLiteral("botonIdioma"));
    Paso();
    Traductor& traductor = *Control().traductor;
    // Stops the test on a wrong count, since a row is taken by index further down. The rows follow
    // the sheet's columns: 0 is English, 1 is Spanish and 2 is Thai.
    ASSERT_EQ(traductor.Idiomas().size(), 3u);
    QStringList nombres;
    QStringList etiquetas;
    for (const auto& fila : traductor.Idiomas()) {
        nombres << fila->Lengua();
        etiquetas << fila->texto->text();
        EXPECT_TRUE(fila->widget().isVisible());
    }
    EXPECT_EQ(nombres, (QStringList{"English", "Spanish", "Thai"}));
    EXPECT_EQ(etiquetas, (QStringList{"English", "Espa\u00f1ol", "\u0e44\u0e17\u0e22"}));
    // The rows were all found visible just above, so this hidden widget is separate from them and
    // must not appear as an extra language.
    EXPECT_TRUE(traductor.idioma->widget().isHidden());

    // Presses the Spanish row. The language, the text of a button elsewhere on the screen and the
    // closing of the panel are all checked without a frame in between.
    qobject_cast<QAbstractButton*>(&traductor.Idiomas()[1]->widget())->click();
    EXPECT_EQ(Localization::instance().language(), QStringLiteral("Spanish"));
    EXPECT_EQ(Localization::instance().text(QStringLiteral("Play")), QStringLiteral("Jugar una novela"));
    EXPECT_EQ(Objeto<QAbstractButton>(QStringLiteral("botonReproducir"))->text(),
              QStringLiteral("Jugar una novela"));
    EXPECT_TRUE(traductor.widget().isHidden());

    // Rows are built once and kept.
    Pulsa(QStringLiteral("botonIdioma"));
    Paso();
    EXPECT_EQ(traductor.Idiomas().size(), 3u);
}

TEST_F(PanelesTest, LanguagePanelMarksTheCurrentLanguageAndClosesOnAPressOutsideItsCard)
{
    Carga();
    // Collects every checked row instead of the first, so two languages marked at once would fail
    // the comparison.
    auto marcados = [this] {
        QStringList idiomas;
        for (const auto& fila : Control().traductor->Idiomas())
            if (qobject_cast<QAbstractButton*>(&fila->widget())->isChecked())
                idiomas << fila->Lengua();
        return idiomas;
    };
    // A press as the window delivers it: to the widget under the point.
    auto presiona = [this](const QPoint& punto) {
        // childAt gives null where no child lies under the point, and the assertion then leaves
        // this lambda alone, not the test. The point is in screen coordinates and has to be mapped
        // into the widget that receives the click.
        QWidget* destino = pantalla->childAt(punto);
        ASSERT_NE(destino, nullptr);
        QTest::mouseClick(destino, Qt::LeftButton, {}, destino->mapFrom(pantalla.get(), punto));
    };
    Traductor& traductor = *Control().traductor;
    Pulsa(QStringLiteral("botonIdioma"));
    Paso();
    EXPECT_EQ(marcados(), QStringList{"English"});
    QWidget& tarjeta = *Objeto(QStringLiteral("traductorTarjeta"));
    // Inside the card, beside its title, the panel stays.
    presiona(Objeto(QStringLiteral("traductorTitulo"))->mapTo(pantalla.get(), QPoint(2, 2)));
    EXPECT_TRUE(traductor.widget().isVisible());
    // This point lies three pixels below the card's top edge, halfway across, so it tests the
    // card's margin and not its title.
    presiona(tarjeta.mapTo(pantalla.get(), QPoint(tarjeta.width() / 2, 3)));
    EXPECT_TRUE(traductor.widget().isVisible());
    // Eight pixels to the left of the card at half its height, this is the first press that falls
    // outside it.
    presiona(tarjeta.mapTo(pantalla.get(), QPoint(-8, tarjeta.height() / 2)));
    EXPECT_TRUE(traductor.widget().isHidden());

    // The language changes while the panel is closed, so the mark has to be brought up to date
    // when the panel opens again.
    Localization::instance().set_language(QStringLiteral("Spanish"));
    Pulsa(QStringLiteral("botonIdioma"));
    EXPECT_EQ(marcados(), QStringList{"Spanish"});
}

TEST_F(PanelesTest, RealSheetGivesEveryLanguageARowWithItsOwnName)
{
    Carga();
    Pulsa(QStringLiteral("botonIdioma"));
    Paso();
    QStringList etiquetas;
    for (const auto& fila : Control().traductor->Idiomas())
        etiquetas << fila->texto->text();
    // The sheet is not replaced in this test, so a language added to it or taken from it changes
    // this count.
    EXPECT_EQ(etiquetas.size(), 10);
    EXPECT_TRUE(etiquetas.contains(QStringLiteral("\u65e5\u672c\u8a9e")));
}

TEST_F(PanelesTest, HelpIndicatorsLightOneAfterAnotherEverySevenTenths)
{
    Carga();
    Novela& novela = *Control().novela;
    novela.widget().show();
    // Takes the help component from the panel's direct children, so a component nested deeper
    // would not be found.
    Ayuda& ayuda = *novela.PanelAyudaSalida()->findChild<Ayuda*>(QString(), Qt::FindDirectChildrenOnly);
    // The help reads its widgets when first needed; here they are lit by hand before it shows.
    ASSERT_TRUE(platform::DeferredContents::prepare(ayuda.widget()));
    const QList<QWidget*> indicadores = ayuda.widget()
                                            .findChild<QWidget*>(QStringLiteral("indicadores"))
                                            ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(indicadores.size(), 3);
    // All three are lit so that Muestra has to put out the second and third. The check after it
    // would otherwise pass on indicators that were dark from the start.
    for (QWidget* indicador : indicadores)
        indicador->show();
    auto encendido = [&] {
        QList<int> encendidos;
        for (qsizetype indice = 0; indice < indicadores.size(); ++indice)
            if (!indicadores[indice]->isHidden())
                encendidos << static_cast<int>(indice);
        return encendidos;
    };
    ayuda.Muestra();
    EXPECT_EQ(encendido(), QList<int>{0});
    QList<int> secuencia{0};
    // Seven steps of 0.1 seconds make one interval. The 28 steps give changes at 7, 14, 21 and 28,
    // which light 1, 2, 0 and 1, so the cycle is seen to wrap round.
    for (int paso = 1; paso <= 28; ++paso) {
        Paso(0.1);
        if (paso % 7 == 0) {
            // Records -1 if no indicator is lit, so the final comparison fails without reading
            // past the end of an empty list.
            secuencia << encendido().value(0, -1);
        } else if (paso % 7 == 6) {
            // Steps 6, 13, 20 and 27 come just before a change and must still show the last
            // recorded indicator.
            EXPECT_EQ(encendido(), QList<int>{secuencia.last()}) << "changed early at step " << paso;
        }
        EXPECT_EQ(encendido().size(), 1);
    }
    EXPECT_EQ(secuencia, (QList<int>{0, 1, 2, 0, 1}));

    // Hiding the panel ends its cycle.
    Pulsa(QStringLiteral("cerrarAyudaSalida"));
    Paso(0.1);
    EXPECT_EQ(ayuda.running_routines(), 0);
}

TEST_F(PanelesTest, AdvertisingStarterAsksForTheSplashOnItsFirstFrameOnly)
{
    // Taken before Carga, which already runs the first frame. With the two steps below, three
    // frames pass and the count must grow by one; using the difference leaves requests from before
    // out of it.
    const int antes = Advertising::splash_requests();
    Carga();
    Paso();
    Paso();
    EXPECT_EQ(Advertising::splash_requests(), antes + 1);
}

} // namespace
