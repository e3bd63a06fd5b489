// The pace of a reading through the real screen: letters appearing one by one, auto-advance,
// skip of the scenes read before, and the record of the scenes read kept in its own file.
#include "platform/widgets/reveal_label.h"
#include "player/escenasleidas.h"
#include "player/presentacion.h"
#include "player/reproduccion.h"
#include "tests/app/lectura.h"
#include "tests/support/proceso_hijo.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>

namespace {

class RitmoTest : public Lectura {
protected:
    // A key where the reading's keyboard is.
    void Teclea(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) const
    {
        QTest::keyClick(Destino(), tecla, modificadores);
    }
    QWidget* Destino() const
    {
        QWidget* foco = QApplication::focusWidget();
        return foco && Jugador().widget().isAncestorOf(foco) ? foco : &Jugador().widget();
    }
    // Plays from `escena` with the exit help closed.
    void Empieza(Escena& escena)
    {
        Reproduce(escena);
        EsperaEscena();
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            QTest::keyClick(Destino(), Qt::Key_Escape);
    }
    // What of the dialogue the reader sees so far; the label's text is the whole line.
    QString Dialogo(const char* caja) const
    {
        const auto* dialogo = Texto(caja);
        return dialogo ? dialogo->revealed_text() : QStringLiteral("<none>");
    }
    platform::RevealLabel* Texto(const char* caja) const
    {
        return Parte(caja)->findChild<platform::RevealLabel*>(QStringLiteral("dialogo"));
    }
    QAbstractButton* Boton(const char* nombre) const { return Parte<QAbstractButton>(nombre); }
    // Back in the editor, as a reader leaving the reading.
    void Sale()
    {
        QTest::keyClick(Destino(), Qt::Key_Escape);
        ASSERT_TRUE(Jugador().widget().isHidden());
    }
    void Espera(double segundos)
    {
        for (double pasado = 0; pasado < segundos; pasado += cuadro)
            Paso();
    }
    QString RutaLeidas() const
    {
        return EscenasLeidas::Ruta(*Control().editor->Modelo().Cabecera().identidad);
    }
    static QByteArray Contenido(const QString& ruta)
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    // Three scenes in a row; the first is read to its end and the reader leaves, so that the
    // scenes read are written.
    struct Tres {
        Escena* a = nullptr;
        Escena* b = nullptr;
        Escena* c = nullptr;
    };
    Tres LeeLaPrimeraDeTres()
    {
        Tres tres{Crea({.dialogo = QStringLiteral("a")}), Crea({.dialogo = QStringLiteral("b")}),
                  Crea({.dialogo = QStringLiteral("c")})};
        tres.a->Conecta(0, tres.b);
        tres.b->Conecta(0, tres.c);
        Empieza(*tres.a);
        Teclea(Qt::Key_Return);
        EsperaEscena();
        Sale();
        Jugador().Leidas().Espera();
        return tres;
    }
};

// Each way a reader presses: the first shows the line whole, the next goes on.
TEST_F(RitmoTest, LettersAppearOverFramesAndAPressCompletesTheLineBeforeTheNextGoesOn)
{
    struct Caso {
        const char* como;
        std::function<void()> pulsa;
    };
    const Caso casos[] = {
        {"Continue", [this] { Toma(Parte("opcionNarracion")); }},
        {"Return", [this] { Teclea(Qt::Key_Return); }},
        {"Space", [this] { Teclea(Qt::Key_Space); }},
        {"click on the text",
         [this] {
             QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
             QTest::mouseClick(Parte("narracion")->findChild<QLabel*>(QStringLiteral("dialogo")),
                               Qt::LeftButton);
         }},
    };
    Escena* primera = Crea({.dialogo = QStringLiteral("Hello there")});
    Escena* segunda = Crea({.dialogo = QStringLiteral("Next")});
    primera->Conecta(0, segunda);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.como);
        LeeALetras(10);
        Empieza(*primera);
        ASSERT_EQ(Actual(), primera);
        const QString antes = Dialogo("narracion");
        Espera(0.25);
        const QString despues = Dialogo("narracion");
        EXPECT_TRUE(antes.size() < despues.size() && despues.size() < 11)
            << antes.toStdString() << " " << despues.toStdString();
        EXPECT_TRUE(QStringLiteral("Hello there").startsWith(despues));
        caso.pulsa();
        EXPECT_EQ(Dialogo("narracion"), QStringLiteral("Hello there"));
        EXPECT_EQ(Actual(), primera);
        caso.pulsa();
        EsperaEscena();
        EXPECT_EQ(Actual(), segunda);
        Sale();
    }
    // At no letters a second the line is whole at once, and one press goes on.
    LeeALetras(0);
    Empieza(*primera);
    EXPECT_EQ(Dialogo("narracion"), QStringLiteral("Hello there"));
    Teclea(Qt::Key_Return);
    EsperaEscena();
    EXPECT_EQ(Actual(), segunda);
}

