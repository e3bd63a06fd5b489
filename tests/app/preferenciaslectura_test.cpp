/*
 * Drives the real main screen with key presses and clicks and checks the reading settings in the
 * places where they show: the settings object, the player's copy, the sound player's volume and
 * the window's state and title. The fixture loads the screen and closes the information panel; its
 * helpers then find widgets by object name. The preferences panel has no contents until it is
 * first shown, so a test opens it before touching a slider or box. Tests of storage change
 * something, tear the application down and load it again on the same data folder. Tests of reading
 * first open the editor, make scenes there and then play them.
 */
#include "app/informacion.h"
#include "app/paneleslaterales.h"
#include "app/preferencias.h"
#include "platform/screens/deferred_contents.h"
#include "player/panelpreferencias.h"
#include "player/reproduccion.h"
#include "tests/app/lectura.h"
#include "tests/support/archivos_prueba.h"
#include "tests/support/proceso_hijo.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

// The reader's comforts: the preferences panel and what it keeps across starts, full screen,
// the volume, the picture seen without the text, and the novel's title on the window.
class PreferenciasLecturaTest : public Lectura {
protected:
    void SetUp() override
    {
        // Calls Pantalla's set-up by name, so anything Lectura would add in its own does not run
        // here.
        Pantalla::SetUp();
        Carga();
        Control().Partes().paneles.CierraInformacion();
    }

    // The application started anew on the same data folder.
    void Reinicia()
    {
        // The screen goes first, then the loader and the engine, and Carga builds them anew.
        // Widgets and scenes found before this call are gone and must be looked up again. The
        // information panel is not closed here as it is in SetUp, so a test that goes on clicking
        // closes it itself.
        pantalla.reset();
        cargador.reset();
        platform::Engine::instance().reset();
        Carga();
    }

    QWidget& Panel() const { return *Objeto(QStringLiteral("preferencias")); }
    // Searches only below the preferences panel, and finds nothing until the panel has been opened
    // once in this start.
    template <typename T> T& Parte_(const char* nombre) const
    {
        auto* control = Panel().findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(control, nullptr) << nombre;
        return *control;
    }
    QSlider& Deslizador(const char* nombre) const { return Parte_<QSlider>(nombre); }
    QCheckBox& Casilla(const char* nombre) const { return Parte_<QCheckBox>(nombre); }
    void Clic(QWidget& widget, Qt::MouseButton boton = Qt::LeftButton) const
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(widget.isVisible()) << widget.objectName().toStdString();
        QTest::mouseClick(&widget, boton, {}, widget.rect().center());
    }
    // A check box is ticked where its box is drawn, as a reader ticks it.
    void Tilda(QCheckBox& marca) const
    {
        // Eight pixels in from the left edge, at half height. A click at the widget's centre could
        // fall beyond the label when the box is stretched wide, and would then tick nothing.
        QTest::mouseClick(&marca, Qt::LeftButton, {}, QPoint(8, marca.height() / 2));
    }

    const AjustesLectura& Ajustes() { return Control().Lectura().Ajustes(); }
    float Volumen() const { return Control().reproductorSonido->volume(); }
    bool PantallaCompleta() const { return pantalla->windowState().testFlag(Qt::WindowFullScreen); }

    // Scenes are made in the editor.
    void AbreEditor()
    {
        Control().Partes().edicion.EditaNovela();
        Paso();
    }
    // Reads from `escena` as a reader who opened the novel from the start screen, the exit
    // help closed.
    void LeeComoLector(Escena& escena)
    {
        Reproduce(escena);
        Control().PoneEstado(NovelasVisuales::reproduciendo);
        EsperaEscena();
        // Escape is sent only while the help shows, because during plain reading the same key
        // opens the play menu.
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            Teclea(Qt::Key_Escape);
    }
};

