#include "app/paneleslaterales.h"
#include "document/textonovela.h"
#include "editor/opciones.h"
#include "platform/engine/engine.h"
#include "player/actividadpresentacion.h"
#include "player/ayuda.h"
#include "player/opcionpresentacion.h"
#include "quelt/aplicacion.h"
#include "tests/app/lectura.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>

using platform::SoundPlayer;

namespace {

using Etiquetas = std::array<QString, Escena::salidas_por_escena>;

class NovelaTest : public Lectura {
protected:
    // The option buttons shown, in the order they are laid out: their exits and labels.
    std::vector<std::pair<int, QString>> OpcionesMostradas() const
    {
        std::vector<std::pair<int, int>> lugares;
        const QLayout* lista = Parte("opcionesEleccion")->layout();
        for (int salida = 0; salida < Escena::salidas_por_escena; ++salida)
            if (QWidget* opcion = OpcionEleccion(salida); opcion->isVisible())
                lugares.emplace_back(lista->indexOf(opcion), salida);
        std::sort(lugares.begin(), lugares.end());
        std::vector<std::pair<int, QString>> mostradas;
        for (auto [lugar, salida] : lugares)
            mostradas.emplace_back(salida, Rotulo(OpcionEleccion(salida), "opcion"));
        return mostradas;
    }
};

TEST_F(NovelaTest, NarrationShowsNameDialogueAndOneContinueButtonInTheFirstExitColour)
{
    Jugador().PoneVariable(QStringLiteral("nombre"), QStringLiteral("Ana"));
    struct Caso {
        QString nombre, dialogo, etiqueta;
        QString nombreMostrado, dialogoMostrado, botonMostrado;
    };
    const Caso casos[] = {
        {"", "Hello", "", "", "Hello", "Continue"},
        {"%nombre%", "", "Go on, %nombre%", "Ana", QString(QChar(0x2026)), "Go on, Ana"},
        {"Eva", "Hi %nombre%, %Nombre%", "", "Eva", "Hi Ana, %Nombre%", "Continue"},
    };
    for (const Caso& caso : casos) {
        Escena* escena = Crea({.nombre = caso.nombre, .dialogo = caso.dialogo, .etiquetas = {caso.etiqueta}});
        Reproduce(*escena);
        EsperaEscena();
        const QWidget* narracion = Parte("narracion");
        EXPECT_TRUE(narracion->isVisible());
        EXPECT_TRUE(Parte("eleccion")->isHidden());
        EXPECT_TRUE(Parte("pregunta")->isHidden());
        EXPECT_EQ(Rotulo(narracion, "nombre"), caso.nombreMostrado);
        EXPECT_EQ(Rotulo(narracion, "dialogo"), caso.dialogoMostrado);
        EXPECT_EQ(Rotulo(Parte("opcionNarracion"), "opcion"), caso.botonMostrado);
        EXPECT_EQ(Marca(Parte("opcionNarracion")), ColorSalida(0));
        EXPECT_TRUE(Parte("opcionNarracion")->isVisible());
        // Playing from the editor leaves the editor behind the player.
        EXPECT_TRUE(Control().editor->widget().isHidden());
        EXPECT_EQ(Control().estado, NovelasVisuales::editando);
        Jugador().Inicia();
    }
}

TEST_F(NovelaTest, ChoiceShowsOneButtonPerLabelledExitInExitOrderEachTakingItsOwnExit)
{
    struct Caso {
        Etiquetas etiquetas;
        std::vector<std::pair<int, QString>> mostradas;
    };
    const Caso casos[] = {
        {{"", "Left", "", "Right", ""}, {{1, "Left"}, {3, "Right"}}},
        {{"a", "b", "c", "d", "e"}, {{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}},
        {{}, {{0, "Continue"}}},
    };
    for (const Caso& caso : casos) {
        Escena* eleccion = Crea({.actividad = TipoActividad::eleccion, .etiquetas = caso.etiquetas});
        std::vector<Escena*> destinos;
        for (int salida = 0; salida < Escena::salidas_por_escena; ++salida) {
            destinos.push_back(Crea({.dialogo = QString::number(salida)}));
            eleccion->Conecta(size_t(salida), destinos.back());
        }
        for (auto [salida, etiqueta] : caso.mostradas) {
            Reproduce(*eleccion);
            EsperaEscena();
            EXPECT_EQ(OpcionesMostradas(), caso.mostradas);
            EXPECT_EQ(Marca(OpcionEleccion(salida)), ColorSalida(salida));
            Toma(OpcionEleccion(salida));
            EsperaEscena();
            EXPECT_EQ(Actual(), destinos[size_t(salida)]) << etiqueta.toStdString();
            // The options of the scene left are gone; the next scene's box is up.
            for (int opcion = 0; opcion < Escena::salidas_por_escena; ++opcion)
                EXPECT_TRUE(OpcionEleccion(opcion)->isHidden());
            EXPECT_TRUE(Parte("narracion")->isVisible());
        }
    }
}

TEST_F(NovelaTest, FiveOptionsFitAPhoneHeldEitherWayAndADesktopWindow)
{
    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion,
                             .nombre = "Ana",
                             .dialogo = "Where shall we go?",
                             .etiquetas = {"North", "South", "East", "West", "Home"}});
    Reproduce(*eleccion);
    EsperaEscena();
    for (const QSize tamanno : {QSize(1280, 720), QSize(720, 1280), QSize(800, 360)}) {
        pantalla->resize(tamanno);
        Paso();
        const QRect ventana = pantalla->rect();
        QRect anterior;
        for (auto [salida, etiqueta] : OpcionesMostradas()) {
            const QWidget& boton = *OpcionEleccion(salida);
            const QRect lugar(boton.mapTo(pantalla.get(), QPoint(0, 0)), boton.size());
            EXPECT_TRUE(ventana.contains(lugar)) << tamanno.width() << "x" << tamanno.height();
            EXPECT_GE(lugar.height(), boton.minimumHeight());
            EXPECT_FALSE(lugar.intersects(anterior)) << etiqueta.toStdString();
            anterior = lugar;
        }
        const QWidget& salir = *Objeto(QStringLiteral("salirNovela"));
        EXPECT_FALSE(QRect(salir.mapTo(pantalla.get(), QPoint(0, 0)), salir.size())
                         .intersects(QRect(Parte("eleccion")->mapTo(pantalla.get(), QPoint(0, 0)),
                                           Parte("eleccion")->size())));
    }
}

