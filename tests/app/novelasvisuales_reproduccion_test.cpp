#include "app/paneleslaterales.h"
#include "document/textonovela.h"
#include "editor/opciones.h"
#include "platform/engine/engine.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_files.h"
#include "player/actividadpresentacion.h"
#include "player/ayuda.h"
#include "player/opcionpresentacion.h"
#include "quelt/aplicacion.h"
#include "tests/app/lectura.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>
#include <numeric>

using platform::SoundPlayer;

namespace {

using Etiquetas = std::array<QString, Escena::salidas_por_escena>;

class NovelaTest : public Lectura {
protected:
    // Reads from `escena` as a reader who opened the novel from the start screen, where an end
    // or Esc brings up the play menu; the exit help of the first play is closed first.
    void LeeComoLector(Escena& escena)
    {
        Reproduce(escena);
        Control().PoneEstado(NovelasVisuales::reproduciendo);
        EsperaEscena();
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            Teclea(Qt::Key_Escape);
    }
    // How many points of two pictures of one size differ plainly to the eye.
    static int PuntosDistintos(const QImage& una, const QImage& otra)
    {
        int distintos = 0;
        for (int y = 0; y < una.height(); ++y)
            for (int x = 0; x < una.width(); ++x) {
                const QColor a = una.pixelColor(x, y), b = otra.pixelColor(x, y);
                if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())}) >= 64)
                    ++distintos;
            }
        return distintos;
    }
    static QString Localizado(const char* llave)
    {
        return platform::Localization::instance().text(QString::fromLatin1(llave));
    }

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
    Jugador().PoneVariable(QStringLiteral("vacia"), QString());
    struct Caso {
        QString nombre, dialogo, etiqueta;
        QString nombreMostrado, dialogoMostrado, botonMostrado;
    };
    const Caso casos[] = {
        {"", "Hello", "", "", "Hello", "Continue"},
        {"%nombre%", "", "Go on, %nombre%", "Ana", QString(QChar(0x2026)), "Go on, Ana"},
        {"Eva", "Hi %nombre%, %Nombre%", "", "Eva", "Hi Ana, %Nombre%", "Continue"},
        // The ellipsis stands for a dialogue the author left empty, not for one a variable empties.
        {"%vacia%", "%vacia%", "", "", "", "Continue"},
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
        EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::editando);
        Jugador().Inicia();
    }
}

// Each kind of dialogue box begins with its narrator's name at its top, in a desktop window and
// in a phone's: the box holds no empty band above the name.
TEST_F(NovelaTest, TheNarratorsNameStandsAtTheTopOfTheDialogueBox)
{
    struct Caso {
        const char* caja;
        TipoActividad actividad;
    };
    for (const Caso caso :
         {Caso{"narracion", TipoActividad::narracion}, Caso{"eleccion", TipoActividad::eleccion},
          Caso{"pregunta", TipoActividad::pregunta}})
        for (const QSize tamano : {QSize(1280, 720), QSize(360, 640)}) {
            SCOPED_TRACE(std::string(caso.caja) + " " + std::to_string(tamano.width()));
            pantalla->resize(tamano);
            Escena* escena = Crea({.actividad = caso.actividad,
                                   .nombre = "Keeper",
                                   .dialogo = "Will you help me?",
                                   .etiquetas = {"Yes", "No"},
                                   .variable = "respuesta"});
            Reproduce(*escena);
            EsperaEscena();
            Paso();
            QWidget* caja = Parte(caso.caja);
            ASSERT_TRUE(caja->isVisible());
            const auto* nombre = caja->findChild<QLabel*>(QStringLiteral("nombre"));
            ASSERT_NE(nombre, nullptr);
            // Where the name's letters begin: the label's text is drawn in its contents rectangle,
            // centred within it when the label is taller than a line.
            const QRect contenido = nombre->contentsRect();
            const int arribaTexto = nombre->mapTo(caja, contenido.topLeft()).y() +
                                    (contenido.height() - nombre->fontMetrics().height()) / 2;
            EXPECT_LE(arribaTexto, 12 + 6) << "the name's text begins " << arribaTexto << " pixels down";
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

// The equally likely draws of a random order: one of three for each of the five buttons.
constexpr int tiradas = 3 * 3 * 3 * 3 * 3;
static_assert(Escena::salidas_por_escena == 5);

// How many of the draws, taken from exit order, leave each exit at each place: [exit][place].
using Lugares = std::array<std::array<int, Escena::salidas_por_escena>, Escena::salidas_por_escena>;
Lugares LugaresEsperados()
{
    constexpr int salidas = Escena::salidas_por_escena;
    Lugares veces{};
    for (int tirada = 0; tirada < tiradas; ++tirada) {
        std::vector<int> orden(salidas);
        std::iota(orden.begin(), orden.end(), 0);
        // Each button from the last to the first draws 0 (to the front), 1 (stays) or 2 (to the back).
        for (int salida = salidas - 1, resto = tirada; salida >= 0; --salida, resto /= 3) {
            if (resto % 3 == 1)
                continue;
            orden.erase(std::find(orden.begin(), orden.end(), salida));
            orden.insert(resto % 3 == 0 ? orden.begin() : orden.end(), salida);
        }
        for (size_t lugar = 0; lugar < orden.size(); ++lugar)
            ++veces[size_t(orden[lugar])][lugar];
    }
    return veces;
}

// An ordered choice leaves its buttons in exit order; a random choice after it puts each exit
// at each place as often as the draws from that order say. The bounds, six deviations and one
// more, leave a fair draw outside less than once in a million runs; an order that keeps one
// exit first, or never sends a button to the back or leaves it, falls far outside.
TEST_F(NovelaTest, RandomOrderKeepsEveryOptionAndTheNextOrderedChoiceIsInExitOrderAgain)
{
    Escena* aleatoria = Crea(
        {.actividad = TipoActividad::eleccion, .etiquetas = {"a", "b", "c", "d", "e"}, .aleatorio = true});
    Escena* ordenada = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"a", "b", "c", "d", "e"}});
    const std::vector<std::pair<int, QString>> enOrden{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {4, "e"}};
    constexpr int veces = 300;
    Lugares vistos{};
    for (int vez = 0; vez < veces; ++vez) {
        Reproduce(*ordenada);
        EsperaEscena();
        ASSERT_EQ(OpcionesMostradas(), enOrden);
        Reproduce(*aleatoria);
        EsperaEscena();
        std::vector<std::pair<int, QString>> mostradas = OpcionesMostradas();
        for (size_t lugar = 0; lugar < mostradas.size(); ++lugar)
            ++vistos[size_t(mostradas[lugar].first)][lugar];
        std::sort(mostradas.begin(), mostradas.end());
        ASSERT_EQ(mostradas, enOrden) << "every option is shown once, with its own label";
    }
    const Lugares esperados = LugaresEsperados();
    for (size_t salida = 0; salida < vistos.size(); ++salida)
        for (size_t lugar = 0; lugar < vistos[salida].size(); ++lugar) {
            const double parte = esperados[salida][lugar] / double(tiradas);
            const double desvio = std::sqrt(veces * parte * (1 - parte));
            EXPECT_NEAR(vistos[salida][lugar], veces * parte, 6 * desvio + 1)
                << "exit " << salida << " at place " << lugar;
        }
}

