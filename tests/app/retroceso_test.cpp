#include "app/lecturanovela.h"
#include "player/pasoslectura.h"
#include "tests/app/contraste.h"
#include "tests/app/lectura.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

namespace {

// The sample novel read from the start screen: the keeper's lighthouse, whose second scene asks
// the reader's name, whose fourth offers three ways in any order.
class RetrocesoTest : public Lectura {
protected:
    // The scenes of the sample, by identity.
    static constexpr qint32 llegada = 0, guardian = 1, bienvenida = 2, eleccion = 3, escaleras = 4, playa = 6,
                            barca = 11;
    // The exits of the choice.
    static constexpr int subir = 0, caminar = 1, volver = 2;

    void LeeMuestra()
    {
        Control().Inicia();
        Paso();
        Pulsa(QStringLiteral("botonReproducir"));
        auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
        ASSERT_NE(campo, nullptr);
        campo->clear();
        QTest::keyClicks(campo, QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro/faro.kolma"));
        Pulsa(QStringLiteral("aceptarArchivo"));
        ASSERT_TRUE(step_until([this] { return Leida() == llegada && Mostrada(); }));
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            Teclea(Qt::Key_Escape);
        ASSERT_TRUE(Objeto(QStringLiteral("ayudaSalida"))->isHidden());
    }

    // Waits for scene `escena` to be on screen with its buttons: until its picture is in, the
    // scene before stays without them.
    void EsperaLeida(qint32 escena)
    {
        ASSERT_TRUE(step_until([&] { return Leida() == escena && Mostrada() && ConBotones(); }))
            << "reading " << (Leida() ? *Leida() : -1) << " instead of " << escena;
    }

    bool ConBotones() const
    {
        for (const char* boton : {"opcionNarracion", "opcionPregunta", "opcion0", "opcion1", "opcion2"})
            if (Parte(boton)->isVisible())
                return true;
        return false;
    }
    QString Dialogo() const
    {
        for (const char* caja : {"narracion", "eleccion", "pregunta"})
            if (QWidget* visible = Parte(caja); visible && visible->isVisible())
                return Rotulo(visible, "dialogo");
        return {};
    }
    std::optional<QString> Variable(const char* nombre) const
    {
        const QString* valor = Jugador().Variables().find(QString::fromLatin1(nombre));
        return valor ? std::optional(*valor) : std::nullopt;
    }

    // Answers the keeper's question with `nombre` and reads on to the choice.
    void Responde(const QString& nombre)
    {
        ASSERT_EQ(Foco(), Parte("respuestaPregunta"));
        QTest::keyClicks(Foco(), nombre);
        Teclea(Qt::Key_Return);
        EsperaLeida(bienvenida);
        Teclea(Qt::Key_Space);
        EsperaLeida(eleccion);
    }

    // The wheel turned by `giro` at `punto` of the window, given to the widget there as the
    // window system gives it, as QTest gives its keys: what that widget does not take goes on
    // to its parents.
    void Rueda(QPoint punto, int giro) const
    {
        QWidget* debajo = pantalla->childAt(punto);
        ASSERT_NE(debajo, nullptr);
        const QPointF local = debajo->mapFrom(pantalla.get(), QPointF(punto));
        QWheelEvent rueda(local, debajo->mapToGlobal(local), QPoint(), QPoint(0, giro), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&rueda);
        qApp->notify(debajo, &rueda);
    }

    // The rows of the log of what was read, as it shows them.
    QStringList Filas() const
    {
        const QAbstractItemModel* modelo = Objeto<QListView>(QStringLiteral("lineasHistorial"))->model();
        QStringList filas;
        for (int fila = 0; fila < modelo->rowCount(); ++fila)
            filas << modelo->index(fila, 0).data().toString();
        return filas;
    }
    QWidget& Historial() const { return *Objeto(QStringLiteral("historial")); }
};

// The log opened on the sample read up to its choice, in a desktop window where every row fits
// and in a low one where they do not: each row is as tall as the lines it shows, dialogue cut at
// the log's cap, and the rows start at the top of the list when they fit and end at its bottom
// edge when they do not.
TEST_F(RetrocesoTest, TheHistorysRowsTakeTheHeightOfTheirTextFromTheTopOrUpToTheLatest)
{
    LeeMuestra();
    Teclea(Qt::Key_Space);
    EsperaLeida(guardian);
    Responde(QStringLiteral("Mara"));
    struct Caso {
        QSize ventana;
        bool caben;
    };
    for (const Caso caso : {Caso{{1280, 720}, true}, Caso{{640, 360}, false}}) {
        SCOPED_TRACE(std::to_string(caso.ventana.width()));
        pantalla->resize(caso.ventana);
        Paso();
        Teclea(Qt::Key_L);
        ASSERT_TRUE(Historial().isVisible());
        Paso();
        auto* lista = Objeto<QListView>(QStringLiteral("lineasHistorial"));
        QWidget& vista = *lista->viewport();
        const QImage imagen = vista.grab().toImage();
        const int renglon = lista->fontMetrics().lineSpacing();
        const int filas = lista->model()->rowCount();
        ASSERT_EQ(filas, 4);
        for (int fila = 0; fila < filas; ++fila) {
            const QRect rectangulo = lista->visualRect(lista->model()->index(fila, 0));
            const QRect visto = rectangulo.intersected(vista.rect());
            if (visto.isEmpty())
                continue;
            // Below a row's last line of text only its margin is left: ink stands out from the
            // ground the row's commonest colour gives, the rule above the row aside.
            const QRgb fondo = Fondo(imagen, visto).value_or(0);
            int ultima = -1;
            for (int y = visto.top() + 2; y <= visto.bottom(); ++y)
                for (int x = visto.left(); x <= visto.right(); ++x)
                    if (Contraste(QColor(imagen.pixel(x, y)), QColor(fondo)) > 2)
                        ultima = y;
            if (rectangulo.bottom() <= vista.rect().bottom()) {
                ASSERT_GE(ultima, 0) << "row " << fila << " shows its text";
                EXPECT_LE(rectangulo.bottom() - ultima, renglon) << "row " << fila;
            }
            // Narrator, three lines of dialogue and what was taken at most, within the margins.
            EXPECT_LE(rectangulo.height(), 5 * renglon + 24) << "row " << fila;
        }
        const QRect primera = lista->visualRect(lista->model()->index(0, 0));
        const QRect ultima = lista->visualRect(lista->model()->index(filas - 1, 0));
        if (caso.caben) {
            EXPECT_EQ(primera.top(), 0);
            EXPECT_LE(ultima.bottom(), vista.rect().bottom());
        } else {
            EXPECT_LT(primera.top(), 0);
            EXPECT_EQ(ultima.bottom(), vista.rect().bottom());
        }
        Teclea(Qt::Key_Escape);
        ASSERT_TRUE(Historial().isHidden());
    }
}

// A long reading's log opens on its latest stretch, the latest row at the bottom, and the wheel
// turned up to its top brings the rows read before above it, leaving in view what was in view.
TEST_F(RetrocesoTest, ALongHistoryOpensOnItsLatestRowsAndBringsTheEarlierOnesAsTheReaderScrollsUp)
{
    Escena* ida = Crea({.dialogo = QStringLiteral("There")});
    Escena* vuelta = Crea({.dialogo = QStringLiteral("And back")});
    ida->Conecta(0, vuelta);
    vuelta->Conecta(0, ida);
    Reproduce(*ida);
    Control().PoneEstado(NovelasVisuales::reproduciendo);
    EsperaEscena();
    if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
        Teclea(Qt::Key_Escape);
    constexpr int leidas = 150;
    for (int leida = 1; leida < leidas; ++leida)
        Control().Partes().lectura.ContinuaEscena(0);
    Paso();
    Teclea(Qt::Key_L);
    ASSERT_TRUE(Historial().isVisible());
    auto* lista = Objeto<QListView>(QStringLiteral("lineasHistorial"));
    const QAbstractItemModel& modelo = *lista->model();
    ASSERT_LT(modelo.rowCount(), leidas);
    const QRect ultima = lista->visualRect(modelo.index(modelo.rowCount() - 1, 0));
    EXPECT_EQ(ultima.bottom(), lista->viewport()->rect().bottom());

    for (int muesca = 0; muesca < 400 && modelo.rowCount() < leidas; ++muesca) {
        const QPersistentModelIndex arriba = lista->indexAt(QPoint(1, 1));
        Rueda(Centro(*lista), 120);
        const bool vista = lista->viewport()->rect().intersects(lista->visualRect(arriba));
        EXPECT_TRUE(vista) << "what was at the top stays in view as the earlier rows come";
    }
    ASSERT_EQ(modelo.rowCount(), leidas);
    EXPECT_EQ(modelo.index(0, 0).data().toString(), QStringLiteral("There"));
    EXPECT_EQ(modelo.index(leidas - 1, 0).data().toString(), QStringLiteral("And back"));
}

// However the reader goes back, the scene read before comes up again with the variables as they
// stood then: the choice is offered again, the question asked again, and reading on from there
// forgets what was read after it. At the first scene going back does nothing.
TEST_F(RetrocesoTest, GoingBackReadsThePreviousSceneAgainWithItsVariablesAndLetsTheReaderChooseAndAnswerAgain)
{
    LeeMuestra();
    QWidget& atras = *Parte("atrasLectura");
    for (const Qt::Key tecla : {Qt::Key_Backspace, Qt::Key_PageUp, Qt::Key_Left})
        Teclea(tecla);
    QTest::mouseClick(&atras, Qt::LeftButton);
    Rueda(Centro(*Parte("dialogo")), 120);
    Paso();
    EXPECT_EQ(Leida(), llegada) << "there is nothing to go back to at the first scene";
    Teclea(Qt::Key_Space);
    EsperaLeida(guardian);
    Responde(QStringLiteral("Ana"));
    const QString pregunta = Dialogo();
    ASSERT_EQ(pregunta, QStringLiteral("\"Will you help me, Ana?\""));

    // Each way back, from the scene the choice led to, comes to the choice with Ana's name; the
    // reader then takes another way than the last time.
    struct Caso {
        const char* nombre;
        std::function<void()> retrocede;
    };
    const Caso casos[] = {
        {"Backspace", [&] { Teclea(Qt::Key_Backspace); }},
        {"Page Up", [&] { Teclea(Qt::Key_PageUp); }},
        {"Left", [&] { Teclea(Qt::Key_Left); }},
        {"the Back button", [&] { QTest::mouseClick(&atras, Qt::LeftButton); }},
        {"the wheel on the dialogue", [&] { Rueda(Centro(*Parte("dialogo")), 120); }},
        {"the wheel a notch in small turns",
         [&] {
             for (int vez = 0; vez < 4; ++vez)
                 Rueda(Centro(*Parte("dialogo")), 30);
         }},
        {"the wheel over the picture", [&] { Rueda(QPoint(pantalla->width() / 2, 150), 120); }},
    };
    int salida = subir;
    for (const Caso& caso : casos) {
        Toma(OpcionEleccion(salida));
        const qint32 destino = salida == subir ? escaleras : playa;
        EsperaLeida(destino);
        // Turned down, the wheel goes nowhere.
        Rueda(Centro(*Parte("dialogo")), -120);
        Paso();
        ASSERT_EQ(Leida(), destino) << caso.nombre;
        caso.retrocede();
        EsperaLeida(eleccion);
        EXPECT_EQ(Dialogo(), pregunta) << caso.nombre;
        EXPECT_EQ(Variable("name"), QStringLiteral("Ana")) << caso.nombre;
        salida = salida == subir ? caminar : subir;
    }

    // The picture and sound of the scene gone back to come back with it, as on any change.
    Toma(OpcionEleccion(subir));
    EsperaLeida(escaleras);
    ASSERT_TRUE(step_until([this] { return !Jugador().Fundiendo(); }, 20000, 0.25));
    Teclea(Qt::Key_Backspace);
    EsperaLeida(eleccion);
    ASSERT_TRUE(step_until([this] { return !Jugador().Fundiendo(); }, 20000, 0.25));
    const platform::ImageElement& ranura = Ranura(Jugador().Fondo());
    ASSERT_NE(ranura.display_image(), nullptr);
    EXPECT_EQ(ranura.display_image()->picture->visible().convertToFormat(QImage::Format_ARGB32),
              QImage(QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro/img/harbour.png"))
                  .convertToFormat(QImage::Format_ARGB32));
    ASSERT_TRUE(Control().Partes().lectura.RutaSonido());
    EXPECT_TRUE(Control().Partes().lectura.RutaSonido()->endsWith(QStringLiteral("sounds/sea.wav")));

    // Back over the welcome to the question: the name is as it was before it was given, the
    // field is empty and takes the keyboard, where Backspace and Left edit what is typed.
    Teclea(Qt::Key_Backspace);
    EsperaLeida(bienvenida);
    Teclea(Qt::Key_Left);
    EsperaLeida(guardian);
    EXPECT_EQ(Variable("name"), std::nullopt);
    auto* respuesta = Parte<QLineEdit>("respuestaPregunta");
    EXPECT_TRUE(respuesta->text().isEmpty());
    ASSERT_EQ(Foco(), respuesta);
    QTest::keyClicks(respuesta, QStringLiteral("Evax"));
    Teclea(Qt::Key_Left);
    Teclea(Qt::Key_Backspace);
    Paso();
    EXPECT_EQ(Leida(), guardian);
    EXPECT_EQ(respuesta->text(), QStringLiteral("Evx"));
    respuesta->clear();
    Responde(QStringLiteral("Eva"));
    EXPECT_EQ(Dialogo(), QStringLiteral("\"Will you help me, Eva?\""));
    EXPECT_EQ(Variable("name"), QStringLiteral("Eva"));
}

// The log lists what was read in order, as it was shown: each scene's narrator and dialogue
// with the variables put in, the option chosen and the answer typed, and none of what was gone
// back over. While it is open the reading takes no key and no wheel; Esc or Close ends it.
TEST_F(RetrocesoTest, TheHistoryShowsWhatWasReadInOrderAndTakesTheKeysUntilItCloses)
{
    LeeMuestra();
    Teclea(Qt::Key_Space);
    EsperaLeida(guardian);
    Responde(QStringLiteral("Ana"));
    Toma(OpcionEleccion(subir));
    EsperaLeida(escaleras);
    // Gone back over the stairs, the choice and the welcome, and read again another way.
    for (const qint32 escena : {eleccion, bienvenida, guardian}) {
        Teclea(Qt::Key_PageUp);
        EsperaLeida(escena);
    }
    Responde(QStringLiteral("<b>Eva</b>"));
    Toma(OpcionEleccion(volver));
    EsperaLeida(barca);

    Teclea(Qt::Key_L);
    ASSERT_TRUE(Historial().isVisible());
    const QStringList leidas = {
        "A boat leaves you on the old pier at dusk. The lighthouse above the harbour is dark.",
        "Keeper\nA voice from the door: \"Who goes there? Tell me your name, traveller.\"\n→ <b>Eva</b>",
        "Keeper\n\"Welcome, <b>Eva</b>. My lamp went out three nights ago, and the ships are coming.\"",
        "Keeper\n\"Will you help me, <b>Eva</b>?\"\n→ Go back to the boat",
        "You sail away. Behind you the lighthouse stays dark.",
    };
    EXPECT_EQ(Filas(), leidas);
    auto* lista = Objeto<QListView>(QStringLiteral("lineasHistorial"));
    EXPECT_EQ(Foco(), lista);
    // The latest line is in view.
    EXPECT_TRUE(lista->viewport()->rect().intersects(lista->visualRect(lista->model()->index(4, 0))));

    for (const Qt::Key tecla : {Qt::Key_Space, Qt::Key_Return, Qt::Key_1, Qt::Key_Backspace, Qt::Key_PageUp,
                                Qt::Key_Left, Qt::Key_L, Qt::Key_Tab, Qt::Key_Tab}) {
        Teclea(tecla);
        ASSERT_TRUE(Historial().isVisible()) << tecla;
        EXPECT_TRUE(EnfocadoEn(Historial())) << tecla;
    }
    Rueda(Centro(*lista), 120);
    Rueda(QPoint(4, 4), 120);
    Paso();
    EXPECT_EQ(Leida(), barca);
    EXPECT_TRUE(Objeto(QStringLiteral("reproduccion"))->isHidden());
    Teclea(Qt::Key_Escape);
    EXPECT_TRUE(Historial().isHidden());
    EXPECT_TRUE(Jugador().widget().isVisible()) << "Esc closes the log, not the reading";
    EXPECT_TRUE(EnfocadoEn(Jugador().widget()));

    // The button opens it as L does; Close ends it, and the reading takes its keys again.
    QTest::mouseClick(Parte("historialLectura"), Qt::LeftButton);
    ASSERT_TRUE(Historial().isVisible());
    EXPECT_EQ(Filas(), leidas);
    QTest::mouseClick(Objeto(QStringLiteral("cerrarHistorial")), Qt::LeftButton);
    EXPECT_TRUE(Historial().isHidden());
    Teclea(Qt::Key_Backspace);
    EsperaLeida(eleccion);
    Teclea(Qt::Key_L);
    EXPECT_EQ(Filas(),
              leidas.mid(0, 4).replaceInStrings(QStringLiteral("\n→ Go back to the boat"), QString()))
        << "the choice gone back to is not taken yet";
    Teclea(Qt::Key_Escape);

    // Read again from the beginning, the reading starts afresh: nothing to go back to, nothing
    // read but the first scene.
    Toma(OpcionEleccion(volver));
    EsperaLeida(barca);
    Teclea(Qt::Key_Space);
    ASSERT_TRUE(Objeto(QStringLiteral("reproduccion"))->isVisible());
    QTest::mouseClick(Objeto(QStringLiteral("leerDeNuevo")), Qt::LeftButton);
    EsperaLeida(llegada);
    Teclea(Qt::Key_Backspace);
    Paso();
    EXPECT_EQ(Leida(), llegada);
    Teclea(Qt::Key_L);
    EXPECT_EQ(Filas(), leidas.mid(0, 1));
}

} // namespace