// A letter is what a reader sees as one: an accent with its letter, an emoji with its skin
// tone, a Thai consonant with its vowel and tone marks.
TEST_F(RitmoTest, ALetterWithItsMarksAppearsWholeNeverSplit)
{
    const QStringList letras = {QStringLiteral("e\u0301"), QString::fromUtf8("\U0001F44D\U0001F3FD"),
                                QString::fromUtf8("\u0E19\u0E49\u0E33"), QStringLiteral("x"),
                                QString::fromUtf8("\u0E01\u0E34")};
    Escena* escena = Crea({.dialogo = letras.join(QString())});
    LeeALetras(1);
    Empieza(*escena);
    QStringList vistas = {Dialogo("narracion")};
    for (int segundo = 0; segundo < 6; ++segundo) {
        Paso(1.0);
        if (Dialogo("narracion") != vistas.back())
            vistas << Dialogo("narracion");
    }
    QStringList esperadas;
    for (qsizetype letra = 1; letra <= letras.size(); ++letra)
        esperadas << letras.first(letra).join(QString());
    EXPECT_EQ(vistas, esperadas);
}

// The line is laid out whole before its letters appear: a word keeps the place it has in the
// whole line as it is revealed, and never starts at the end of one line to jump to the next as
// it completes. What shows at each letter is a part of what the whole line shows.
TEST_F(RitmoTest, AWordBeingRevealedStaysWhereTheWholeLineHasIt)
{
    const QString linea =
        QStringLiteral("The lighthouse keeper counted every wave that broke against the harbour wall, and "
                       "wrote the number down in a notebook nobody would ever read.");
    Escena* escena = Crea({.dialogo = linea});
    pantalla->resize(360, 640);
    LeeALetras(30);
    Empieza(*escena);
    Paso();
    platform::RevealLabel* texto = Texto("narracion");
    ASSERT_NE(texto, nullptr);
    ASSERT_GT(texto->height(), 3 * texto->fontMetrics().height()) << "the line wraps at this width";
    EXPECT_EQ(texto->text(), linea);
    std::vector<std::pair<QString, QImage>> vistas;
    for (int vez = 0; vez < 600 && texto->revealed() < linea.size(); ++vez) {
        if (vistas.empty() || vistas.back().first != texto->revealed_text())
            vistas.emplace_back(texto->revealed_text(), texto->grab().toImage());
        Paso();
    }
    ASSERT_EQ(texto->revealed_text(), linea);
    ASSERT_GT(vistas.size(), size_t(100));
    const QImage entera = texto->grab().toImage();
    const QRgb fondo = entera.pixel(0, 0);
    for (const auto& [mostrada, vista] : vistas) {
        SCOPED_TRACE(mostrada.toStdString());
        ASSERT_EQ(vista.size(), entera.size()) << "the box keeps the size of the whole line";
        qsizetype ajenos = 0;
        for (int y = 0; y < vista.height(); ++y)
            for (int x = 0; x < vista.width(); ++x)
                if (vista.pixel(x, y) != fondo && entera.pixel(x, y) == fondo)
                    ++ajenos;
        EXPECT_EQ(ajenos, 0) << "pixels shown where the whole line has none";
    }
}