// 1 to 5 take the options in the order they are shown, whichever exits a random order put
// there; each key is tried until it has taken an exit other than its own number's.
TEST_F(NovelaTest, NumberKeysTakeTheOptionsInTheRandomOrderShown)
{
    Escena* eleccion = Crea(
        {.actividad = TipoActividad::eleccion, .etiquetas = {"a", "b", "c", "d", "e"}, .aleatorio = true});
    std::vector<Escena*> destinos;
    for (int salida = 0; salida < Escena::salidas_por_escena; ++salida) {
        destinos.push_back(Crea({.dialogo = QString::number(salida)}));
        eleccion->Conecta(size_t(salida), destinos.back());
        destinos.back()->Conecta(0, eleccion);
    }
    Reproduce(*eleccion);
    EsperaEscena();
    Teclea(Qt::Key_Escape);
    ASSERT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isHidden());
    std::array<bool, Escena::salidas_por_escena> movida{};
    for (int vez = 0; vez < 1000 && std::find(movida.begin(), movida.end(), false) != movida.end(); ++vez) {
        const int lugar = vez % Escena::salidas_por_escena;
        const std::vector<std::pair<int, QString>> mostradas = OpcionesMostradas();
        ASSERT_EQ(mostradas.size(), size_t(Escena::salidas_por_escena));
        const int salida = mostradas[size_t(lugar)].first;
        Teclea(Qt::Key(Qt::Key_1 + lugar));
        ASSERT_EQ(Actual(), destinos[size_t(salida)]) << "key " << lugar + 1 << " on exit " << salida;
        movida[size_t(lugar)] = movida[size_t(lugar)] || salida != lugar;
        Teclea(Qt::Key_Space);
        ASSERT_EQ(Actual(), eleccion);
    }
    EXPECT_EQ(std::find(movida.begin(), movida.end(), false), movida.end());
}