TEST_F(PreferenciasLecturaTest, ThePanelIsBuiltWhenFirstShownAndWhatItSetsIsKeptAcrossARestart)
{
    EXPECT_TRUE(platform::DeferredContents::waiting(Panel()))
        << "the first frame builds no preferences panel";
    Clic(*Objeto(QStringLiteral("botonPreferencias")));
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_EQ(Ajustes(), AjustesLectura{}) << "a first start reads the defaults";
    Tilda(Casilla("textoInmediato"));
    QTest::keyClick(&Deslizador("esperaAutomatica"), Qt::Key_End);
    QTest::keyClick(&Deslizador("volumen"), Qt::Key_Home);
    // Home puts the slider at 0 and each page step adds 10, so two of them give the 20 expected
    // below.
    QTest::keyClick(&Deslizador("volumen"), Qt::Key_PageUp);
    QTest::keyClick(&Deslizador("volumen"), Qt::Key_PageUp);
    Tilda(Casilla("silencio"));
    Teclea(Qt::Key_Escape);
    EXPECT_TRUE(Panel().isHidden()) << "Esc closes the panel";

    AjustesLectura esperados;
    // Immediate text has no field of its own: it is kept as zero letters per second, which is also
    // why the speed slider is disabled after the restart.
    esperados.letrasPorSegundo = 0;
    esperados.esperaAutomatica = 10000;
    esperados.volumen = 20;
    esperados.sonido = AjustesLectura::Sonido::silenciado;
    EXPECT_EQ(Ajustes(), esperados);
    EXPECT_EQ(Jugador().Ajustes(), esperados) << "the player reads them at once";

    Reinicia();
    EXPECT_EQ(Ajustes(), esperados);
    EXPECT_EQ(Jugador().Ajustes(), esperados);
    // Muting is kept apart from the volume: the player is silent while the stored volume, and the
    // slider checked below, stay at 20.
    EXPECT_EQ(Volumen(), 0.0F) << "muted from the start";
    Control().Partes().paneles.CierraInformacion();
    Clic(*Objeto(QStringLiteral("botonPreferencias")));
    EXPECT_TRUE(Casilla("textoInmediato").isChecked());
    EXPECT_FALSE(Deslizador("letrasPorSegundo").isEnabled());
    EXPECT_EQ(Deslizador("volumen").value(), 20);
    EXPECT_TRUE(Casilla("silencio").isChecked());
    Clic(Parte_<QPushButton>("cerrarPreferencias"));
    EXPECT_TRUE(Panel().isHidden());
}

TEST_F(PreferenciasLecturaTest, StoredSettingsOfTheWrongKindOrRangeReadAsTheDefaults)
{
    // Entries are judged one by one, not as a whole table: the text under "l", the -5 and the 900
    // give way to defaults, while the true under "c" still brings full screen.
    const Quelt::Tabla ajenos{{QStringLiteral("v"), 1},  {QStringLiteral("l"), QStringLiteral("fast")},
                              {QStringLiteral("e"), -5}, {QStringLiteral("s"), 900},
                              {QStringLiteral("m"), 1},  {QStringLiteral("c"), true}};
    // Another instance of the application, or another version of it, wrote them.
    Preferencias otra;
    [[maybe_unused]] const Preferencias::Hallazgo hallazgo = otra.Carga();
    ASSERT_TRUE(otra.Cambia([&](Quelt::Tabla& tabla) {
        tabla.Pon(QStringLiteral("p"), ajenos);
        return true;
    }));
    Reinicia();
    AjustesLectura esperados;
    esperados.ventana = AjustesLectura::Ventana::completa;
    EXPECT_EQ(Ajustes(), esperados);
    EXPECT_TRUE(PantallaCompleta());
}

