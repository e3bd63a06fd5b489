/*
 * Drives the panel that edits one scene's activity through the widgets an author would use, then
 * compares the panel and the scene's stored values. The fixture makes one scene and hands it to
 * the editor. The tests then open the panel from the scene's node, find controls by object name,
 * and press or type into them. What is typed stays in the panel until it is accepted, so most
 * tests follow one path: open, change, accept or close, then read the scene or open again. Frames
 * are stepped where layout, sound or loading has to catch up.
 */
#include "player/actividad.h"
#include "tests/app/lectura.h"
#include "tests/support/printers.h"

#include <QCheckBox>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <map>
#include <string>

using platform::SoundPlayer;

namespace {

// The shared start is one scene with a single labelled exit, "go", and four unlabelled ones.
// Nothing is open yet, so a test calls Abre before it reads or presses what the panel shows.
class ActividadTest : public Lectura {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the scene and the editor used below come from it.
        Lectura::SetUp();
        escena = Crea({.etiquetas = {"go", "", "", "", ""}, .ciclando = true});
        // A new node wakes in the next frame, before the author edits it.
        Paso();
        // Makes this scene the one the editor acts on before any test asks for its panel.
        Control().editor->AccionaEscena(escena);
    }

    // Looks the panel object up afresh at each call, among the direct children of the editor's
    // activity panel. The lookup goes by type with an empty name, which in Qt matches whatever the
    // name is.
    Actividad& Panel() const
    {
        return *Control().editor->PanelActividad()->findChild<Actividad*>(QString(),
                                                                          Qt::FindDirectChildrenOnly);
    }

    // A control of the panel, found by its name on the screen.
    template <typename T = QWidget> T& Parte(const QString& nombre) const
    {
        // The search starts at the panel's own widget, so a control of the same name elsewhere in
        // the window is not picked up. T must fit the real class, or the lookup finds nothing.
        T* parte = Panel().widget().findChild<T*>(nombre);
        EXPECT_NE(parte, nullptr) << nombre.toStdString();
        return *parte;
    }
    QLineEdit& Etiqueta(int salida) const
    {
        // Exits count from 0, so Etiqueta(4) is the field "etiqueta4", the fifth exit's.
        return Parte<QLineEdit>(QStringLiteral("etiqueta%1").arg(salida));
    }

    // Opens the panel from the node's activity button.
    void Abre() const
    {
        // The pointer is tested before the visibility, so a node without the button fails here
        // rather than crashing.
        ASSERT_TRUE(escena->BotonActividad() && escena->BotonActividad()->isVisible());
        escena->BotonActividad()->click();
        ASSERT_TRUE(Panel().widget().isVisible());
    }

    // Replaces a field's text by key events, as typing does, instead of setting it in code. The
    // old text is selected and deleted first, so an empty `texto` leaves the field empty.
    static void Escribe(QLineEdit* campo, const QString& texto)
    {
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, texto);
    }

    // A real click on a control of the panel, then the frame in which the panel lays itself out.
    void Clic(const char* nombre)
    {
        // With no position given, the click lands on the middle of the control, and it goes
        // through Qt's mouse handling, focus included.
        QTest::mouseClick(&Parte(QString::fromLatin1(nombre)), Qt::LeftButton);
        Paso();
    }

    // Where a control of the panel lies in the window.
    QRect EnVentana(const char* nombre) const
    {
        // The corner is mapped through every parent up to the window, so a move of the card or a
        // page shows as well as a move of the control itself.
        QWidget& parte = Parte(QString::fromLatin1(nombre));
        return QRect(parte.mapTo(pantalla.get(), QPoint()), parte.size());
    }

    // The captions in exit order, one for each exit, so comparing the list checks their count and
    // their order too.
    QStringList Rotulos() const
    {
        QStringList rotulos;
        for (int salida = 0; salida < Actividad::cuentaSalidas; ++salida)
            rotulos << Parte<QLabel>(QStringLiteral("accion%1").arg(salida)).text();
        return rotulos;
    }

    // Made anew in SetUp for each test, so changes to the scene do not carry over to the next one.
    Escena* escena = nullptr;
};