TEST_F(NovelaTest, RandomOrderKeepsEveryOptionAndTheNextOrderedChoiceIsInExitOrderAgain)
{
    Escena* aleatoria = Crea(
        {.actividad = TipoActividad::eleccion, .etiquetas = {"a", "b", "c", "d", "e"}, .aleatorio = true});
    Escena* ordenada = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"a", "b", "c", "d", "e"}});
    QSet<QString> ordenes;
    for (int vez = 0; vez < 40; ++vez) {
        Reproduce(*aleatoria);
        EsperaEscena();
        QString orden;
        for (auto [salida, etiqueta] : OpcionesMostradas())
            orden += etiqueta;
        EXPECT_EQ(orden.size(), 5);
        ordenes.insert(orden);
    }
    // Forty draws that all came out in one order would be a fault, not chance.
    EXPECT_GT(ordenes.size(), 1);
    Reproduce(*ordenada);
    EsperaEscena();
    EXPECT_EQ(OpcionesMostradas(),
              (std::vector<std::pair<int, QString>>{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}}));
}

TEST_F(NovelaTest, AQuestionStoresTheTrimmedAnswerForLaterTexts)
{
    Escena* pregunta =
        Crea({.actividad = TipoActividad::pregunta, .dialogo = "Your name?", .variable = "nombre"});
    Escena* saludo =
        Crea({.nombre = "%nombre%", .dialogo = "Hello %nombre%! %Nombre%", .etiquetas = {"Bye %nombre%"}});
    pregunta->Conecta(0, saludo);
    Reproduce(*pregunta);
    EsperaEscena();
    ASSERT_TRUE(Parte("pregunta")->isVisible());
    EXPECT_EQ(Rotulo(Parte("opcionPregunta"), "opcion"), QStringLiteral("Answer"));
    EXPECT_EQ(Marca(Parte("opcionPregunta")), ColorSalida(0));
    QLineEdit& respuesta = *Parte<QLineEdit>("respuestaPregunta");
    EXPECT_TRUE(respuesta.isVisible());
    EXPECT_TRUE(respuesta.text().isEmpty());
    QTest::keyClicks(&respuesta, QStringLiteral("  Ana "));
    Toma(Parte("opcionPregunta"));
    EsperaEscena();
    EXPECT_EQ(*Jugador().Variables().find(QStringLiteral("nombre")), QStringLiteral("Ana"));
    EXPECT_EQ(Rotulo(Parte("narracion"), "nombre"), QStringLiteral("Ana"));
    EXPECT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("Hello Ana! %Nombre%"));
    EXPECT_EQ(Rotulo(Parte("opcionNarracion"), "opcion"), QStringLiteral("Bye Ana"));

    // Asked again, the field starts empty; without a variable name nothing is stored.
    DatosEscena sinVariable = pregunta->Valores();
    sinVariable.variablePregunta = std::nullopt;
    pregunta->CambiaValores(sinVariable);
    Reproduce(*pregunta);
    EsperaEscena();
    EXPECT_TRUE(respuesta.text().isEmpty());
    QTest::keyClicks(&respuesta, QStringLiteral("Eva"));
    Toma(Parte("opcionPregunta"));
    EsperaEscena();
    EXPECT_EQ(Jugador().Variables().size(), 1);
    EXPECT_EQ(*Jugador().Variables().find(QStringLiteral("nombre")), QStringLiteral("Ana"));
}