// Whoever edits the screen description may wire an option button to an exit no scene has:
// pressing it says so in the log, once, as an error, and the reading stays where it is.
TEST_F(NovelaTest, AButtonWiredToAnExitNoSceneHasIsLoggedAndGoesNowhere)
{
    QTemporaryDir carpeta;
    for (const QString& nombre : QDir(QStringLiteral(":/screens")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/screens/") + nombre, carpeta.filePath(nombre)));
    QFile archivo(carpeta.filePath(QStringLiteral("presentacion.ui")));
    ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
    QString descripcion = QString::fromUtf8(archivo.readAll());
    const std::pair<const char*, int> cambios[] = {{"opcion3", 7}, {"opcion4", -1}};
    for (auto [boton, salida] : cambios) {
        const QRegularExpression argumento(
            QStringLiteral("(name=\"%1\">.*?<property name=\"argument\" stdset=\"0\"><number>)\\d+")
                .arg(QString::fromLatin1(boton)),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch hallado = argumento.match(descripcion);
        ASSERT_TRUE(hallado.hasMatch()) << boton;
        descripcion.replace(hallado.capturedEnd(1), hallado.capturedEnd() - hallado.capturedEnd(1),
                            QString::number(salida));
    }
    archivo.resize(0);
    archivo.write(descripcion.toUtf8());
    archivo.close();
    // The reading view is read from its description when the first reading starts.
    platform::ScreenFiles::set_folder(carpeta.path());
    const auto restaura = qScopeGuard([] { platform::ScreenFiles::set_folder({}); });

    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"a", "b", "c", "d", "e"}});
    std::vector<Escena*> destinos;
    for (int salida = 0; salida < Escena::salidas_por_escena; ++salida) {
        destinos.push_back(Crea({.dialogo = QString::number(salida)}));
        eleccion->Conecta(size_t(salida), destinos.back());
    }
    Reproduce(*eleccion);
    EsperaEscena();
    Teclea(Qt::Key_Escape);
    for (auto [boton, salida] : cambios) {
        platform::Log::clear();
        Toma(Parte(boton));
        QStringList errores;
        for (const platform::LogLine& linea : platform::Log::lines())
            if (linea.level == platform::LogLevel::error)
                errores << linea.message;
        EXPECT_EQ(errores, QStringList{QStringLiteral("No exit %1").arg(salida)});
        EXPECT_EQ(Actual(), eleccion) << boton;
        EXPECT_TRUE(Jugador().widget().isVisible()) << boton;
        EXPECT_EQ(OpcionesMostradas().size(), size_t(Escena::salidas_por_escena)) << boton;
    }
    Toma(OpcionEleccion(0));
    EXPECT_EQ(Actual(), destinos[0]);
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
    Documento::DatosEscena sinVariable = pregunta->Valores();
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

// A narration's and a question's one button is labelled from the first exit alone: the labels
// of the others are for a choice.
TEST_F(NovelaTest, TheContinueAndAnswerButtonsAreLabelledFromTheFirstExitAlone)
{
    Jugador().PoneVariable(QStringLiteral("v"), QStringLiteral("Ana"));
    struct Caso {
        TipoActividad actividad;
        Etiquetas etiquetas;
        const char* boton;
        QString rotulo;
    };
    const Caso casos[] = {
        {TipoActividad::pregunta, {"", "one", "two", "three", "four"}, "opcionPregunta", "Answer"},
        {TipoActividad::pregunta, {"Tell %v%", "one", "two"}, "opcionPregunta", "Tell Ana"},
        {TipoActividad::narracion, {"", "one", "two", "three", "four"}, "opcionNarracion", "Continue"},
        {TipoActividad::narracion, {"On, %v%", "", "two"}, "opcionNarracion", "On, Ana"},
    };
    for (const Caso& caso : casos) {
        Reproduce(*Crea({.actividad = caso.actividad, .etiquetas = caso.etiquetas, .variable = "w"}));
        EsperaEscena();
        EXPECT_EQ(Rotulo(Parte(caso.boton), "opcion"), caso.rotulo);
        EXPECT_EQ(Marca(Parte(caso.boton)), ColorSalida(0)) << caso.rotulo.toStdString();
    }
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
        Control().Partes().lectura.ContinuaEscena(salida);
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
        const Documento::DatosEscena antes = segunda->Valores();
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

TEST_F(NovelaTest, APuzzleShowsItsBackgroundNarratorAndDialogueAndNoButton)
{
    Escena* rompecabezas = Crea({.actividad = TipoActividad::rompecabezas,
                                 .nombre = "Ana",
                                 .dialogo = "Find the key",
                                 .imagen = Imagen("r.png")});
    Reproduce(*rompecabezas);
    ASSERT_TRUE(step_until([this] { return Jugador().Fundiendo(); }));
    const platform::ImageElement& ranura = Ranura(Jugador().Fondo());
    EXPECT_TRUE(ranura.isVisible());
    ASSERT_NE(ranura.display_image(), nullptr);
    EXPECT_EQ(ranura.display_image()->picture->width(), 32);
    const QWidget* caja = Parte("narracion");
    EXPECT_TRUE(caja->isVisible());
    EXPECT_EQ(Rotulo(caja, "nombre"), QStringLiteral("Ana"));
    EXPECT_EQ(Rotulo(caja, "dialogo"), QStringLiteral("Find the key"));
    EXPECT_TRUE(Parte("opcionNarracion")->isHidden());
    for (const char* otra : {"eleccion", "pregunta"})
        EXPECT_TRUE(Parte(otra)->isHidden()) << otra;
}

// The reader goes on at a whole second of the frame clock, and the frames after it fall on
// binary fractions of a second: the fade's end falls on a frame exactly.
void AlineaReloj()
{
    platform::Engine& motor = platform::Engine::instance();
    const double entero = std::ceil(motor.time());
    motor.step(entero - motor.time());
    ASSERT_EQ(motor.time(), entero);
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
    ASSERT_NO_FATAL_FAILURE(AlineaReloj());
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
    Paso(0.375);
    EXPECT_NEAR(Ranura(anterior).colour().alphaF(), 0.125, 0.01);
    // At the animation time itself the old picture is gone from sight but still on top; the
    // fade ends in the frame after it.
    Paso(0.125);
    EXPECT_EQ(Ranura(anterior).colour().alpha(), 0);
    EXPECT_TRUE(Jugador().Fundiendo());
    EXPECT_EQ(Superior(), &Ranura(anterior));
    Paso(1.0 / 64);
    EXPECT_EQ(Ranura(anterior).colour().alpha(), 0);
    EXPECT_FALSE(Jugador().Fundiendo());
    EXPECT_EQ(Superior(), &Ranura(actual));
}

// Without animation time the old picture stays whole until the first frame in which time has
// passed, and the fade ends there.
TEST_F(NovelaTest, WithoutAnimationTimeTheFadeEndsInTheFirstFrame)
{
    Escena* primera = Crea({.imagen = Imagen("1.png")});
    primera->Conecta(0, Crea({.imagen = Imagen("2.png", 0xff00ff00)}));
    Jugador().PoneSegundosAnimacion(0);
    Reproduce(*primera);
    EsperaEscena();
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
    const int anterior = Jugador().Fondo();
    Toma(Parte("opcionNarracion"));
    ASSERT_TRUE(Jugador().Fundiendo());
    Paso(0);
    EXPECT_EQ(Ranura(anterior).colour().alpha(), 255);
    EXPECT_TRUE(Jugador().Fundiendo()) << "no time has passed";
    EXPECT_EQ(Superior(), &Ranura(anterior));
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
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
    EXPECT_EQ(Jugador().ImagenesGuardadas(), (QStringList{c, b}));
    Toma(Parte("opcionNarracion"));
    EXPECT_EQ(Actual(), segunda);
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
    EXPECT_EQ(Jugador().ImagenesGuardadas(), (QStringList{d}));
    // The current picture stays in its slot though the cache let it go.
    ASSERT_NE(Ranura(Jugador().Fondo()).display_image(), nullptr);
}

// Each scene that needs the picture asks for it once: the preload of the first scene, then the
// second scene itself, whose exit to a third with the same picture is not preloaded again, then
// the third.
TEST_F(NovelaTest, APictureThatCannotBeLoadedLeavesTheSlotEmptyAndEachSceneThatNeedsItAsksOnce)
{
    const QString falta = datos.filePath(QStringLiteral("missing.png"));
    Escena* primera = Crea({.imagen = Imagen("a.png")});
    Escena* segunda = Crea({.imagen = falta});
    Escena* tercera = Crea({.imagen = falta});
    primera->Conecta(0, segunda);
    segunda->Conecta(0, tercera);
    Reproduce(*primera);
    EsperaEscena();
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
    EXPECT_EQ(Registradas(QStringLiteral("Failed load ")), 1);
    const QSignalSpy mostradas(&Jugador(), &Novela::escenaMostrada);
    for (int paso = 0; paso < 2; ++paso) {
        Toma(Parte("opcionNarracion"));
        ASSERT_TRUE(step_until([&] { return mostradas.count() == paso + 1; }));
        ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
        EXPECT_EQ(Ranura(Jugador().Fondo()).display_image(), nullptr);
        EXPECT_TRUE(Parte("opcionNarracion")->isVisible());
        EXPECT_EQ(Registradas(QStringLiteral("Failed load ")), 2 + paso);
    }
    EXPECT_EQ(Actual(), tercera);
}

// A server that refuses a picture once: the scene that needs it asks again, whether the
// preload that was refused ended before the reader went on or was still under way.
TEST_F(NovelaTest, APictureRefusedOnceIsAskedForAgainByTheSceneThatNeedsIt)
{
    for (const bool enCurso : {false, true}) {
        SCOPED_TRACE(enCurso ? "refused while the reader goes on" : "refused before the reader goes on");
        const QByteArray ruta = enCurso ? "/tarde.png" : "/antes.png";
        LoopbackServer::Answer rechazo;
        rechazo.status = 503;
        rechazo.held = enCurso;
        servidor.route(ruta, rechazo);
        Escena* primera = Crea({.imagen = Imagen("a.png")});
        Escena* segunda = Crea({.dialogo = "second", .imagen = Direccion(ruta)});
        primera->Conecta(0, segunda);
        Reproduce(*primera);
        EsperaEscena();
        if (enCurso)
            ASSERT_TRUE(step_until([this] { return servidor.held_count() == 1; }));
        else
            ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
        servidor.route_ok(ruta, LoopbackServer::png(20, 20, 0xff00ff00), "image/png");
        Toma(Parte("opcionNarracion"));
        servidor.release();
        ASSERT_TRUE(step_until([this] { return Rotulo(Parte("narracion"), "dialogo") == "second"; }));
        EXPECT_EQ(servidor.count(ruta), 2);
        const platform::ImageElement& ranura = Ranura(Jugador().Fondo());
        ASSERT_NE(ranura.display_image(), nullptr);
        EXPECT_EQ(ranura.display_image()->picture->width(), 20);
        Control().SaleNovela();
    }
}

// Two exits lead to scenes with the same picture, and the reader takes a third way while it
// loads: the player's own clean-up lets it go. Arriving late, it stays out of the cache, and a
// later scene that needs it loads it.
TEST_F(NovelaTest, APictureTheReaderNoLongerNeedsIsNeitherKeptNorTakenForAFailure)
{
    LoopbackServer::Answer retenida;
    retenida.body = LoopbackServer::png(20, 20, 0xff00ff00);
    retenida.held = true;
    servidor.route("/compartida.png", retenida);
    const QString compartida = Direccion("/compartida.png");
    const QString otra = Imagen("otra.png");
    Escena* primera = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"one", "two", "away"}});
    Escena* una = Crea({.dialogo = "one", .imagen = compartida});
    Escena* dos = Crea({.dialogo = "two", .imagen = compartida});
    Escena* aparte = Crea({.dialogo = "away"});
    Escena* despues = Crea({.dialogo = "after", .imagen = otra});
    primera->Conecta(0, una);
    primera->Conecta(1, dos);
    primera->Conecta(2, aparte);
    aparte->Conecta(0, despues);
    despues->Conecta(0, una);
    Reproduce(*primera);
    EsperaEscena();
    ASSERT_TRUE(step_until([this] { return servidor.held_count() == 1; }));
    Toma(OpcionEleccion(2));
    ASSERT_TRUE(step_until([this] { return Rotulo(Parte("narracion"), "dialogo") == "away"; }));
    servidor.release();
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
    step_frames(2);
    EXPECT_EQ(Jugador().ImagenesGuardadas(), QStringList{otra}) << "the late picture stays out";

    servidor.route_ok("/compartida.png", LoopbackServer::png(20, 20, 0xff00ff00), "image/png");
    Toma(Parte("opcionNarracion"));
    ASSERT_TRUE(step_until([this] { return Rotulo(Parte("narracion"), "dialogo") == "after"; }));
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
    Toma(Parte("opcionNarracion"));
    ASSERT_TRUE(step_until([this] { return Rotulo(Parte("narracion"), "dialogo") == "one"; }));
    EXPECT_EQ(Actual(), una);
    const platform::ImageElement& ranura = Ranura(Jugador().Fondo());
    ASSERT_NE(ranura.display_image(), nullptr);
    EXPECT_EQ(ranura.display_image()->picture->width(), 20);
}