TEST_F(ActividadTest, TheConfigurationPageCaptionsTheExitsTheTypeUses)
{
    struct Caso {
        const char* boton;
        QStringList rotulos;
        bool pregunta, seleccion;
    };
    // The en dash, the caption expected on an exit the chosen type does not use.
    const QString raya(QChar(0x2013));
    const Caso casos[] = {
        {"elegirPregunta", {"Answer", raya, raya, raya, raya}, true, false},
        {"elegirEleccion", {"Option 1", "Option 2", "Option 3", "Option 4", "Option 5"}, false, true},
        {"elegirNarracion", {"Continue", raya, raya, raya, raya}, false, false},
        // A puzzle ends the reading: it uses no exit, not even the first one's caption.
        {"elegirRompecabezas", {raya, raya, raya, raya, raya}, false, false},
    };
    Abre();
    // The page is turned once, before the loop: the checks below then also show that choosing a
    // type does not turn it back.
    Pulsa(QStringLiteral("pasaConfiguracion"));
    for (const Caso& caso : casos) {
        Pulsa(QString::fromLatin1(caso.boton));
        EXPECT_TRUE(Parte("paginaConfiguracion").isVisible()) << caso.boton;
        EXPECT_TRUE(Parte("marcaConfiguracion").isVisible());
        EXPECT_TRUE(Parte("paginaActividad").isHidden());
        EXPECT_TRUE(Parte("marcaActividad").isHidden());
        EXPECT_EQ(Rotulos(), caso.rotulos) << caso.boton;
        EXPECT_TRUE(Parte("configuracionAcciones").isVisible());
        EXPECT_TRUE(Parte("configuracionSonido").isVisible());
        // The two special sections follow the type: a question shows the first and hides the
        // second, a choice does the reverse, and narration and a puzzle show neither.
        EXPECT_EQ(Parte("configuracionPregunta").isVisible(), caso.pregunta) << caso.boton;
        EXPECT_EQ(Parte("configuracionSeleccion").isVisible(), caso.seleccion) << caso.boton;
    }
}

TEST_F(ActividadTest, TheActivityPageLightsTheMarkerOfTheChosenType)
{
    struct Caso {
        const char* boton;
        bool narracion, eleccion, pregunta, rompecabezas;
    };
    // The scene starts as narration, so that type comes last: its marker has to go out in the
    // first case and light again in the fourth.
    const Caso casos[] = {{"elegirEleccion", false, true, false, false},
                          {"elegirPregunta", false, false, true, false},
                          {"elegirRompecabezas", false, false, false, true},
                          {"elegirNarracion", true, false, false, false}};
    Abre();
    Pulsa(QStringLiteral("pasaActividad"));
    for (const Caso& caso : casos) {
        Pulsa(QString::fromLatin1(caso.boton));
        EXPECT_TRUE(Parte("paginaActividad").isVisible());
        EXPECT_TRUE(Parte("paginaConfiguracion").isHidden());
        EXPECT_EQ(Parte("marcadorNarracion").isVisible(), caso.narracion) << caso.boton;
        EXPECT_EQ(Parte("marcadorEleccion").isVisible(), caso.eleccion) << caso.boton;
        EXPECT_EQ(Parte("marcadorPregunta").isVisible(), caso.pregunta) << caso.boton;
        EXPECT_EQ(Parte("marcadorRompecabezas").isVisible(), caso.rompecabezas) << caso.boton;
    }
}

TEST_F(ActividadTest, ThePanelAndItsTabsHoldStillFromPageToPageAndTypeToType)
{
    Abre();
    // One frame settles the layout before the positions are taken as the measure for all later
    // ones.
    Paso();
    const char* partes[] = {"actividadTarjeta", "pasaActividad", "pasaConfiguracion"};
    std::map<std::string, QRect> primeras;
    for (const char* parte : partes)
        primeras[parte] = EnVentana(parte);
    // The two tabs side by side on one line, whichever is marked.
    EXPECT_EQ(primeras["pasaActividad"].top(), primeras["pasaConfiguracion"].top());
    EXPECT_EQ(primeras["pasaActividad"].height(), primeras["pasaConfiguracion"].height());
    // Goes through both pages under all four types, starting from narration and coming back to it,
    // so a change of height or width in either page would show.
    const char* clics[] = {"pasaConfiguracion", "pasaActividad", "elegirPregunta",
                           "pasaConfiguracion", "pasaActividad", "elegirEleccion",
                           "pasaConfiguracion", "pasaActividad", "elegirRompecabezas",
                           "pasaConfiguracion", "pasaActividad", "elegirNarracion"};
    for (const char* clic : clics) {
        Clic(clic);
        for (const char* parte : partes)
            EXPECT_EQ(EnVentana(parte), primeras[parte]) << parte << " after " << clic;
    }
}