TEST_F(NovelaTest, VariablesAreReplacedInTheOrderTheyWereFirstStored)
{
    struct Caso {
        std::vector<std::pair<QString, QString>> variables;
        QString texto, resultado;
    };
    const Caso casos[] = {
        {{{"a", "%b%"}, {"b", "x"}}, "%a%", "x"},
        {{{"b", "x"}, {"a", "%b%"}}, "%a%", "%b%"},
        // A value replaced later keeps the variable's first place.
        {{{"a", "1"}, {"b", "%a%"}, {"a", "2"}}, "%b%%a%", "%a%2"},
        {{{"n", "Ana"}}, "%n% %n %N% %%n%%", "Ana %n %N% %Ana%"},
    };
    for (const Caso& caso : casos) {
        Jugador().Limpia();
        for (const auto& [nombre, valor] : caso.variables)
            Jugador().PoneVariable(nombre, valor);
        EXPECT_EQ(Jugador().ReemplazaVariables(caso.texto), caso.resultado) << caso.texto.toStdString();
    }
}

TEST_F(NovelaTest, AnExitToNowhereStoresTheAnswerAndReturnsToTheEditorAtOnce)
{
    Escena* pregunta =
        Crea({.actividad = TipoActividad::pregunta, .imagen = Imagen("a.png"), .variable = "v"});
    Escena* quitada = Crea({});
    pregunta->Conecta(1, quitada);
    // Exit 1's target is removed while the scene is shown, exit 0 has none.
    for (const int salida : {1, 0}) {
        Reproduce(*pregunta);
        EsperaEscena();
        QTest::keyClicks(Parte<QLineEdit>("respuestaPregunta"),
                         QStringLiteral("x") + QString::number(salida));
        Control().reproductorSonido->play();
        if (salida == 1)
            Control().editor->QuitaEscena(quitada);
        Control().ContinuaEscena(salida);
        EXPECT_EQ(*Jugador().Variables().find(QStringLiteral("v")),
                  QStringLiteral("x") + QString::number(salida));
        EXPECT_TRUE(Jugador().widget().isHidden());
        EXPECT_TRUE(Control().editor->widget().isVisible());
        EXPECT_EQ(Control().reproductorSonido->state(), SoundPlayer::State::paused);
        for (auto* ranura : Control().fondos) {
            EXPECT_TRUE(ranura->isHidden());
            EXPECT_EQ(ranura->display_image(), nullptr);
        }
    }
}

// A reading goes on by the exits alone: the editor's palette, whatever it was left on, neither
// turns an exit into a connection nor keeps the reader where they are; back in the editor, the
// scene the reading stopped at is the one edited, and no exit changed on the way.
TEST_F(NovelaTest, TheReaderGoesOnWhateverThePaletteIsOnAndTheEditorEditsWhereTheReadingStopped)
{
    for (const qint32 accion : {Opciones::conectando, Opciones::quitando, Opciones::creando}) {
        SCOPED_TRACE(accion);
        Control().editor->EligeAccion(Opciones::editando);
        Escena* primera = Crea({.dialogo = QStringLiteral("One")});
        Escena* segunda = Crea({.dialogo = QStringLiteral("Two")});
        primera->Conecta(0, segunda);
        const DatosEscena antes = segunda->Valores();
        Reproduce(*primera);
        EsperaEscena();
        Control().editor->EligeAccion(accion);
        Toma(Parte("opcionNarracion"));
        ASSERT_TRUE(step_until([&] { return Actual() == segunda && Mostrada(); }));
        EXPECT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("Two"));
        Toma(Parte("opcionNarracion"));
        EXPECT_TRUE(Control().editor->widget().isVisible());
        EXPECT_EQ(Control().editor->EscenaActual(), segunda);
        EXPECT_EQ(segunda->Valores(), antes);
        EXPECT_EQ(primera->Siguiente(0), segunda);
    }
}