// A choice's options and a question's answer come once the line is whole: keys and presses
// meanwhile pick nothing, and the answer field then takes the keyboard.
TEST_F(RitmoTest, OptionsAndTheAnswerComeOnceTheLineIsWhole)
{
    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion,
                             .dialogo = QStringLiteral("Which way?"),
                             .etiquetas = {"left", "right", "", "", ""}});
    Escena* pregunta = Crea({.actividad = TipoActividad::pregunta,
                             .dialogo = QStringLiteral("Your name?"),
                             .variable = QStringLiteral("n")});
    eleccion->Conecta(1, pregunta);
    LeeALetras(10);
    Empieza(*eleccion);
    const QRect lugar = Parte("opcionesEleccion")->geometry();
    EXPECT_FALSE(OpcionEleccion(1)->isVisible());
    Teclea(Qt::Key_2);
    EXPECT_EQ(Actual(), eleccion);
    Espera(1.2);
    EXPECT_EQ(Dialogo("eleccion"), QStringLiteral("Which way?"));
    ASSERT_TRUE(OpcionEleccion(1)->isVisible());
    // The options come in the place kept for them.
    EXPECT_EQ(Parte("opcionesEleccion")->geometry(), lugar);
    Teclea(Qt::Key_2);
    EsperaEscena();
    ASSERT_EQ(Actual(), pregunta);
    EXPECT_FALSE(Parte("respuestaPregunta")->isVisible());
    Teclea(Qt::Key_Return);
    EXPECT_EQ(Dialogo("pregunta"), QStringLiteral("Your name?"));
    ASSERT_TRUE(Parte("respuestaPregunta")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Parte("respuestaPregunta"));
}

// Auto-advance goes on after the reader's wait, waits for the reader at a choice, goes on
// after it, and stops at an ending without opening the menu by itself.
TEST_F(RitmoTest, AutoAdvanceGoesOnWaitsAtAChoiceAndStopsAtAnEnding)
{
    Escena* primera = Crea({.dialogo = QStringLiteral("One")});
    Escena* segunda = Crea({.dialogo = QStringLiteral("Two")});
    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"go", "", "", "", ""}});
    Escena* final = Crea({.dialogo = QStringLiteral("The end")});
    primera->Conecta(0, segunda);
    segunda->Conecta(0, eleccion);
    eleccion->Conecta(0, final);
    AjustesLectura ajustes = Jugador().Ajustes();
    ajustes.esperaAutomatica = 1000;
    Jugador().PoneAjustesLectura(ajustes);
    Empieza(*primera);
    Control().PoneEstado(NovelasVisuales::reproduciendo);
    Teclea(Qt::Key_A);
    EXPECT_EQ(Jugador().Automatico(), Interruptor::encendido);
    EXPECT_TRUE(Boton("automatico")->isChecked());
    Espera(0.5);
    EXPECT_EQ(Actual(), primera);
    Espera(0.7);
    EsperaEscena();
    EXPECT_EQ(Actual(), segunda);
    Espera(1.2);
    EsperaEscena();
    ASSERT_EQ(Actual(), eleccion);
    Espera(5);
    EXPECT_EQ(Actual(), eleccion);
    EXPECT_EQ(Jugador().Automatico(), Interruptor::encendido);
    Teclea(Qt::Key_1);
    EsperaEscena();
    ASSERT_EQ(Actual(), final);
    Espera(3);
    EXPECT_EQ(Actual(), final);
    EXPECT_FALSE(Jugador().Menu()->widget().isVisible());
    EXPECT_EQ(Jugador().Automatico(), Interruptor::apagado);
    EXPECT_FALSE(Boton("automatico")->isChecked());
    // The button turns it on and off as the key does.
    Toma(Boton("automatico"));
    EXPECT_EQ(Jugador().Automatico(), Interruptor::encendido);
    Toma(Boton("automatico"));
    EXPECT_EQ(Jugador().Automatico(), Interruptor::apagado);
}