// What the background shows at its middle, as the reader sees it.
QRgb Visto(QWidget& fondos)
{
    const QImage imagen = fondos.grab().toImage();
    return imagen.pixel(imagen.rect().center());
}

TEST_F(NovelaTest, TheCurrentPictureStaysWhileTheNextLoadsAndThenFadesIntoIt)
{
    constexpr QRgb rojo = 0xffff0000, verde = 0xff00ff00, azul = 0xff0000ff;
    LoopbackServer::Answer retenida;
    retenida.body = LoopbackServer::png(32, 18, azul);
    retenida.held = true;
    servidor.route("/tercera.png", retenida);
    Escena* primera = Crea({.imagen = Imagen("1.png", rojo)});
    Escena* segunda = Crea({.dialogo = "second", .imagen = Imagen("2.png", verde)});
    Escena* tercera = Crea({.dialogo = "third", .imagen = Direccion("/tercera.png")});
    Escena* cuarta = Crea({.dialogo = "fourth", .imagen = Imagen("4.png", verde)});
    Escena* quinta = Crea({.dialogo = "fifth", .imagen = Imagen("5.png", rojo)});
    primera->Conecta(0, segunda);
    segunda->Conecta(0, tercera);
    tercera->Conecta(0, cuarta);
    cuarta->Conecta(0, quinta);
    Jugador().PoneSegundosAnimacion(1);
    QWidget& fondos = *Objeto(QStringLiteral("fondos"));
    Reproduce(*primera);
    EsperaEscena();
    step_until([this] { return !Jugador().Fundiendo(); }, 20000, 0.25);
    EXPECT_EQ(Visto(fondos), rojo);
    // The reader goes on before the fade into the second picture has ended: while the third
    // loads, that fade runs to its end and the second picture stays.
    Toma(Parte("opcionNarracion"));
    Paso(0.3);
    Toma(Parte("opcionNarracion"));
    int verde0 = 0;
    for (int cuarto = 1; cuarto <= 6; ++cuarto) {
        Paso(0.25);
        const QColor visto(Visto(fondos));
        EXPECT_GE(visto.green(), verde0) << "after " << cuarto << " quarters";
        verde0 = visto.green();
        if (cuarto >= 3) {
            EXPECT_EQ(visto, QColor(verde)) << "after " << cuarto << " quarters";
        }
    }
    ASSERT_TRUE(step_until([this] { return servidor.held_count() == 1; }));
    servidor.release();
    ASSERT_TRUE(step_until([this] { return Rotulo(Parte("narracion"), "dialogo") == "third"; }));
    Paso(0.5);
    const QColor mitad(Visto(fondos));
    EXPECT_NEAR(mitad.green(), 127, 20) << "half way the second picture still shows";
    EXPECT_NEAR(mitad.blue(), 127, 20) << "and the third shows through";
    EXPECT_EQ(mitad.red(), 0);
    Paso(0.6);
    EXPECT_EQ(QColor(Visto(fondos)), QColor(azul));

    // A picture ready at once, taken before the last fade has ended, fades in under the picture
    // shown, not over it.
    Toma(Parte("opcionNarracion"));
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }, 20000, 0.001));
    Paso(0.3);
    Toma(Parte("opcionNarracion"));
    ASSERT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("fifth"));
    Paso(0.25);
    const QColor cuarto(Visto(fondos));
    EXPECT_NEAR(cuarto.green(), 191, 20) << "the fourth picture fades out";
    EXPECT_NEAR(cuarto.red(), 64, 20) << "over the fifth";
    Paso(1);
    EXPECT_EQ(QColor(Visto(fondos)), QColor(rojo));
}