TEST_F(NovelaTest, APuzzleShowsItsBackgroundAndNoBox)
{
    Escena* rompecabezas = Crea({.actividad = TipoActividad::rompecabezas, .imagen = Imagen("r.png")});
    Reproduce(*rompecabezas);
    ASSERT_TRUE(step_until([this] { return Jugador().Fundiendo(); }));
    const platform::ImageElement& ranura = Ranura(Jugador().Fondo());
    EXPECT_TRUE(ranura.isVisible());
    ASSERT_NE(ranura.display_image(), nullptr);
    EXPECT_EQ(ranura.display_image()->picture->width(), 32);
    for (const char* caja : {"narracion", "eleccion", "pregunta"})
        EXPECT_TRUE(Parte(caja)->isHidden()) << caja;
}

TEST_F(NovelaTest, TheOldBackgroundFadesOutOverTheAnimationTimeAndTheNewOneEndsOnTop)
{
    Escena* primera = Crea({.imagen = Imagen("1.png")});
    Escena* segunda = Crea({.imagen = Imagen("2.png", 0xff00ff00)});
    primera->Conecta(0, segunda);
    Jugador().PoneSegundosAnimacion(1);
    Reproduce(*primera);
    EsperaEscena();
    const int anterior = Jugador().Fondo();
    step_until([this] { return !Jugador().Fundiendo(); }, 20000, 0.25);
    Toma(Parte("opcionNarracion"));
    // The next picture was preloaded: the scene is shown in the same call.
    ASSERT_TRUE(Jugador().Fundiendo());
    const int actual = Jugador().Fondo();
    ASSERT_NE(actual, anterior);
    EXPECT_EQ(Ranura(actual).colour(), QColor(Qt::white));
    EXPECT_TRUE(Ranura(actual).isVisible());
    EXPECT_EQ(Superior(), &Ranura(anterior));
    Paso(0.5);
    EXPECT_NEAR(Ranura(anterior).colour().alphaF(), 0.5, 0.01);
    EXPECT_TRUE(Jugador().Fundiendo());
    Paso(0.4);
    EXPECT_NEAR(Ranura(anterior).colour().alphaF(), 0.1, 0.01);
    Paso(0.2);
    EXPECT_EQ(Ranura(anterior).colour().alpha(), 0);
    EXPECT_FALSE(Jugador().Fundiendo());
    EXPECT_EQ(Superior(), &Ranura(actual));
}

TEST_F(NovelaTest, WithoutAnimationTimeTheFadeEndsInTheFirstFrame)
{
    Escena* escena = Crea({.imagen = Imagen("1.png")});
    Jugador().PoneSegundosAnimacion(0);
    Reproduce(*escena);
    EsperaEscena();
    const int anterior = Jugador().Fondo() == 0 ? 1 : 0;
    Paso();
    EXPECT_EQ(Ranura(anterior).colour().alpha(), 255);
    EXPECT_FALSE(Jugador().Fundiendo());
    EXPECT_EQ(Superior(), &Ranura(Jugador().Fondo()));
}

TEST_F(NovelaTest, TheCacheHoldsExactlyThePicturesOfTheScenesOneStepAhead)
{
    const QString a = Imagen("a.png"), b = Imagen("b.png"), c = Imagen("c.png"), d = Imagen("d.png");
    Escena* primera = Crea({.imagen = a});
    Escena* segunda = Crea({.imagen = b});
    Escena* tercera = Crea({.imagen = c});
    Escena* cuarta = Crea({.imagen = d});
    Escena* sinImagen = Crea({});
    primera->Conecta(0, segunda);
    primera->Conecta(2, tercera);
    primera->Conecta(4, sinImagen);
    segunda->Conecta(0, cuarta);
    segunda->Conecta(1, cuarta);
    Reproduce(*primera);
    EsperaEscena();
    ASSERT_TRUE(step_until([this] { return Quelt::Archivos::cargasSimultaneas == 0; }));
    EXPECT_EQ(Jugador().ImagenesGuardadas(), (QStringList{c, b}));
    Toma(Parte("opcionNarracion"));
    EXPECT_EQ(Actual(), segunda);
    ASSERT_TRUE(step_until([this] { return Quelt::Archivos::cargasSimultaneas == 0; }));
    EXPECT_EQ(Jugador().ImagenesGuardadas(), (QStringList{d}));
    // The current picture stays in its slot though the cache let it go.
    ASSERT_NE(Ranura(Jugador().Fondo()).display_image(), nullptr);
}