TEST_F(PreferenciasLecturaTest, VolumeAndMuteReachTheSoundPlayer)
{
    Clic(*Objeto(QStringLiteral("botonPreferencias")));
    struct Caso {
        std::vector<Qt::Key> teclas;
        float volumen;
    };
    // Each case begins with Home or End, so it does not depend on the one before. The slider's 0
    // to 100 becomes 0 to 1: End and a page down give 90, hence 0.9; Home and one step right give
    // 5, hence 0.05. The last case must stay last, since the unmute check below expects its 0.05.
    const Caso casos[] = {
        {{Qt::Key_Home}, 0.0F},
        {{Qt::Key_End}, 1.0F},
        {{Qt::Key_End, Qt::Key_PageDown}, 0.9F},
        {{Qt::Key_Home, Qt::Key_Right}, 0.05F},
    };
    for (const Caso& caso : casos) {
        for (const Qt::Key tecla : caso.teclas)
            QTest::keyClick(&Deslizador("volumen"), tecla);
        EXPECT_FLOAT_EQ(Volumen(), caso.volumen);
    }
    Tilda(Casilla("silencio"));
    EXPECT_EQ(Volumen(), 0.0F);
    Tilda(Casilla("silencio"));
    EXPECT_FLOAT_EQ(Volumen(), 0.05F) << "unmuted, the volume is as it was";
}

TEST_F(PreferenciasLecturaTest, F11AndTheReadingsButtonToggleFullScreenAndItIsKept)
{
    ASSERT_FALSE(PantallaCompleta());
    Teclea(Qt::Key_F11);
    EXPECT_TRUE(PantallaCompleta());
    Clic(*Objeto(QStringLiteral("botonPreferencias")));
    EXPECT_TRUE(Casilla("pantallaCompleta").isChecked()) << "the panel shows what the key did";
    Teclea(Qt::Key_F11);
    EXPECT_FALSE(PantallaCompleta()) << "F11 works in the panel too";
    EXPECT_FALSE(Casilla("pantallaCompleta").isChecked());
    Tilda(Casilla("pantallaCompleta"));
    EXPECT_TRUE(PantallaCompleta());
    Teclea(Qt::Key_Escape);

    AbreEditor();
    LeeComoLector(*Crea({}));
    Clic(*Parte("pantallaCompletaLectura"));
    EXPECT_FALSE(PantallaCompleta());
    // Two clicks end in full screen, which is not how a first start opens, so finding it after the
    // restart shows that it was stored.
    Clic(*Parte("pantallaCompletaLectura"));
    EXPECT_TRUE(PantallaCompleta());
    Reinicia();
    EXPECT_TRUE(PantallaCompleta()) << "full screen is kept across a restart";
}

TEST_F(PreferenciasLecturaTest, HOrARightClickShowsThePictureAndTheNextPressOnlyBringsTheTextBack)
{
    AbreEditor();
    Escena* primera = Crea({.dialogo = "First"});
    Escena* segunda = Crea({.dialogo = "Second"});
    primera->Conecta(0, segunda);
    LeeComoLector(*primera);
    QWidget& texto = *Objeto(QStringLiteral("presentacion"));
    // Measured while the text is visible. The later click lands on this point with the button
    // hidden, where Clic would fail its visibility check.
    const QPoint seguir = Centro(*Parte("opcionNarracion"));

    Teclea(Qt::Key_H);
    EXPECT_TRUE(texto.isHidden());
    EXPECT_EQ(Jugador().Vista(), VistaImagen::Estado::imagen);
    Teclea(Qt::Key_Space);
    EXPECT_TRUE(texto.isVisible());
    EXPECT_EQ(Actual(), primera) << "the key that brings the text back does nothing else";

    Clic(*Parte("dialogo"), Qt::RightButton);
    EXPECT_TRUE(texto.isHidden());
    Clics(seguir, 1, 0);
    EXPECT_TRUE(texto.isVisible());
    EXPECT_EQ(Actual(), primera) << "nor does the click, where the way on lies";

    Teclea(Qt::Key_Escape);
    ASSERT_TRUE(Jugador().Menu()->widget().isVisible());
    // Neither H nor a right click may hide the text here; both are sent before the one check.
    Teclea(Qt::Key_H);
    Clic(Jugador().Menu()->widget(), Qt::RightButton);
    EXPECT_TRUE(texto.isVisible()) << "under the play menu the reading keeps its text";
    Teclea(Qt::Key_Escape);
    // The same key that only restored the text earlier now moves on to the second scene, because
    // the text was already showing.
    Teclea(Qt::Key_Space);
    EXPECT_EQ(Actual(), segunda);
}