// A sound that comes after the reader has gone on plays nothing: the scene shown keeps its
// silence, or its own sound.
TEST_F(NovelaTest, ASoundArrivingAfterTheReaderWentOnIsDropped)
{
    LoopbackServer::Answer lenta;
    lenta.body = LoopbackServer::wav(3000);
    lenta.headers = {{"Content-Type", "audio/wav"}};
    lenta.held = true;
    servidor.route("/lenta.wav", lenta);
    servidor.route_ok("/propia.wav", LoopbackServer::wav(), "audio/wav");
    SoundPlayer& reproductor = *Control().reproductorSonido;
    for (const QString& siguiente : {QString(), Direccion("/propia.wav")}) {
        SCOPED_TRACE(siguiente.isEmpty() ? "a silent scene" : "a scene with its own sound");
        Escena* primera = Crea({.sonido = Direccion("/lenta.wav")});
        Escena* segunda = Crea({.dialogo = "second", .sonido = siguiente});
        primera->Conecta(0, segunda);
        Reproduce(*primera);
        ASSERT_TRUE(step_until([this] { return servidor.held_count() == 1; }));
        EsperaEscena();
        Toma(Parte("opcionNarracion"));
        ASSERT_TRUE(step_until([this] { return Rotulo(Parte("narracion"), "dialogo") == "second"; }));
        ASSERT_TRUE(step_until([] { return Quelt::Archivos::cargasSimultaneas == 1; }));
        servidor.release();
        ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
        step_frames(2);
        if (siguiente.isEmpty()) {
            EXPECT_FALSE(reproductor.is_playing());
        } else {
            ASSERT_NE(reproductor.sound(), nullptr);
            EXPECT_EQ(reproductor.sound()->address(), QUrl(siguiente));
        }
        Control().SaleNovela();
    }
}

// A sound that comes after the reader left the reading plays nothing: not on the start
// screen, not under the play menu at the end of the novel, not in the editor.
TEST_F(NovelaTest, ASoundArrivingAfterTheReaderLeftTheReadingIsDropped)
{
    LoopbackServer::Answer lenta;
    lenta.body = LoopbackServer::wav(3000);
    lenta.headers = {{"Content-Type", "audio/wav"}};
    lenta.held = true;
    servidor.route("/lenta.wav", lenta);
    SoundPlayer& reproductor = *Control().reproductorSonido;
    struct Caso {
        const char* nombre;
        NovelasVisuales::Estado estado;
        std::function<void()> sale;
    };
    const Caso casos[] = {
        {"the end back in the editor", NovelasVisuales::editando, [&] { Teclea(Qt::Key_Space); }},
        {"the end under the play menu", NovelasVisuales::reproduciendo, [&] { Teclea(Qt::Key_Space); }},
        {"back to start", NovelasVisuales::reproduciendo,
         [&] {
             Teclea(Qt::Key_Escape);
             Pulsa(QStringLiteral("volverInicio"));
             ASSERT_TRUE(Objeto(QStringLiteral("inicio"))->isVisible());
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Control().Partes().edicion.EditaNovela();
        Escena* ultima = Crea({.dialogo = "last", .sonido = Direccion("/lenta.wav")});
        Reproduce(*ultima);
        Control().PoneEstado(caso.estado);
        EsperaEscena();
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            Teclea(Qt::Key_Escape);
        ASSERT_TRUE(step_until([this] { return servidor.held_count() == 1; }));
        caso.sale();
        servidor.release();
        ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
        step_frames(2);
        EXPECT_FALSE(reproductor.is_playing());
        EXPECT_TRUE(!reproductor.sound() || reproductor.sound()->address() != QUrl(Direccion("/lenta.wav")));
    }
}

// The play menu pauses the reading's sound; one that arrives while it is open waits paused too,
// and Continue starts it.
TEST_F(NovelaTest, ASoundArrivingUnderThePauseMenuWaitsForContinue)
{
    LoopbackServer::Answer lenta;
    lenta.body = LoopbackServer::wav(3000);
    lenta.headers = {{"Content-Type", "audio/wav"}};
    lenta.held = true;
    servidor.route("/lenta.wav", lenta);
    SoundPlayer& reproductor = *Control().reproductorSonido;
    Escena* escena = Crea({.dialogo = "waiting", .sonido = Direccion("/lenta.wav")});
    Reproduce(*escena);
    Control().PoneEstado(NovelasVisuales::reproduciendo);
    EsperaEscena();
    if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
        Teclea(Qt::Key_Escape);
    ASSERT_TRUE(step_until([this] { return servidor.held_count() == 1; }));
    Teclea(Qt::Key_Escape);
    ASSERT_TRUE(Objeto(QStringLiteral("reproduccion"))->isVisible());
    servidor.release();
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
    step_frames(2);
    ASSERT_TRUE(reproductor.sound());
    EXPECT_EQ(reproductor.sound()->address(), QUrl(Direccion("/lenta.wav")));
    EXPECT_FALSE(reproductor.is_playing());
    Pulsa(QStringLiteral("continuarNovela"));
    EXPECT_FALSE(Objeto(QStringLiteral("reproduccion"))->isVisible());
    EXPECT_TRUE(reproductor.is_playing());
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
    Control().Partes().lectura.ReproduceEscena();
    EsperaEscena();
    const int ranura = Jugador().Fondo();
    servidor.release();
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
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
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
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
        ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
        EXPECT_EQ(servidor.count("/tema.wav") - antes, caso.peticiones);
        EXPECT_TRUE(reproductor.is_playing());
        EXPECT_EQ(*Control().Partes().lectura.RutaSonido(), Direccion("/tema.wav"));
        // A scene without a sound stops it.
        Toma(Parte("opcionNarracion"));
        EsperaEscena();
        EXPECT_EQ(reproductor.state(), SoundPlayer::State::stopped);
        Control().SaleNovela();
    }
}

TEST_F(NovelaTest, ASoundThatCannotBeLoadedLeavesTheSceneSilentAndEachSceneThatNeedsItAsksOnce)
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
        ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
        step_frames(2);
        EXPECT_FALSE(reproductor.is_playing());
        EXPECT_TRUE(Parte("opcionNarracion")->isVisible());
        EXPECT_EQ(Registradas(QStringLiteral("Failed load ")), 1 + paso);
    }
    EXPECT_EQ(Actual(), segunda);
}