TEST_F(ActividadTest, ATabReachedWithTheKeyboardLooksAsWhenClicked)
{
    struct Caso {
        const char* pestanna;
        const char* vecina;
        Qt::KeyboardModifiers teclas;
    };
    // The tabs lie in the order activity, configuration. The first is therefore reached backwards
    // from its neighbour with Shift+Tab, the second forwards with plain Tab.
    const Caso casos[] = {{"pasaActividad", "pasaConfiguracion", Qt::ShiftModifier},
                          {"pasaConfiguracion", "pasaActividad", Qt::NoModifier}};
    Abre();
    for (const Caso& caso : casos) {
        QWidget& pestanna = Parte(QString::fromLatin1(caso.pestanna));
        Clic(caso.pestanna);
        ASSERT_TRUE(pestanna.hasFocus()) << caso.pestanna;
        // The reference picture is taken while the tab has the focus from a click. The neighbour
        // is clicked next to take the focus away, so the Tab key has to bring it back.
        const QImage clicada = pestanna.grab().toImage();
        Clic(caso.vecina);
        QTest::keyClick(&Parte(QString::fromLatin1(caso.vecina)), Qt::Key_Tab, caso.teclas);
        Paso();
        ASSERT_TRUE(pestanna.hasFocus()) << caso.pestanna;
        // Its border says it has the focus; nothing more is drawn inside it.
        EXPECT_TRUE(pestanna.grab().toImage() == clicada) << caso.pestanna;
    }
}

TEST_F(ActividadTest, AcceptCopiesThePanelIntoTheSceneAndCloseLeavesTheSceneAsItWas)
{
    escena->PoneSonido(QStringLiteral("/old.wav"));
    // Closing comes first: its pass must leave the starting values untouched, and the accepting
    // pass then begins from those same values. In the other order the scene would already hold the
    // new ones.
    for (const char* fin : {"cerrarActividad", "aceptarActividad"}) {
        Abre();
        Actividad& panel = Panel();
        // In the second pass this also shows that the label typed before closing was dropped,
        // since the panel is filled from the scene again.
        EXPECT_EQ(Etiqueta(0).text(), QStringLiteral("go"));
        EXPECT_EQ(Parte<platform::ImageElement>("salida3").colour(), ColorSalida(3));
        Pulsa(QStringLiteral("pasaConfiguracion"));
        Pulsa(QStringLiteral("elegirPregunta"));
        // The spaces matter: a label is stored as typed, " Say it ", while the variable's name is
        // trimmed, so "  nombre " becomes "nombre".
        Escribe(&Etiqueta(0), QStringLiteral(" Say it "));
        Escribe(&Etiqueta(4), QStringLiteral("unused"));
        Escribe(&Parte<QLineEdit>("variablePregunta"), QStringLiteral("  nombre "));
        // Both clicks flip a setting: the shuffle starts off and ends on, the sound's loop starts
        // on and ends off.
        Parte<QAbstractButton>("aleatorizandoSeleccion").click();
        Parte<QAbstractButton>("repitiendoSonido").click();
        // What the file panel would write into the panel's own holder.
        panel.RutaSonido()->texto = QStringLiteral("/new.wav");
        Pulsa(QString::fromLatin1(fin));
        EXPECT_TRUE(panel.widget().isHidden());
        if (QByteArray(fin) == "cerrarActividad") {
            EXPECT_EQ(escena->Valores().actividad, TipoActividad::narracion);
            EXPECT_EQ(escena->Valores().etiquetas[0], QStringLiteral("go"));
            // An unset variable and an empty one both count as no variable here.
            EXPECT_TRUE(escena->Valores().variablePregunta.value_or(QString()).isEmpty());
            EXPECT_FALSE(escena->Valores().aleatorizandoSeleccion);
            EXPECT_TRUE(escena->Valores().ciclandoSonido);
            EXPECT_EQ(escena->Valores().rutaSonido, QStringLiteral("/old.wav"));
            continue;
        }
        EXPECT_EQ(escena->Valores().actividad, TipoActividad::pregunta);
        EXPECT_EQ(escena->Valores().etiquetas[0], QStringLiteral(" Say it "));
        EXPECT_EQ(escena->Valores().etiquetas[4], QStringLiteral("unused"));
        EXPECT_EQ(escena->Valores().variablePregunta, QStringLiteral("nombre"));
        EXPECT_TRUE(escena->Valores().aleatorizandoSeleccion);
        EXPECT_FALSE(escena->Valores().ciclandoSonido);
        EXPECT_EQ(escena->Valores().rutaSonido, QStringLiteral("/new.wav"));
        // The holders stay apart: a later choice in the panel does not reach the scene.
        panel.RutaSonido()->texto = QStringLiteral("/other.wav");
        EXPECT_EQ(escena->Valores().rutaSonido, QStringLiteral("/new.wav"));
    }
    // Labels of exits the type does not use come back when the panel opens again.
    Abre();
    // Narration uses the first exit alone, yet the fifth label, stored under the question type,
    // must still be in its field.
    Pulsa(QStringLiteral("elegirNarracion"));
    EXPECT_EQ(Etiqueta(4).text(), QStringLiteral("unused"));
}