TEST_F(NovelaTest, APictureThatCannotBeLoadedLeavesTheSlotEmptyAndIsTriedOnce)
{
    const QString falta = datos.filePath(QStringLiteral("missing.png"));
    Escena* primera = Crea({.imagen = Imagen("a.png")});
    Escena* segunda = Crea({.imagen = falta});
    Escena* tercera = Crea({.imagen = falta});
    primera->Conecta(0, segunda);
    segunda->Conecta(0, tercera);
    Reproduce(*primera);
    EsperaEscena();
    ASSERT_TRUE(step_until([this] { return Quelt::Archivos::cargasSimultaneas == 0; }));
    for (int paso = 0; paso < 2; ++paso) {
        Toma(Parte("opcionNarracion"));
        EsperaEscena();
        EXPECT_EQ(Ranura(Jugador().Fondo()).display_image(), nullptr);
        EXPECT_TRUE(Parte("opcionNarracion")->isVisible());
    }
    EXPECT_EQ(Actual(), tercera);
    EXPECT_EQ(Registradas(QStringLiteral("Failed load ")), 1);
}

TEST_F(NovelaTest, APictureArrivingAfterTheReaderMovedOnIsDropped)
{
    LoopbackServer::Answer retenida;
    retenida.body = LoopbackServer::png(20, 20, 0xffff0000);
    retenida.held = true;
    servidor.route("/lenta.png", retenida);
    Escena* lenta = Crea({.dialogo = "slow", .imagen = Direccion("/lenta.png")});
    Escena* rapida = Crea({.dialogo = "quick", .imagen = Imagen("rapida.png")});
    Escena* otra = Crea({.dialogo = "other", .imagen = Direccion("/lenta.png")});

    // Moved on to another scene: the late picture covers nothing.
    Reproduce(*lenta);
    ASSERT_TRUE(step_until([this] { return servidor.held_count() == 1; }));
    Control().editor->AccionaEscena(rapida);
    Control().ReproduceEscena();
    EsperaEscena();
    const int ranura = Jugador().Fondo();
    servidor.release();
    ASSERT_TRUE(step_until([this] { return Quelt::Archivos::cargasSimultaneas == 0; }));
    step_frames(2);
    EXPECT_EQ(Ranura(ranura).display_image()->picture->width(), 32);
    EXPECT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("quick"));

    // Left the reading: the late picture shows nothing and starts nothing.
    Jugador().Limpia();
    Reproduce(*otra);
    ASSERT_TRUE(step_until([this] { return servidor.held_count() == 1; }));
    // The exit help of the first play lies over the player and takes the first Esc.
    QTest::keyClick(&Jugador().widget(), Qt::Key_Escape);
    EXPECT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isHidden());
    QTest::keyClick(&Jugador().widget(), Qt::Key_Escape);
    EXPECT_TRUE(Jugador().widget().isHidden());
    servidor.release();
    ASSERT_TRUE(step_until([this] { return Quelt::Archivos::cargasSimultaneas == 0; }));
    step_frames(2);
    for (auto* slot : Control().fondos)
        EXPECT_EQ(slot->display_image(), nullptr);
    EXPECT_TRUE(Parte("narracion")->isHidden());
}