TEST_F(NovelaTest, ASceneSoundWaitsForItsDelay)
{
    servidor.route_ok("/tarde.wav", LoopbackServer::wav(), "audio/wav");
    Escena* escena = Crea({.sonido = Direccion("/tarde.wav"), .retraso = 2});
    Reproduce(*escena);
    SoundPlayer& reproductor = *Control().reproductorSonido;
    ASSERT_TRUE(step_until([&] { return reproductor.is_playing(); }));
    // is_playing() is already true while the delay runs, so only the state tells waiting from
    // sounding.
    EXPECT_EQ(reproductor.state(), SoundPlayer::State::waiting);
    // Just past the two seconds of delay set on the scene.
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
    // The exit help of the first play lies over the reading and takes the keys first: the
    // story stays where it is, and Enter presses its Close. Esc would close it too.
    ASSERT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isVisible());
    for (const Qt::Key tecla : {Qt::Key_Space, Qt::Key_1}) {
        teclea(tecla);
        EXPECT_EQ(Actual(), narracion);
        EXPECT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isVisible());
    }
    teclea(Qt::Key_Return);
    EXPECT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isHidden());
    EXPECT_EQ(Actual(), narracion);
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
    teclea(Qt::Key_Escape);
    EXPECT_TRUE(Jugador().widget().isHidden());
    EXPECT_TRUE(Control().editor->widget().isVisible());
}

// Under the play menu the story takes no key: digits choose nothing, Tab keeps to the menu,
// Enter in a slot's key field saves that slot, and Esc or Enter on "Continue reading" goes back
// to the reading as it was, a question's answer field holding the keyboard again.
TEST_F(NovelaTest, UnderThePlayMenuOnlyTheMenuTakesKeys)
{
    Escena* pregunta = Crea({.actividad = TipoActividad::pregunta, .variable = "v"});
    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"a", "b", "c", "d", "e"}});
    Escena* narracion = Crea({.dialogo = "n"});
    pregunta->Conecta(0, eleccion);
    for (int salida = 0; salida < Escena::salidas_por_escena; ++salida)
        eleccion->Conecta(size_t(salida), narracion);
    narracion->Conecta(0, pregunta);
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::identidad, QStringLiteral("novela-teclas"));
    QWidget& menu = *Objeto(QStringLiteral("reproduccion"));
    for (Escena* escena : {narracion, eleccion, pregunta}) {
        LeeComoLector(*escena);
        Jugador().PoneVariable(QStringLiteral("v"), QStringLiteral("Ana"));
        const auto sigueIgual = [&](const char* paso) {
            EXPECT_EQ(Actual(), escena) << paso;
            EXPECT_EQ(*Jugador().Variables().find(QStringLiteral("v")), QStringLiteral("Ana")) << paso;
        };
        Teclea(Qt::Key_Escape);
        ASSERT_TRUE(menu.isVisible());
        EXPECT_TRUE(EnfocadoEn(menu));
        for (const Qt::Key tecla : {Qt::Key_1, Qt::Key_2, Qt::Key_5})
            Teclea(tecla);
        sigueIgual("digits");
        for (int vez = 0; vez < 40; ++vez) {
            Teclea(Qt::Key_Tab);
            ASSERT_TRUE(EnfocadoEn(menu)) << (Foco() ? Foco()->objectName().toStdString() : "none");
        }
        auto* clave = Objeto<QLineEdit>(QStringLiteral("claveGuardado1"));
        QTest::mouseClick(clave, Qt::LeftButton);
        ASSERT_EQ(Foco(), clave);
        clave->clear();
        QTest::keyClicks(clave, QStringLiteral("k"));
        Teclea(Qt::Key_Return);
        EXPECT_EQ(Objeto<QLabel>(QStringLiteral("marcaGuardado1"))->text(), Localizado("SlotSaved"));
        EXPECT_TRUE(menu.isVisible());
        sigueIgual("Enter in a key field");
        Teclea(Qt::Key_Escape);
        EXPECT_TRUE(menu.isHidden());
        sigueIgual("Esc");
        Teclea(Qt::Key_Escape);
        ASSERT_TRUE(menu.isVisible());
        EXPECT_EQ(Foco(), Objeto(QStringLiteral("continuarNovela")));
        Teclea(Qt::Key_Return);
        EXPECT_TRUE(menu.isHidden());
        sigueIgual("Enter on Continue reading");
        if (escena == pregunta)
            EXPECT_EQ(Foco(), Parte("respuestaPregunta"));
        else
            EXPECT_TRUE(EnfocadoEn(Jugador().widget()));
    }
}