TEST_F(ActividadTest, TheDelayIsTypedAndShownInTheDeviceNumberFormat)
{
    const QLocale antes;
    // Puts the default locale back however the test ends, so the tests after it do not run with
    // German numbers.
    const auto restaura = qScopeGuard([antes] { QLocale::setDefault(antes); });
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A default-made QLocale copies the default at that moment, so this has to follow the line
    // that sets German.
    Panel().PoneFormatoNumeros(QLocale());
    struct Caso {
        QString escrito;
        float guardado;
        QString mostrado;
    };
    // Text that is no number is stored as 0, and 0 shows as an empty field. A negative delay is
    // stored as typed, -1, but also shows empty. 0.1f must come back as "0,1", without the extra
    // digits of its binary value.
    const Caso casos[] = {
        {"2,5", 2.5f, "2,5"}, {"", 0, ""},          {"abc", 0, ""},
        {"-1", -1, ""},       {"0,1", 0.1f, "0,1"}, {"12", 12, "12"},
    };
    for (const Caso& caso : casos) {
        Abre();
        Pulsa(QStringLiteral("pasaConfiguracion"));
        Escribe(&Parte<QLineEdit>("retrasoSonido"), caso.escrito);
        Pulsa(QStringLiteral("aceptarActividad"));
        EXPECT_EQ(escena->Valores().retrasoSonido, caso.guardado) << caso.escrito.toStdString();
        // Opening again fills the field from the scene, so the text compared comes from the stored
        // number and not from what was typed.
        Abre();
        EXPECT_EQ(Parte<QLineEdit>("retrasoSonido").text(), caso.mostrado) << caso.escrito.toStdString();
        Pulsa(QStringLiteral("cerrarActividad"));
    }
}

TEST_F(ActividadTest, ThePanelReopensOnThePageLastShown)
{
    Abre();
    EXPECT_TRUE(Parte("paginaActividad").isVisible());
    // The page is turned and the panel closed without accepting, so the page is remembered apart
    // from the scene's values.
    Pulsa(QStringLiteral("pasaConfiguracion"));
    Pulsa(QStringLiteral("cerrarActividad"));
    Abre();
    EXPECT_TRUE(Parte("marcaConfiguracion").isVisible());
    EXPECT_TRUE(Parte("paginaConfiguracion").isVisible());
}

TEST_F(ActividadTest, APreviewPlaysOnceAndPausesOnThePagesNextChange)
{
    servidor.route_ok("/voz.wav", LoopbackServer::wav(), "audio/wav");
    escena->PoneSonido(Direccion("/voz.wav"));
    Documento::DatosEscena retrasada = escena->Valores();
    // A delay of 3, together with the loop the fixture's scene has on, would make a preview that
    // obeyed the scene wait and repeat.
    retrasada.retrasoSonido = 3;
    escena->CambiaValores(retrasada);
    SoundPlayer& reproductor = *Control().reproductorSonido;
    // Four ways to leave the preview: another type, another page, accepting and closing.
    for (const char* siguiente : {"elegirEleccion", "pasaActividad", "aceptarActividad", "cerrarActividad"}) {
        Abre();
        Pulsa(QStringLiteral("pasaConfiguracion"));
        Pulsa(QStringLiteral("preverSonido"));
        ASSERT_TRUE(step_until([&] { return reproductor.is_playing(); }));
        // At once and without a loop, whatever the scene says.
        EXPECT_EQ(reproductor.state(), SoundPlayer::State::playing);
        EXPECT_FALSE(reproductor.loop());
        Paso();
        // Still playing after a further frame, so the pause checked below comes from the press and
        // not from time passing.
        EXPECT_EQ(reproductor.state(), SoundPlayer::State::playing);
        Pulsa(QString::fromLatin1(siguiente));
        EXPECT_EQ(reproductor.state(), SoundPlayer::State::paused) << siguiente;
        // The first two changes leave the panel open. Closing it here lets the next pass open it
        // from the node again, with the type chosen in this pass dropped.
        Pulsa(QStringLiteral("cerrarActividad"));
    }
}