TEST_F(NovelaTest, ALoopingSoundSharedByTheNextSceneGoesOnAndAnyOtherIsFetchedAgain)
{
    servidor.route_ok("/tema.wav", LoopbackServer::wav(), "audio/wav");
    struct Caso {
        bool ciclando;
        qsizetype peticiones;
    };
    for (const Caso caso : {Caso{true, 1}, Caso{false, 2}}) {
        const qsizetype antes = servidor.count("/tema.wav");
        Escena* primera = Crea({.sonido = Direccion("/tema.wav"), .ciclando = caso.ciclando});
        Escena* segunda = Crea({.sonido = Direccion("/tema.wav"), .ciclando = caso.ciclando});
        Escena* muda = Crea({});
        primera->Conecta(0, segunda);
        segunda->Conecta(0, muda);
        Reproduce(*primera);
        EsperaEscena();
        SoundPlayer& reproductor = *Control().reproductorSonido;
        ASSERT_TRUE(step_until([&] { return reproductor.is_playing(); }));
        EXPECT_EQ(reproductor.loop(), caso.ciclando);
        Toma(Parte("opcionNarracion"));
        EsperaEscena();
        ASSERT_TRUE(step_until([&] { return Quelt::Archivos::cargasSimultaneas == 0; }));
        EXPECT_EQ(servidor.count("/tema.wav") - antes, caso.peticiones);
        EXPECT_TRUE(reproductor.is_playing());
        EXPECT_EQ(*Control().Lectura().RutaSonido(), Direccion("/tema.wav"));
        // A scene without a sound stops it.
        Toma(Parte("opcionNarracion"));
        EsperaEscena();
        EXPECT_EQ(reproductor.state(), SoundPlayer::State::stopped);
        Control().SaleNovela();
    }
}

TEST_F(NovelaTest, ASoundThatCannotBeLoadedLeavesTheSceneSilentAndIsTriedOnce)
{
    servidor.route_ok("/tema.wav", LoopbackServer::wav(), "audio/wav");
    const QString falta = datos.filePath(QStringLiteral("missing.wav"));
    Escena* conSonido = Crea({.sonido = Direccion("/tema.wav")});
    Escena* primera = Crea({.sonido = falta});
    Escena* segunda = Crea({.sonido = falta});
    conSonido->Conecta(0, primera);
    primera->Conecta(0, segunda);
    Reproduce(*conSonido);
    EsperaEscena();
    SoundPlayer& reproductor = *Control().reproductorSonido;
    ASSERT_TRUE(step_until([&] { return reproductor.is_playing(); }));
    for (int paso = 0; paso < 2; ++paso) {
        Toma(Parte("opcionNarracion"));
        EsperaEscena();
        ASSERT_TRUE(step_until([] { return Quelt::Archivos::cargasSimultaneas == 0; }));
        step_frames(2);
        EXPECT_FALSE(reproductor.is_playing());
        EXPECT_TRUE(Parte("opcionNarracion")->isVisible());
    }
    EXPECT_EQ(Actual(), segunda);
    EXPECT_EQ(Registradas(QStringLiteral("Failed load ")), 1);
}

TEST_F(NovelaTest, ASceneSoundWaitsForItsDelay)
{
    servidor.route_ok("/tarde.wav", LoopbackServer::wav(), "audio/wav");
    Escena* escena = Crea({.sonido = Direccion("/tarde.wav"), .retraso = 2});
    Reproduce(*escena);
    SoundPlayer& reproductor = *Control().reproductorSonido;
    ASSERT_TRUE(step_until([&] { return reproductor.is_playing(); }));
    EXPECT_EQ(reproductor.state(), SoundPlayer::State::waiting);
    Paso(2.1);
    EXPECT_EQ(reproductor.state(), SoundPlayer::State::playing);
}

TEST_F(NovelaTest, TheKeyboardGoesOnPicksShownOptionsAnswersAndLeaves)
{
    Escena* narracion = Crea({.dialogo = "n"});
    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"", "b", "", "d", ""}});
    Escena* pregunta = Crea({.actividad = TipoActividad::pregunta, .variable = "v"});
    narracion->Conecta(0, eleccion);
    eleccion->Conecta(3, pregunta);
    eleccion->Conecta(1, narracion);
    pregunta->Conecta(0, narracion);
    const auto teclea = [this](Qt::Key tecla) {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && Jugador().widget().isAncestorOf(foco) ? foco : &Jugador().widget(), tecla);
    };
    Reproduce(*narracion);
    EsperaEscena();
    teclea(Qt::Key_Space);
    EsperaEscena();
    ASSERT_EQ(Actual(), eleccion);
    // Three is past the two options shown; two is the second of them, exit 3.
    teclea(Qt::Key_3);
    EXPECT_EQ(Actual(), eleccion);
    teclea(Qt::Key_2);
    EsperaEscena();
    ASSERT_EQ(Actual(), pregunta);
    // The answer field has the focus: a space is typed into it, Enter gives the answer.
    EXPECT_EQ(QApplication::focusWidget(), Parte<QLineEdit>("respuestaPregunta"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ana Sol"));
    teclea(Qt::Key_Return);
    EsperaEscena();
    EXPECT_EQ(Actual(), narracion);
    EXPECT_EQ(*Jugador().Variables().find(QStringLiteral("v")), QStringLiteral("Ana Sol"));
    // The exit help of the first play lies over the player and takes the first Esc.
    teclea(Qt::Key_Escape);
    EXPECT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isHidden());
    EXPECT_TRUE(Jugador().widget().isVisible());
    teclea(Qt::Key_Escape);
    EXPECT_TRUE(Jugador().widget().isHidden());
    EXPECT_TRUE(Control().editor->widget().isVisible());
}