// The second click of a double click, and every click of a fast run, lands on whatever the
// next scene shows under the pointer: none of them takes an exit unseen, and neither does a
// key held down. A click of its own goes on.
TEST_F(NovelaTest, AClickSoonAfterTheStoryMovedOnTakesNoExitNorDoesAHeldKey)
{
    Escena* inicio = Crea({.dialogo = "start"});
    Escena* narracion = Crea({.dialogo = "n"});
    Escena* pregunta = Crea({.actividad = TipoActividad::pregunta, .variable = "v"});
    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"a", "b", "c", "d", "e"}});
    Escena* fin = Crea({.dialogo = "end"});
    inicio->Conecta(0, narracion);
    narracion->Conecta(0, pregunta);
    pregunta->Conecta(0, eleccion);
    for (int salida = 0; salida < Escena::salidas_por_escena; ++salida)
        eleccion->Conecta(size_t(salida), fin);
    Reproduce(*inicio);
    EsperaEscena();
    Teclea(Qt::Key_Escape);
    ASSERT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isHidden());
    const QPoint punto = Centro(*Parte("opcionNarracion"));
    const int intervalo = QApplication::doubleClickInterval();

    // Space held down goes on once.
    for (const bool repetida : {false, true, true, true}) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repetida);
        QApplication::sendEvent(Foco(), &tecla);
    }
    EXPECT_EQ(Actual(), narracion);

    struct Caso {
        const char* nombre;
        std::function<void()> clics;
    };
    const Caso casos[] = {
        {"a double click", [&] { QTest::mouseDClick(pantalla->windowHandle(), Qt::LeftButton, {}, punto); }},
        {"eight fast clicks", [&] { Clics(punto, 8, intervalo / 10); }},
    };
    for (const Caso& caso : casos) {
        Reproduce(*narracion);
        EsperaEscena();
        ASSERT_EQ(pantalla->childAt(punto)->parentWidget(), Parte("opcionNarracion"));
        caso.clics();
        EXPECT_EQ(Actual(), pregunta) << caso.nombre;
        EXPECT_EQ(Jugador().Variables().find(QStringLiteral("v")), nullptr) << caso.nombre;
    }
    // A click well after the scene came up is the reader's own.
    QTest::mouseClick(pantalla->windowHandle(), Qt::LeftButton, {}, punto, intervalo);
    EXPECT_EQ(Actual(), eleccion);
    EXPECT_EQ(*Jugador().Variables().find(QStringLiteral("v")), QString());
}

// Whichever button of the reading holds the keyboard, as the Information panel's Close leaves
// it, Space goes on in the story; each of them shows when it holds the keyboard.
TEST_F(NovelaTest, SpaceGoesOnWhicheverButtonOfTheReadingHoldsTheKeyboardAndShowsIt)
{
    std::vector<Escena*> escenas;
    for (int numero = 0; numero < 6; ++numero) {
        escenas.push_back(Crea({.dialogo = QString::number(numero)}));
        if (numero > 0)
            escenas[size_t(numero - 1)]->Conecta(0, escenas.back());
    }
    Reproduce(*escenas[0]);
    EsperaEscena();
    Teclea(Qt::Key_Escape);
    // The guide, which once stood over a reading with its Close holding the keyboard, is not
    // there; a press on the reading's ground leaves no button holding the keys either.
    EXPECT_FALSE(Objeto(QStringLiteral("informacion"))->isVisible());
    QTest::mouseClick(&Jugador().widget(), Qt::LeftButton, {}, QPoint(4, 4));
    Teclea(Qt::Key_Space);
    ASSERT_TRUE(Jugador().widget().isVisible());
    EXPECT_EQ(Actual(), escenas[1]);

    size_t leida = 1;
    for (const char* nombre : {"salirNovela", "opcionNarracion"}) {
        QWidget* boton = Parte(nombre);
        for (int vez = 0; vez < 80 && Foco() != boton; ++vez)
            Teclea(Qt::Key_Tab);
        ASSERT_EQ(Foco(), boton) << nombre;
        const QImage enfocado = boton->grab().toImage();
        Teclea(Qt::Key_Space);
        ASSERT_TRUE(Jugador().widget().isVisible()) << nombre;
        EXPECT_EQ(Actual(), escenas[++leida]) << nombre;
        ASSERT_NE(Foco(), boton);
        // A ring of its own: the button's width in points that plainly change.
        EXPECT_GE(PuntosDistintos(boton->grab().toImage(), enfocado), boton->width()) << nombre;
    }
}

// At a scene that goes on the menu says the reading is paused; "The end" only where the reader
// took an exit to nowhere or the scene offers none, and there the menu offers to read the
// novel again from its start, with no variables.
TEST_F(NovelaTest, TheMenuSaysTheEndOnlyAtAnEndAndOffersToReadAgainThere)
{
    Escena* inicio = Crea({.actividad = TipoActividad::pregunta, .variable = "v"});
    Escena* medio = Crea({.dialogo = "middle"});
    Escena* ultima = Crea({.dialogo = "last"});
    Escena* rompecabezas = Crea({.actividad = TipoActividad::rompecabezas});
    inicio->Conecta(0, medio);
    medio->Conecta(0, ultima);
    Control().editor->PoneEscenaInicio(inicio);
    QWidget& menu = *Objeto(QStringLiteral("reproduccion"));
    const auto titulo = [this] { return Objeto<QLabel>(QStringLiteral("reproduccionTitulo"))->text(); };

    LeeComoLector(*rompecabezas);
    Teclea(Qt::Key_Escape);
    ASSERT_TRUE(menu.isVisible());
    // The menu's widgets are read when it first comes up.
    QWidget& leerDeNuevo = *Objeto(QStringLiteral("leerDeNuevo"));
    EXPECT_EQ(titulo(), Localizado("TheEnd")) << "a puzzle offers no way on";
    EXPECT_TRUE(leerDeNuevo.isVisible());

    LeeComoLector(*inicio);
    QTest::keyClicks(Foco(), QStringLiteral("Ana"));
    Teclea(Qt::Key_Return);
    ASSERT_EQ(Actual(), medio);
    Teclea(Qt::Key_Escape);
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(titulo(), Localizado("ReadingPaused"));
    EXPECT_TRUE(leerDeNuevo.isHidden());
    Teclea(Qt::Key_Escape);
    Teclea(Qt::Key_Space);
    ASSERT_EQ(Actual(), ultima);
    Teclea(Qt::Key_Space);
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(titulo(), Localizado("TheEnd"));
    EXPECT_EQ(Foco(), &leerDeNuevo);
    Teclea(Qt::Key_Return);
    EXPECT_TRUE(menu.isHidden());
    EXPECT_EQ(Actual(), inicio);
    EXPECT_TRUE(Jugador().Variables().isEmpty());
    EXPECT_EQ(Foco(), Parte("respuestaPregunta"));
    EXPECT_TRUE(Parte<QLineEdit>("respuestaPregunta")->text().isEmpty());
}