TEST_F(ActividadTest, EscClosesThePanelAndLeavesTheSceneAsItWas)
{
    Abre();
    Pulsa(QStringLiteral("pasaConfiguracion"));
    Pulsa(QStringLiteral("elegirPregunta"));
    Escribe(&Etiqueta(0), QStringLiteral("Say it"));
    // The key goes to the field being edited, so Esc has to work from inside a text field with
    // unsaved text.
    QTest::keyClick(&Etiqueta(0), Qt::Key_Escape);
    EXPECT_TRUE(Panel().widget().isHidden());
    EXPECT_EQ(escena->Valores().actividad, TipoActividad::narracion);
    EXPECT_EQ(escena->Valores().etiquetas[0], QStringLiteral("go"));
}

TEST_F(ActividadTest, TheChosenSoundIsNamedInThePanelAndCanBeRemoved)
{
    escena->PoneSonido(QStringLiteral("/music/old.wav"));
    Abre();
    Pulsa(QStringLiteral("pasaConfiguracion"));
    // The same label is read through the whole test, so it must follow the choice and the removal
    // while the panel stays open.
    auto& nombre = Parte<QLabel>("nombreSonido");
    EXPECT_TRUE(nombre.isVisible());
    // The name shown is the last part of the path, "old.wav" from "/music/old.wav".
    EXPECT_EQ(nombre.text(), QStringLiteral("old.wav"));

    Pulsa(QStringLiteral("cargarSonido"));
    QWidget& archivo = Control().archivo->widget();
    ASSERT_TRUE(archivo.isVisible());
    // The path field has the keys as the file panel opens; Enter there accepts.
    auto* ruta = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    ASSERT_EQ(pantalla->focusWidget(), ruta);
    Escribe(ruta, Direccion("/voz.wav"));
    // Sent to whatever has the focus, as a keyboard's would be, rather than to the field by name.
    QTest::keyClick(pantalla->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(archivo.isVisible());
    EXPECT_EQ(nombre.text(), QStringLiteral("voz.wav"));

    Pulsa(QStringLiteral("quitarSonido"));
    EXPECT_EQ(nombre.text(), QStringLiteral("No sound"));
    Pulsa(QStringLiteral("aceptarActividad"));
    // The removal reaches the scene on accepting, and leaves the path unset rather than an empty
    // text.
    EXPECT_FALSE(escena->Valores().rutaSonido.has_value());
}

TEST_F(ActividadTest, EnterAnywhereInTheFilePanelAcceptsIt)
{
    Abre();
    Pulsa(QStringLiteral("pasaConfiguracion"));
    Pulsa(QStringLiteral("cargarSonido"));
    QWidget& archivo = Control().archivo->widget();
    Escribe(Objeto<QLineEdit>(QStringLiteral("rutaArchivo")), QStringLiteral("/music/sea.wav"));
    // A key on a control that has no use for it, as when the author tabbed on to a button.
    QTest::keyClick(Objeto(QStringLiteral("elegirArchivo")), Qt::Key_Enter);
    EXPECT_FALSE(archivo.isVisible());
    EXPECT_EQ(Parte<QLabel>("nombreSonido").text(), QStringLiteral("sea.wav"));
    // The key must stop at the file panel: the activity panel behind it stays open with the new
    // sound named.
    EXPECT_TRUE(Panel().widget().isVisible());
}

TEST_F(ActividadTest, APictureThatCannotBeShownIsSaidInThePanelWhichStaysOpen)
{
    // One picture is served but is 3000 pixels along one side, the other has no route here, so the
    // same notice is checked for a refused size and for a missing file.
    servidor.route_ok("/grande.png", LoopbackServer::png(3000, 8), "image/png");
    for (const char* camino : {"/falta.png", "/grande.png"}) {
        SCOPED_TRACE(camino);
        Abre();
        Pulsa(QStringLiteral("pasaActividad"));
        auto& aviso = Parte<QLabel>("avisoActividad");
        // In the second pass this shows that the notice of the first picture is gone once the
        // panel is opened again.
        EXPECT_FALSE(aviso.isVisible());
        Pulsa(QStringLiteral("cargarFondo"));
        Escribe(Objeto<QLineEdit>(QStringLiteral("rutaArchivo")), Direccion(camino));
        Pulsa(QStringLiteral("aceptarArchivo"));
        // The notice follows the attempt to load, so frames are stepped until it appears instead
        // of expecting it right after the press.
        ASSERT_TRUE(step_until([&] { return aviso.isVisible(); }));
        EXPECT_TRUE(Panel().widget().isVisible());
        EXPECT_EQ(
            aviso.text(),
            QStringLiteral("This picture cannot be shown: the file is missing, unreadable or too large."));
        Pulsa(QStringLiteral("cerrarActividad"));
    }
}

} // namespace