TEST_F(PreferenciasLecturaTest, HTypedIntoAnAnswerIsALetter)
{
    AbreEditor();
    LeeComoLector(*Crea({.actividad = TipoActividad::pregunta, .variable = "v"}));
    auto* respuesta = Parte<QLineEdit>("respuestaPregunta");
    QTest::mouseClick(respuesta, Qt::LeftButton);
    QTest::keyClicks(respuesta, QStringLiteral("Hh"));
    EXPECT_EQ(respuesta->text(), QStringLiteral("Hh"));
    EXPECT_TRUE(Objeto(QStringLiteral("presentacion"))->isVisible());
}

TEST_F(PreferenciasLecturaTest, TheWindowIsTitledWithTheNovelWhileItIsReadOrEdited)
{
    const QString aplicacion = QStringLiteral("KOLMA");
    EXPECT_EQ(pantalla->windowTitle(), aplicacion);
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("The Sea"));
    EXPECT_EQ(pantalla->windowTitle(), aplicacion) << "the start screen names no novel";
    Clic(*Objeto(QStringLiteral("botonEditar")));
    Paso();
    // Set again because the title given on the start screen is not counted on once editing begins.
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("The Sea"));
    EXPECT_EQ(pantalla->windowTitle(), QStringLiteral("The Sea \u2014 KOLMA"));
    // A title of nothing but spaces counts as no title.
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("  "));
    EXPECT_EQ(pantalla->windowTitle(), aplicacion) << "an untitled novel leaves the application's name";
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Tide"));
    Control().PoneEstado(NovelasVisuales::reproduciendo);
    EXPECT_EQ(pantalla->windowTitle(), QStringLiteral("Tide \u2014 KOLMA"));
    Control().Inicia();
    EXPECT_EQ(pantalla->windowTitle(), aplicacion);
}

// A settings file that cannot grow: the change holds for the run, the panel says it was not
// kept, and the file stays as it was.
TEST_F(PreferenciasLecturaTest, AChangeThatCannotBeStoredIsSaidAndLosesNothingStored)
{
    // The file's present size becomes the child's limit, so it must already hold something for the
    // comparison at the end to mean anything.
    const QByteArray antes = BytesDe(Preferencias::Ruta());
    ASSERT_FALSE(antes.isEmpty());
    // The limit is put on a child process, and its exit code carries the result back: each failed
    // check returns a number of its own, and 0 means that all of them held.
    const int salida = CorreEnHijo({.bytesPorArchivo = antes.size()}, [&] {
        // Full screen switched before the panel was ever built is said as it opens.
        Teclea(Qt::Key_F11);
        Clic(*Objeto(QStringLiteral("botonPreferencias")));
        if (!Parte_<QLabel>("avisoAjustes").isVisible())
            return 9;
        // F11 had turned full screen on, so this click turns it off. The window must obey even
        // though the change cannot be stored.
        Tilda(Casilla("pantallaCompleta"));
        if (!Parte_<QLabel>("avisoAjustes").isVisible() || PantallaCompleta())
            return 8;
        Tilda(Casilla("silencio"));
        if (!Parte_<QLabel>("avisoAjustes").isVisible())
            return 11;
        if (Volumen() != 0.0F || Ajustes().sonido != AjustesLectura::Sonido::silenciado)
            return 12;
        return BytesDe(Preferencias::Ruta()) == antes ? 0 : 13;
    });
    EXPECT_EQ(salida, 0);
}

} // namespace