// What the reader types and what the novel says are shown as written: markup is not read.
TEST_F(NovelaTest, AnswersAndTheNovelsTextsAreShownAsWritten)
{
    Escena* pregunta = Crea({.actividad = TipoActividad::pregunta,
                             .nombre = "<i>Eva</i>",
                             .dialogo = "<b>Name?</b>",
                             .etiquetas = {"<u>Go</u>"},
                             .variable = "v"});
    Escena* saludo = Crea({.nombre = "%v%", .dialogo = "Hello %v%", .etiquetas = {"Bye %v%"}});
    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"<s>%v%</s>"}});
    pregunta->Conecta(0, saludo);
    saludo->Conecta(0, eleccion);
    const auto comoEscrito = [](const QWidget* parte, const char* rotulo) {
        const auto* etiqueta = parte->findChild<QLabel*>(QString::fromLatin1(rotulo));
        return etiqueta->textFormat() == Qt::PlainText ||
               (etiqueta->textFormat() == Qt::AutoText && !Qt::mightBeRichText(etiqueta->text()));
    };
    LeeComoLector(*pregunta);
    QTest::keyClicks(Foco(), QStringLiteral("<b>Ana</b>"));
    for (const char* rotulo : {"nombre", "dialogo"})
        EXPECT_TRUE(comoEscrito(Parte("pregunta"), rotulo)) << rotulo;
    EXPECT_TRUE(comoEscrito(Parte("opcionPregunta"), "opcion"));
    Teclea(Qt::Key_Return);
    ASSERT_EQ(Actual(), saludo);
    EXPECT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("Hello <b>Ana</b>"));
    for (const char* rotulo : {"nombre", "dialogo"})
        EXPECT_TRUE(comoEscrito(Parte("narracion"), rotulo)) << rotulo;
    EXPECT_TRUE(comoEscrito(Parte("opcionNarracion"), "opcion"));
    Teclea(Qt::Key_Space);
    ASSERT_EQ(Actual(), eleccion);
    EXPECT_TRUE(comoEscrito(OpcionEleccion(0), "opcion"));
}

TEST_F(NovelaTest, TheExitHelpShowsWhenAPlayStartsUntilTheReaderClosesIt)
{
    Escena* escena = Crea({});
    Reproduce(*escena);
    EXPECT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isVisible());
    Control().Partes().paneles.CierraAyudaSalida();
    Control().SaleNovela();
    Reproduce(*escena);
    EXPECT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isHidden());
}

// The lit dot walks along the row, each in its own place, rather than one dot standing still.
TEST_F(NovelaTest, TheExitHelpsLitDotMovesAlongItsRow)
{
    Escena* escena = Crea({});
    Reproduce(*escena);
    QWidget* panel = Objeto(QStringLiteral("ayudaSalida"));
    ASSERT_TRUE(panel->isVisible());
    const auto lugarEncendido = [&] {
        std::optional<QPoint> lugar;
        for (const char* nombre : {"indicador0", "indicador1", "indicador2"}) {
            QWidget* indicador = Objeto(QString::fromLatin1(nombre));
            if (indicador->isVisible()) {
                EXPECT_FALSE(lugar) << "two dots lit at once";
                lugar = indicador->mapTo(panel, indicador->rect().center());
            }
        }
        return lugar;
    };
    QSet<int> lugares;
    for (int paso = 0; paso < 3; ++paso) {
        const std::optional<QPoint> lugar = lugarEncendido();
        ASSERT_TRUE(lugar) << paso;
        lugares.insert(lugar->x());
        step_frames(int(Ayuda::segundosIndicador / 0.02) + 1);
    }
    EXPECT_EQ(lugares.size(), 3);
}

// Every scene shown asks for what the one before left behind to be given back, and it is, once
// the frame that showed the scene is over.
TEST_F(NovelaTest, EachSceneShownGivesBackWhatTheOneBeforeLeftBehind)
{
    const QString imagen = Imagen("a.png");
    std::vector<Escena*> escenas;
    for (int numero = 0; numero < 4; ++numero) {
        escenas.push_back(Crea({.dialogo = QString::number(numero), .imagen = imagen}));
        if (numero > 0)
            escenas[size_t(numero - 1)]->Conecta(0, escenas.back());
    }
    Reproduce(*escenas[0]);
    EsperaEscena();
    Teclea(Qt::Key_Escape);
    for (size_t siguiente = 1; siguiente < escenas.size(); ++siguiente) {
        ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
        ASSERT_TRUE(step_until([] { return !Quelt::Aplicacion::_->LiberacionPedida(); }));
        const int liberadas = platform::Housekeeping::releases();
        Teclea(Qt::Key_Space);
        ASSERT_EQ(Actual(), escenas[siguiente]);
        EXPECT_TRUE(Quelt::Aplicacion::_->LiberacionPedida()) << siguiente;
        ASSERT_TRUE(step_until([] { return !Quelt::Aplicacion::_->LiberacionPedida(); }));
        EXPECT_EQ(platform::Housekeeping::releases(), liberadas + 1) << siguiente;
    }
}

TEST_F(NovelaTest, LimpiaForgetsVariablesAndPictures)
{
    Escena* primera = Crea({.imagen = Imagen("a.png")});
    primera->Conecta(0, Crea({.imagen = Imagen("b.png")}));
    Reproduce(*primera);
    EsperaEscena();
    ASSERT_TRUE(step_until([this] { return CargasQuietas(); }));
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
    const Documento::ModeloNovela& modelo = Control().editor->Modelo();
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