// Skip, by its key, its button or Ctrl held, goes through the scenes read in an earlier
// reading and stops at a choice and at the first scene not read before.
TEST_F(RitmoTest, SkipGoesThroughScenesReadBeforeAndStopsAtAChoiceAndAtAnUnreadScene)
{
    Escena* a = Crea({.dialogo = QStringLiteral("a")});
    Escena* b = Crea({.dialogo = QStringLiteral("b")});
    Escena* eleccion = Crea({.actividad = TipoActividad::eleccion, .etiquetas = {"c", "", "", "", ""}});
    Escena* d = Crea({.dialogo = QStringLiteral("d")});
    Escena* e = Crea({.dialogo = QStringLiteral("e")});
    a->Conecta(0, b);
    b->Conecta(0, eleccion);
    eleccion->Conecta(0, d);
    d->Conecta(0, e);
    // The first reading goes as far as d.
    Empieza(*a);
    for (int paso = 0; paso < 3; ++paso) {
        Teclea(paso == 2 ? Qt::Key_1 : Qt::Key_Return);
        EsperaEscena();
    }
    ASSERT_EQ(Actual(), d);
    Sale();
    struct Caso {
        const char* como;
        std::function<void()> enciende;
        std::function<void()> apaga;
    };
    const Caso casos[] = {
        {"S", [this] { Teclea(Qt::Key_S); }, [] {}},
        {"the Skip button", [this] { Toma(Boton("salto")); }, [] {}},
        {"Ctrl held", [this] { QTest::keyPress(Destino(), Qt::Key_Control, Qt::ControlModifier); },
         [this] { QTest::keyRelease(Destino(), Qt::Key_Control); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.como);
        Empieza(*a);
        caso.enciende();
        ASSERT_TRUE(step_until([&] { return Actual() == eleccion && Mostrada(); }));
        Espera(0.5);
        EXPECT_EQ(Actual(), eleccion);
        EXPECT_EQ(Jugador().Salto(), Interruptor::apagado);
        EXPECT_FALSE(Boton("salto")->isChecked());
        caso.apaga();
        Teclea(Qt::Key_1);
        EsperaEscena();
        ASSERT_EQ(Actual(), d);
        // d was on screen but never read to its end: skip stops there.
        caso.enciende();
        Espera(0.5);
        EXPECT_EQ(Actual(), d);
        caso.apaga();
        Sale();
    }
}

// The scenes read are kept in their own file: written as the reader leaves, read back after a
// restart, and a file that cannot be read is a fresh start with one line in the log.
TEST_F(RitmoTest, TheScenesReadSurviveARestartAndADamagedRecordStartsAfresh)
{
    const auto [a, b, c] = LeeLaPrimeraDeTres();
    const QString ruta = RutaLeidas();
    ASSERT_TRUE(QFile::exists(ruta));
    const qint32 identidadA = a->Identidad(), identidadB = b->Identidad();
    const QByteArray contenido = Contenido(ruta);
    EXPECT_TRUE(contenido.contains('\n' + QByteArray::number(identidadA) + '\n'));
    // A restart on the same data folder: the novel's record is read back on its first scene.
    const auto identidad = Control().editor->Modelo().Cabecera().identidad;
    pantalla.reset();
    EXPECT_EQ(contenido, Contenido(ruta));
    EscenasLeidas leidas;
    leidas.Abre(identidad);
    EXPECT_TRUE(leidas.Leida(identidadA));
    EXPECT_FALSE(leidas.Leida(identidadB));

    const QByteArray danados[] = {QByteArrayLiteral("not a record"), "KOLMA read scenes 1\nsomeone else\n1\n",
                                  "KOLMA read scenes 1\n" + identidad->toUtf8() + "\nx\n"};
    for (const QByteArray& danado : danados) {
        SCOPED_TRACE(danado.toStdString());
        {
            QFile archivo(ruta);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            archivo.write(danado);
        }
        platform::Log::clear();
        EscenasLeidas fresca;
        fresca.Abre(identidad);
        EXPECT_FALSE(fresca.Leida(identidadA));
        EXPECT_EQ(platform::Log::messages().filter(QStringLiteral("read scenes")).size(), 1);
        fresca.Marca(identidadB);
    }
    EscenasLeidas escrita;
    escrita.Abre(identidad);
    EXPECT_TRUE(escrita.Leida(identidadB));
}

// On a full disk the write fails, the earlier file stays whole, and the failure is logged.
TEST_F(RitmoTest, AFullDiskLeavesTheEarlierRecordWhole)
{
    Escena* b = LeeLaPrimeraDeTres().b;
    const QString ruta = RutaLeidas();
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray antes = archivo.readAll();
    archivo.close();
    const int salida = CorreEnHijo({.bytesPorArchivo = antes.size()}, [&] {
        platform::Log::clear();
        Empieza(*b);
        Teclea(Qt::Key_Return);
        EsperaEscena();
        Sale();
        Jugador().Leidas().Espera();
        QCoreApplication::processEvents();
        return platform::Log::messages().filter(QStringLiteral("Failed write read scenes")).size() == 1 ? 0
                                                                                                        : 1;
    });
    EXPECT_EQ(salida, 0);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.readAll(), antes);
}

} // namespace