TEST_F(NovelaTest, TheExitHelpShowsWhenAPlayStartsUntilTheReaderClosesIt)
{
    Escena* escena = Crea({});
    Reproduce(*escena);
    EXPECT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isVisible());
    Control().Paneles().CierraAyudaSalida();
    Control().SaleNovela();
    Reproduce(*escena);
    EXPECT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isHidden());
}

TEST_F(NovelaTest, LimpiaForgetsVariablesAndPictures)
{
    Escena* primera = Crea({.imagen = Imagen("a.png")});
    primera->Conecta(0, Crea({.imagen = Imagen("b.png")}));
    Reproduce(*primera);
    EsperaEscena();
    ASSERT_TRUE(step_until([this] { return Quelt::Archivos::cargasSimultaneas == 0; }));
    Jugador().PoneVariable(QStringLiteral("v"), QStringLiteral("1"));
    // What showing the scene asked for is given back first.
    ASSERT_TRUE(step_until([] { return !Quelt::Aplicacion::_->LiberacionPedida(); }));
    Jugador().Limpia();
    EXPECT_TRUE(Jugador().Variables().isEmpty());
    EXPECT_TRUE(Jugador().ImagenesGuardadas().isEmpty());
    EXPECT_TRUE(Quelt::Aplicacion::_->LiberacionPedida());
}

// A novel file read from the start screen lives in the model alone: however far the reader goes,
// no scene of it gets an editor node. Opening the editor on it makes them.
TEST_F(NovelaTest, ANovelReadFromTheStartScreenMakesNoNodeUntilTheEditorOpensIt)
{
    constexpr int cuenta = 50;
    Escena* anterior = nullptr;
    for (int numero = 0; numero < cuenta; ++numero) {
        Escena* escena = Crea({.dialogo = QStringLiteral("Scene %1").arg(numero)});
        if (anterior)
            anterior->Conecta(0, escena);
        anterior = escena;
    }
    const QString ruta = datos.filePath(QStringLiteral("long.kolma"));
    ASSERT_TRUE(Control().editor->GuardaNovela(ruta, QString(), Control().Ajustes().Llave(QString()), false));

    pantalla.reset();
    platform::Engine::instance().reset();
    Carga();
    const auto abre = [this](const char* boton, const QString& archivo) {
        Pulsa(QString::fromLatin1(boton));
        auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
        ASSERT_NE(campo, nullptr);
        campo->clear();
        QTest::keyClicks(campo, archivo);
        Pulsa(QStringLiteral("aceptarArchivo"));
    };
    abre("botonReproducir", ruta);
    const ModeloNovela& modelo = Control().modelo;
    for (int numero = 0; numero < 5; ++numero) {
        ASSERT_TRUE(step_until([&] {
            return modelo.Cuenta() > numero && Leida() == modelo.Escenas()[size_t(numero)].identidad &&
                   Mostrada();
        })) << numero;
        EXPECT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("Scene %1").arg(numero));
        EXPECT_EQ(Control().editor->CuentaNodos(), 0);
        Toma(Parte("opcionNarracion"));
    }
    EXPECT_EQ(modelo.Cuenta(), cuenta);

    Control().Inicia();
    Paso();
    Pulsa(QStringLiteral("botonEditar"));
    EXPECT_EQ(Control().editor->CuentaNodos(), 0);
    abre("menuCargar", ruta);
    ASSERT_TRUE(step_until([&] { return Control().editor->CuentaNodos() == cuenta; }));
    EXPECT_NE(Control().editor->EscenaDeIdentidad(modelo.Escenas().back().identidad), nullptr);
}

} // namespace
