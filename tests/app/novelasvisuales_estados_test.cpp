#include "app/lecturasdejadas.h"
#include "document/serializacion.h"
#include "platform/screens/localization.h"
#include "player/ayuda.h"
#include "player/opcionpresentacion.h"
#include "player/reproduccion.h"
#include "tests/app/lectura.h"
#include "tests/support/archivos_prueba.h"
#include "tests/support/printers.h"
#include "tests/support/proceso_hijo.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using platform::SoundPlayer;
using Quelt::Tabla;
using Quelt::Valor;

namespace Quelt {
// A table in a failure message reads as its serialized text.
void PrintTo(const Tabla& tabla, std::ostream* out)
{
    // GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the
    // namespace of Tabla. A table that can't be serialized still prints a fixed text, so the
    // failure message is not lost.
    const auto texto = Serializacion::Serializa(Valor(tabla));
    *out << (texto ? texto->toStdString() : std::string("(unwritable)"));
}
} // namespace Quelt

namespace {

// The identity the novel's slots are filed under in the settings, and the one Lee gives the editor
// unless told otherwise.
const QString uno = QStringLiteral("novela-uno");

// A reader at the play menu of a novel of three scenes: a question that keeps the answer
// in `nombre`, a narration that greets by it, and a last narration whose exit leads
// nowhere. The controller reads it as it reads a file chosen from the start screen.
class EstadosTest : public Lectura {
protected:
    void SetUp() override
    {
        Lectura::SetUp();
        ASSERT_TRUE(configuracion.set(QStringLiteral("usuario"), QStringLiteral("ana")));
        Reinicia();
    }

    // A fresh start of the application on the same data folder.
    void Reinicia()
    {
        pantalla.reset();
        platform::Engine::instance().reset();
        Carga();
        Control().Partes().edicion.EditaNovela();
        Paso();
        Escena* nodoPregunta = Crea({.actividad = TipoActividad::pregunta,
                                     .dialogo = QStringLiteral("Name?"),
                                     .variable = QStringLiteral("nombre")});
        Escena* nodoSaludo = Crea({.dialogo = QStringLiteral("Hello %nombre%")});
        Escena* nodoFin = Crea({.dialogo = QStringLiteral("Bye")});
        nodoPregunta->Conecta(0, nodoSaludo);
        nodoSaludo->Conecta(0, nodoFin);
        pregunta = nodoPregunta->Identidad();
        saludo = nodoSaludo->Identidad();
        fin = nodoFin->Identidad();
    }

    // Reads the novel of `identidad` from its first scene.
    void Lee(const QString& identidad = uno)
    {
        Control().editor->PoneCabecera(&Documento::CabeceraNovela::identidad, identidad);
        Reproduce(Nodo(pregunta));
        Control().PoneEstado(NovelasVisuales::reproduciendo);
        EsperaEscena();
        // The exit help comes first in a run; the reader closes it.
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            Presiona(QStringLiteral("cerrarAyudaSalida"));
    }

    // A fresh start that reads the novel file at `ruta` from the start screen, as a reader
    // picks it in the file panel; the scenes are those the file gives.
    // A new start of the application, and the file read from its start screen.
    void AbreArchivo(const QString& ruta)
    {
        pantalla.reset();
        platform::Engine::instance().reset();
        Carga();
        Presiona(QStringLiteral("botonReproducir"));
        auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
        ASSERT_NE(campo, nullptr);
        campo->clear();
        QTest::keyClicks(campo, ruta);
        Presiona(QStringLiteral("aceptarArchivo"));
        ASSERT_TRUE(step_until([this] { return Leida() && Mostrada(); }));
    }

    void LeeArchivo(const QString& ruta)
    {
        AbreArchivo(ruta);
        EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::reproduciendo);
        // The scenes as the file gives them, known by the identities they were saved with, in
        // the model alone: a reading makes no editor node.
        ASSERT_EQ(Control().editor->Modelo().Cuenta(), 3);
        EXPECT_EQ(Control().editor->CuentaNodos(), 0);
        pregunta = 0;
        saludo = 1;
        fin = 2;
        for (const qint32 identidad : {pregunta, saludo, fin})
            ASSERT_NE(Control().editor->Modelo().DatosDe(identidad), nullptr);
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            Presiona(QStringLiteral("cerrarAyudaSalida"));
    }

    // Answers the question as a reader would and waits for the greeting.
    void Responde(const QString& nombre)
    {
        QTest::keyClicks(Parte<QLineEdit>("respuestaPregunta"), nombre);
        Presiona(*Parte("opcionPregunta"));
        ASSERT_TRUE(step_until([this] { return Leida() == saludo && Mostrada(); }));
    }

    void Sale()
    {
        QTest::keyClick(&Jugador().widget(), Qt::Key_Escape);
        ASSERT_TRUE(Menu().isVisible());
    }

    QWidget& Menu() const { return *Objeto(QStringLiteral("reproduccion")); }

    void Presiona(QWidget& boton) const
    {
        // A reader can't press what is not shown, so a hidden button fails the test and is
        // reported by its object name.
        ASSERT_TRUE(boton.isVisible()) << boton.objectName().toStdString();
        QTest::mouseClick(&boton, Qt::LeftButton);
    }
    void Presiona(const QString& nombre) const
    {
        QWidget* boton = Objeto(nombre);
        ASSERT_NE(boton, nullptr) << nombre.toStdString();
        Presiona(*boton);
    }

    // Types the key of slot `ranura` into its field and presses one of its controls.
    void Usa(const char* control, int ranura, const QString& llave)
    {
        auto* campo = Objeto<QLineEdit>(QStringLiteral("claveGuardado") + QString::number(ranura));
        ASSERT_NE(campo, nullptr) << ranura;
        campo->clear();
        QTest::keyClicks(campo, llave);
        Presiona(QString::fromLatin1(control) + QString::number(ranura));
        // Delete asks first; the reader confirms.
        if (QByteArrayView(control) == "borrar")
            Presiona(QStringLiteral("confirmarBorrado"));
    }

    // What each slot's mark says, in the current language.
    QStringList Marcas() const
    {
        QStringList marcas;
        for (int ranura = 1;
             auto* marca = Objeto<QLabel>(QStringLiteral("marcaGuardado") + QString::number(ranura));
             ++ranura)
            marcas << marca->text();
        return marcas;
    }
    static QString Texto(const char* llave)
    {
        return platform::Localization::instance().text(QString::fromLatin1(llave));
    }

    QString RutaPreferencias() const { return datos.filePath(QStringLiteral("settings")); }
    QString RutaRespaldo() const { return datos.filePath(QStringLiteral("settings.old")); }
    // The line under the slots that says a save or delete could not be written.
    QLabel& Aviso() const { return *Objeto<QLabel>(QStringLiteral("avisoGuardado")); }
    QString TextoPreferencias() const
    {
        return Quelt::Archivos::CargaTexto(RutaPreferencias()).value_or(QString());
    }
    Tabla PreferenciasEnteras() const
    {
        const std::optional<Valor> leido = Quelt::Serializacion::Deserializa(TextoPreferencias());
        return leido && leido->tabla() ? *leido->tabla() : Tabla{};
    }
    // The settings file with each slot's scene title and date left out, which depend on the
    // clock and are checked on their own.
    Tabla Preferencias() const
    {
        Tabla tabla = PreferenciasEnteras();
        if (Tabla* novelas = tabla[QStringLiteral("g")].tabla())
            for (qsizetype novela = 0; novela < novelas->size(); ++novela)
                if (Tabla* ranuras = (*novelas)[novelas->at(novela).clave].tabla())
                    for (qsizetype ranura = 0; ranura < ranuras->size(); ++ranura)
                        if (Tabla* registro = (*ranuras)[ranuras->at(ranura).clave].tabla()) {
                            registro->Quita(QStringLiteral("t"));
                            registro->Quita(QStringLiteral("f"));
                        }
        return tabla;
    }
    void EscribePreferencias(const Tabla& tabla) const
    {
        const auto texto = Quelt::Serializacion::Serializa(Valor(tabla));
        ASSERT_TRUE(texto);
        ASSERT_TRUE(Quelt::Archivos::GuardaTexto(RutaPreferencias(), *texto, QString()));
    }

    QString Variable(const QString& nombre) const
    {
        const QString* valor = Jugador().Variables().find(nombre);
        return valor ? *valor : QStringLiteral("(none)");
    }

    Escena& Nodo(qint32 identidad) const { return *Control().editor->EscenaDeIdentidad(identidad); }

    Tabla Registro(qint32 escena, const Tabla& variables, const Valor& usuario, const QString& llave) const
    {
        return Tabla{{QStringLiteral("e"), escena},
                     {QStringLiteral("v"), variables},
                     {QStringLiteral("u"), usuario},
                     {QStringLiteral("l"), llave}};
    }

    // The settings of an installation whose information panel has opened once already.
    static Tabla Partidas(const Tabla& novelas)
    {
        return Tabla{{QStringLiteral("v"), 1}, {QStringLiteral("g"), novelas}, {QStringLiteral("i"), true}};
    }

    qint32 pregunta = -1;
    qint32 saludo = -1;
    qint32 fin = -1;
};

TEST_F(EstadosTest, APositionSavedInSlotTwoComesBackAfterARestart)
{
    Lee();
    Responde(QStringLiteral("Ana"));
    Sale();
    EXPECT_EQ(Marcas(), QStringList({Texto("SlotEmpty"), Texto("SlotEmpty"), Texto("SlotEmpty")}));
    Usa("guardar", 2, QStringLiteral("clave"));
    EXPECT_EQ(Marcas(), QStringList({Texto("SlotEmpty"), Texto("SlotSaved"), Texto("SlotEmpty")}));
    const Tabla guardado = Registro(saludo, Tabla{{QStringLiteral("nombre"), QStringLiteral("Ana")}},
                                    QStringLiteral("ana"), QStringLiteral("clave"));
    const Tabla ranuras{{2, guardado}};
    EXPECT_EQ(Preferencias(), Partidas(Tabla{{uno, ranuras}}));
    const Tabla leidas = PreferenciasEnteras();
    const Tabla* novelas = leidas[QStringLiteral("g")].tabla();
    const Tabla* escrito =
        novelas && (*novelas)[uno].tabla() ? (*(*novelas)[uno].tabla())[2].tabla() : nullptr;
    ASSERT_TRUE(escrito && escrito->size() == 6);
    const QStringList claves{"e", "v", "t", "f", "u", "l"};
    for (qsizetype posicion = 0; posicion < claves.size(); ++posicion)
        EXPECT_EQ(escrito->at(posicion).clave, Valor(claves[posicion])) << "the record's keys in their order";

    // Continuing resumes the reading where it stopped.
    Presiona(QStringLiteral("continuarNovela"));
    EXPECT_TRUE(Menu().isHidden());
    Presiona(*Parte("opcionNarracion"));
    ASSERT_TRUE(step_until([this] { return Leida() == fin && Mostrada(); }));

    Reinicia();
    Lee();
    Sale();
    EXPECT_EQ(Marcas(), QStringList({Texto("SlotEmpty"), Texto("SlotSaved"), Texto("SlotEmpty")}));
    const QString antes = TextoPreferencias();
    Usa("cargar", 2, QStringLiteral("Clave"));
    EXPECT_EQ(Leida(), pregunta) << "a wrong key changes nothing";
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("(none)"));
    EXPECT_TRUE(Menu().isVisible());

    platform::Log::clear();
    Usa("cargar", 2, QStringLiteral("clave"));
    EXPECT_EQ(Leida(), saludo);
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Ana"));
    EXPECT_TRUE(step_until([this] { return Parte("narracion")->isVisible(); }));
    EXPECT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("Hello Ana"));
    EXPECT_TRUE(Menu().isVisible()) << "the menu stays until the reader continues";
    EXPECT_EQ(Registradas(QStringLiteral(">>> 3")), 1);
    EXPECT_EQ(Registradas(QStringLiteral(">>> 6")), 3);
    EXPECT_EQ(TextoPreferencias(), antes) << "a restore writes nothing";
}

TEST_F(EstadosTest, ASlotKeyNeverShowsOnTheMenuAsTyped)
{
    Lee();
    Responde(QStringLiteral("Ana"));
    Sale();
    const QString llave = QStringLiteral("secreto");
    Usa("guardar", 1, llave);
    EXPECT_EQ(Marcas().value(0), Texto("SlotSaved"));
    for (int ranura = 1; ranura <= 3; ++ranura) {
        auto* campo = Objeto<QLineEdit>(QStringLiteral("claveGuardado") + QString::number(ranura));
        ASSERT_NE(campo, nullptr) << ranura;
        QTest::keyClicks(campo, llave);
        EXPECT_FALSE(campo->displayText().contains(llave)) << "slot " << ranura;
    }
}

TEST_F(EstadosTest, ContinuingResumesTheSoundTheMenuPaused)
{
    servidor.route_ok("/tema.wav", LoopbackServer::wav(2000), "audio/wav");
    Nodo(pregunta).PoneSonido(Direccion("/tema.wav"));
    Lee();
    ASSERT_TRUE(step_until([this] { return Control().reproductorSonido->is_playing(); }));
    Sale();
    EXPECT_EQ(Control().reproductorSonido->state(), SoundPlayer::State::paused);
    Presiona(QStringLiteral("continuarNovela"));
    EXPECT_TRUE(Control().reproductorSonido->is_playing());
    EXPECT_TRUE(Menu().isHidden());
}

// A slot opens only to the user name and key it was saved with, compared exactly; a user name
// of none is the empty one, a key is never. A refused operation changes neither the reading nor
// the file.
TEST_F(EstadosTest, ASlotOpensOnlyToItsOwnUserAndKey)
{
    Lee();
    Responde(QStringLiteral("Ana"));
    Sale();
    PosicionesLectura& posiciones = Control().Partes().posiciones;
    ASSERT_TRUE(posiciones.GuardaEstado(2, QStringLiteral("ana"), QStringLiteral("a")));
    ASSERT_TRUE(posiciones.GuardaEstado(1, std::nullopt, QString()));
    Jugador().PoneVariable(QStringLiteral("nombre"), QStringLiteral("Eva"));

    using Operacion = std::function<bool(qint32, const std::optional<QString>&, const QString&)>;
    const std::pair<const char*, Operacion> operaciones[] = {
        {"save", [&](auto... a) { return posiciones.GuardaEstado(a...); }},
        {"load", [&](auto... a) { return posiciones.CargaEstado(a...); }},
        {"delete", [&](auto... a) { return posiciones.BorraEstado(a...); }},
    };
    struct Intento {
        qint32 ranura;
        std::optional<QString> usuario;
        QString llave;
    };
    const Intento ajenos[] = {
        {2, QStringLiteral("ana"), QStringLiteral("b")},
        {2, QStringLiteral("ana"), QStringLiteral("A")},
        {2, QStringLiteral("ana"), QStringLiteral("a ")},
        {2, QStringLiteral("ana"), QString()},
        {2, QStringLiteral("Ana"), QStringLiteral("a")},
        {2, QString(), QStringLiteral("a")},
        {2, std::nullopt, QStringLiteral("a")},
        {1, QStringLiteral("ana"), QString()},
        {1, QString(), QStringLiteral(" ")},
    };
    const QString antes = TextoPreferencias();
    for (const auto& [nombre, operacion] : operaciones)
        for (const Intento& intento : ajenos) {
            SCOPED_TRACE(testing::Message() << nombre << " slot " << intento.ranura << " as "
                                            << intento.usuario.value_or("(none)").toStdString() << " with '"
                                            << intento.llave.toStdString() << "'");
            EXPECT_FALSE(operacion(intento.ranura, intento.usuario, intento.llave));
            EXPECT_EQ(TextoPreferencias(), antes);
            EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Eva"));
            EXPECT_EQ(Leida(), saludo);
        }

    // The owner's key replaces, restores and deletes.
    EXPECT_TRUE(posiciones.GuardaEstado(2, QStringLiteral("ana"), QStringLiteral("a")));
    Jugador().PoneVariable(QStringLiteral("nombre"), QStringLiteral("Sol"));
    EXPECT_TRUE(posiciones.CargaEstado(2, QStringLiteral("ana"), QStringLiteral("a")));
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Eva"));
    EXPECT_TRUE(posiciones.CargaEstado(1, std::nullopt, QString()));
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Ana"));
    // No user name is one reader, whether it was kept as none or as the empty text.
    Jugador().PoneVariable(QStringLiteral("nombre"), QStringLiteral("Sol"));
    EXPECT_TRUE(posiciones.CargaEstado(1, QString(), QString()));
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Ana"));
    EXPECT_TRUE(posiciones.BorraEstado(2, QStringLiteral("ana"), QStringLiteral("a")));
    EXPECT_FALSE(posiciones.CargaEstado(2, QStringLiteral("ana"), QStringLiteral("a")));
}

// A reader who set no user name has the empty one; a slot saved without a name holds none.
// The play menu opens such a slot to that reader with its key, and only with its key.
TEST_F(EstadosTest, ASlotSavedWithoutAUserNameOpensToAReaderWhoSetNone)
{
    ASSERT_TRUE(configuracion.set(QStringLiteral("usuario"), QString()));
    const Tabla variables{{QStringLiteral("nombre"), QStringLiteral("Ana")}};
    EscribePreferencias(
        Partidas(Tabla{{uno, Tabla{{1, Registro(saludo, variables, Valor(), QStringLiteral("k"))},
                                   {2, Registro(fin, variables, Valor(), QString())}}}}));
    Reinicia();
    Lee();
    Sale();
    EXPECT_EQ(Marcas()[0], Texto("SlotSaved"));
    for (const QString& ajena : {QStringLiteral("K"), QString()}) {
        Usa("cargar", 1, ajena);
        EXPECT_EQ(Leida(), pregunta) << "the key stays exact: " << ajena.toStdString();
    }
    Usa("cargar", 1, QStringLiteral("k"));
    EXPECT_EQ(Leida(), saludo);
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Ana"));
    // Saving over it keeps the slot the same reader's.
    Usa("guardar", 1, QStringLiteral("k"));
    Usa("borrar", 2, QString());
    const Tabla leidas = Preferencias();
    const Tabla* ranuras = leidas[QStringLiteral("g")].tabla();
    ASSERT_NE(ranuras, nullptr);
    const Tabla* novela = (*ranuras)[uno].tabla();
    ASSERT_NE(novela, nullptr);
    EXPECT_EQ(novela->size(), 1) << "the slot without a key is deleted";
    const Tabla* guardado = (*novela)[1].tabla();
    ASSERT_NE(guardado, nullptr);
    EXPECT_EQ((*guardado)[QStringLiteral("u")], Valor(QString()));
}

// A slot that refuses says why on the play menu in one line, logs it, and changes nothing.
TEST_F(EstadosTest, ARefusingSlotSaysWhyAndChangesNothing)
{
    const Tabla variables{{QStringLiteral("nombre"), QStringLiteral("Eva")}};
    EscribePreferencias(
        Partidas(Tabla{{uno, Tabla{{2, Registro(saludo, variables, QStringLiteral("eva"), "x")},
                                   {3, Registro(saludo, variables, QStringLiteral("ana"), "k")}}}}));
    Reinicia();
    Lee();
    Sale();
    const QString antes = TextoPreferencias();
    const struct {
        const char* control;
        int ranura;
        const char* llave;
        const char* aviso;
        const char* registro;
    } casos[] = {
        {"guardar", 2, "x", "SlotOtherUser", "Slot 2 not saved: it was saved under another user name"},
        {"cargar", 2, "x", "SlotOtherUser", "Slot 2 not loaded: it was saved under another user name"},
        {"borrar", 2, "x", "SlotOtherUser", "Slot 2 not deleted: it was saved under another user name"},
        {"guardar", 3, "j", "SlotWrongKey", "Slot 3 not saved: its key is another"},
        {"cargar", 3, "j", "SlotWrongKey", "Slot 3 not loaded: its key is another"},
        {"cargar", 1, "", "SlotHoldsNothing", "Slot 1 not loaded: it holds no reading position"},
        {"borrar", 1, "", "SlotHoldsNothing", "Slot 1 not deleted: it holds no reading position"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.control << " " << caso.ranura);
        platform::Log::clear();
        Usa(caso.control, caso.ranura, QString::fromLatin1(caso.llave));
        EXPECT_TRUE(Aviso().isVisible());
        EXPECT_EQ(Aviso().text(), Texto(caso.aviso));
        EXPECT_EQ(Registradas(QStringLiteral("Slot ")), 1);
        EXPECT_EQ(Registradas(QString::fromLatin1(caso.registro)), 1)
            << platform::Log::messages().join(u'\n').toStdString();
        EXPECT_EQ(Leida(), pregunta);
        EXPECT_EQ(TextoPreferencias(), antes);
    }
    // The owner's key opens the slot, and the line goes.
    Usa("cargar", 3, QStringLiteral("k"));
    EXPECT_TRUE(Aviso().isHidden());
    EXPECT_EQ(Leida(), saludo);
}

// The sound of a novel ends with its reading: back at the start screen and in the next
// novel, whose first scene has none, Continue resumes nothing.
TEST_F(EstadosTest, BackToStartStopsTheSoundThatExitOnlyPaused)
{
    servidor.route_ok("/tema.wav", LoopbackServer::wav(2000), "audio/wav");
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::identidad, uno);
    const QString muda = datos.filePath(QStringLiteral("muda.kolma"));
    const QString sonora = datos.filePath(QStringLiteral("sonora.kolma"));
    const QString llave = Control().Ajustes().Llave(QString());
    ASSERT_TRUE(Control().editor->GuardaNovela(muda, QString(), llave, false));
    Nodo(pregunta).PoneSonido(Direccion("/tema.wav"));
    Documento::DatosEscena enBucle = Nodo(pregunta).Valores();
    enBucle.ciclandoSonido = true;
    Nodo(pregunta).CambiaValores(enBucle);
    ASSERT_TRUE(Control().editor->GuardaNovela(sonora, QString(), llave, false));

    LeeArchivo(sonora);
    SoundPlayer& reproductor = *Control().reproductorSonido;
    ASSERT_TRUE(step_until([&] { return reproductor.is_playing(); }));
    Sale();
    EXPECT_EQ(reproductor.state(), SoundPlayer::State::paused);
    Presiona(QStringLiteral("volverInicio"));
    EXPECT_EQ(reproductor.state(), SoundPlayer::State::stopped);

    Presiona(QStringLiteral("botonReproducir"));
    auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
    campo->clear();
    QTest::keyClicks(campo, muda);
    Presiona(QStringLiteral("aceptarArchivo"));
    ASSERT_TRUE(step_until([this] { return Leida() && Mostrada(); }));
    step_frames(3);
    Sale();
    Presiona(QStringLiteral("continuarNovela"));
    step_frames(3);
    EXPECT_FALSE(reproductor.is_playing());
}

TEST_F(EstadosTest, DeletingTakesOnlyTheSlotAndKeepsTheNovelsTable)
{
    Lee();
    Sale();
    Usa("guardar", 3, QStringLiteral("z"));
    Usa("borrar", 3, QStringLiteral("y"));
    EXPECT_EQ(Marcas()[2], Texto("SlotSaved")) << "a wrong key deletes nothing";
    Usa("borrar", 3, QStringLiteral("z"));
    EXPECT_EQ(Marcas()[2], Texto("SlotEmpty"));
    EXPECT_EQ(Preferencias(), Partidas(Tabla{{uno, Tabla{}}}));
    platform::Log::clear();
    EXPECT_FALSE(Control().Partes().posiciones.CargaEstado(3, QStringLiteral("ana"), QStringLiteral("z")));
    EXPECT_EQ(platform::Log::messages(), QStringList({">>> 1", ">>> 2"}));
    EXPECT_FALSE(Control().Partes().posiciones.BorraEstado(3, QStringLiteral("ana"), QStringLiteral("z")));
}

TEST_F(EstadosTest, EachNovelKeepsItsOwnSlots)
{
    Lee(QStringLiteral("novela-dos"));
    Responde(QStringLiteral("Eva"));
    Sale();
    Usa("guardar", 2, QString());

    Reinicia();
    Lee();
    Sale();
    EXPECT_EQ(Marcas()[1], Texto("SlotEmpty")) << "slot 2 of another novel";
    platform::Log::clear();
    Usa("cargar", 2, QString());
    EXPECT_EQ(platform::Log::messages(),
              QStringList({">>> 1", "Slot 2 not loaded: it holds no reading position"}))
        << "this novel was never saved";
    EXPECT_EQ(Aviso().text(), Texto("SlotHoldsNothing"));
    EXPECT_EQ(Leida(), pregunta);
    Usa("guardar", 2, QString());

    Control().editor->PoneCabecera(&Documento::CabeceraNovela::identidad, QStringLiteral("novela-dos"));
    Usa("cargar", 2, QString());
    EXPECT_EQ(Leida(), saludo);
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Eva"));
    const Tabla leidas = Preferencias();
    const Tabla* novelas = leidas[QStringLiteral("g")].tabla();
    ASSERT_NE(novelas, nullptr);
    EXPECT_EQ((*novelas)[uno], Tabla({{2, Registro(pregunta, Tabla{}, QStringLiteral("ana"), QString())}}));
}

// Settings written by hand or by another build: what is not a table where one belongs
// holds no position. Such a slot reads as empty, and saving into it replaces only it.
TEST_F(EstadosTest, SlotsOfAnotherKindReadAsEmptyAndASaveReplacesOnlyThem)
{
    const Tabla ajeno{{QStringLiteral("e"), 0},
                      {QStringLiteral("v"), Tabla{}},
                      {QStringLiteral("u"), "eva"},
                      {QStringLiteral("l"), "x"}};
    struct Caso {
        const char* nombre;
        Tabla novelas;
        // The settings' "g" after the save, given the record saved.
        std::function<Tabla(const Tabla&)> despues;
    };
    const Caso casos[] = {
        {"saves are a list", Tabla{}, nullptr},
        {"the novel's slots are a number", Tabla{{uno, 7}, {"otra", Tabla{{1, ajeno}}}},
         [&](const Tabla& nuevo) {
             return Tabla{{uno, Tabla{{2, nuevo}}}, {"otra", Tabla{{1, ajeno}}}};
         }},
        {"the slot is a text", Tabla{{uno, Tabla{{1, ajeno}, {2, "x"}}}},
         [&](const Tabla& nuevo) {
             return Tabla{{uno, Tabla{{1, ajeno}, {2, nuevo}}}};
         }},
        {"the slot's number is a text", Tabla{{uno, Tabla{{"2", ajeno}}}},
         [&](const Tabla& nuevo) {
             return Tabla{{uno, Tabla{{"2", ajeno}, {2, nuevo}}}};
         }},
        {"the slot's number is 64-bit", Tabla{{uno, Tabla{{qint64(2), ajeno}}}},
         [&](const Tabla& nuevo) {
             return Tabla{{uno, Tabla{{qint64(2), ajeno}, {2, nuevo}}}};
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Tabla preferencias = Partidas(caso.novelas);
        if (!caso.despues)
            preferencias.Pon(QStringLiteral("g"), Quelt::Lista{1, "x"});
        EscribePreferencias(preferencias);
        Reinicia();
        Lee();
        Responde(QStringLiteral("Ana"));
        Sale();
        EXPECT_EQ(Marcas()[1], Texto("SlotEmpty"));
        EXPECT_FALSE(Control().Partes().posiciones.CargaEstado(2, QStringLiteral("ana"), QString()));
        EXPECT_FALSE(Control().Partes().posiciones.BorraEstado(2, QStringLiteral("ana"), QString()));
        EXPECT_EQ(Leida(), saludo);
        EXPECT_EQ(Preferencias(), preferencias) << "nothing written";

        Usa("guardar", 2, QString());
        EXPECT_EQ(Marcas()[1], Texto("SlotSaved"));
        const Tabla nuevo = Registro(saludo, Tabla{{QStringLiteral("nombre"), QStringLiteral("Ana")}},
                                     QStringLiteral("ana"), QString());
        const Tabla novelas = caso.despues ? caso.despues(nuevo) : Tabla{{uno, Tabla{{2, nuevo}}}};
        EXPECT_EQ(Preferencias(), Partidas(novelas));
    }
}

// A record that passes its guards but was not written by a player: restoring it reports
// failure and leaves the reading as it was.
TEST_F(EstadosTest, ADamagedRecordRestoresNothing)
{
    const Tabla variables{{QStringLiteral("nombre"), QStringLiteral("Eva")}};
    const Tabla damaged[] = {
        {{QStringLiteral("v"), variables}, {QStringLiteral("u"), "ana"}, {QStringLiteral("l"), ""}},
        {{QStringLiteral("e"), "1"},
         {QStringLiteral("v"), variables},
         {QStringLiteral("u"), "ana"},
         {QStringLiteral("l"), ""}},
        {{QStringLiteral("e"), 1},
         {QStringLiteral("v"), Quelt::Lista{}},
         {QStringLiteral("u"), "ana"},
         {QStringLiteral("l"), ""}},
        {{QStringLiteral("e"), 1},
         {QStringLiteral("v"), Tabla{{QStringLiteral("nombre"), 5}}},
         {QStringLiteral("u"), "ana"},
         {QStringLiteral("l"), ""}},
    };
    for (const Tabla& registro : damaged) {
        EscribePreferencias(Partidas(Tabla{{uno, Tabla{{2, registro}}}}));
        Reinicia();
        Lee();
        Responde(QStringLiteral("Ana"));
        Sale();
        EXPECT_FALSE(Control().Partes().posiciones.CargaEstado(2, QStringLiteral("ana"), QString()));
        EXPECT_EQ(Leida(), saludo);
        EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Ana"));
        EXPECT_TRUE(Control().Partes().posiciones.GuardaEstado(2, QStringLiteral("ana"), QString()))
            << "its owner may save over it";
    }
}

// A settings table without a 32-bit version still restores its positions, as the version
// this build writes.
TEST_F(EstadosTest, SettingsWithoutAVersionStillRestore)
{
    const Tabla registro = Registro(saludo, Tabla{{QStringLiteral("nombre"), QStringLiteral("Eva")}},
                                    QStringLiteral("ana"), QString());
    for (const Valor& version : {Valor(), Valor("1"), Valor(qint64(1))}) {
        Tabla preferencias{{QStringLiteral("v"), version},
                           {QStringLiteral("g"), Tabla{{uno, Tabla{{2, registro}}}}}};
        EscribePreferencias(preferencias);
        Reinicia();
        Lee();
        Sale();
        EXPECT_TRUE(Control().Partes().posiciones.CargaEstado(2, QStringLiteral("ana"), QString()));
        EXPECT_EQ(Leida(), saludo);
        EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Eva"));
    }
}

// The scene a reader saved in may be gone from a later version of the novel: the play menu
// says so and the reading stays where it was, its buttons still leading on.
TEST_F(EstadosTest, ARecordOfASceneNoLongerThereSaysSoAndRestoresNothing)
{
    Tabla registro{{QStringLiteral("e"), 99},
                   {QStringLiteral("v"), Tabla{{QStringLiteral("nombre"), QStringLiteral("Eva")}}},
                   {QStringLiteral("u"), "ana"},
                   {QStringLiteral("l"), ""}};
    EscribePreferencias(Partidas(Tabla{{uno, Tabla{{2, registro}}}}));
    Reinicia();
    Lee();
    Sale();
    Usa("cargar", 2, QString());
    EXPECT_EQ(Leida(), pregunta);
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("(none)"));
    EXPECT_TRUE(Menu().isVisible());
    EXPECT_TRUE(Aviso().isVisible());
    EXPECT_EQ(Aviso().text(), Texto("SlotSceneGone"));
    EXPECT_EQ(Registradas(QStringLiteral("Slot 2 not loaded: the scene")), 1);
    Presiona(QStringLiteral("continuarNovela"));
    EXPECT_TRUE(Parte("opcionPregunta")->isVisible());
}

// The whole way a reader goes: a novel file read from the start screen, a position saved,
// the application started anew, the same file read again and the position loaded.
TEST_F(EstadosTest, APositionSavedWhileReadingAFileComesBackWhenTheFileIsReadAgain)
{
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::identidad, uno);
    const QString ruta = datos.filePath(QStringLiteral("faro.kolma"));
    ASSERT_TRUE(Control().editor->GuardaNovela(ruta, QString(), Control().Ajustes().Llave(QString()), false));

    LeeArchivo(ruta);
    Responde(QStringLiteral("Ana"));
    Sale();
    Usa("guardar", 2, QStringLiteral("k"));

    LeeArchivo(ruta);
    EXPECT_EQ(Leida(), pregunta);
    Sale();
    EXPECT_EQ(Marcas()[1], Texto("SlotSaved"));
    Usa("cargar", 2, QStringLiteral("k"));
    EXPECT_EQ(Leida(), saludo);
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Ana"));
    ASSERT_TRUE(step_until([this] { return Parte("narracion")->isVisible(); }));
    EXPECT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("Hello Ana"));
    Presiona(QStringLiteral("continuarNovela"));
    Presiona(*Parte("opcionNarracion"));
    ASSERT_TRUE(step_until([this] { return Leida() == fin && Mostrada(); }));
}

// Two instances of the application read the same settings; each then changes its own slots.
// The other instance is a second process, started from this one at the play menu, so it holds
// the same table this one read.
TEST_F(EstadosTest, TwoInstancesChangingDifferentSlotsKeepEachOthersChanges)
{
    Lee();
    Responde(QStringLiteral("Ana"));
    Sale();
    Usa("guardar", 3, QStringLiteral("c"));
    const QString guardada = Texto("SlotSaved");
    const QString vacia = Texto("SlotEmpty");

    const int otra = CorreEnHijo({}, [&] {
        Usa("guardar", 1, QStringLiteral("a"));
        Usa("borrar", 3, QStringLiteral("c"));
        return Marcas() == QStringList({guardada, vacia, vacia}) ? 0 : 1;
    });
    ASSERT_EQ(otra, 0);

    // This instance still holds the table it read, with slot 3 and without slot 1.
    Usa("guardar", 2, QStringLiteral("b"));
    EXPECT_EQ(Marcas(), QStringList({guardada, guardada, vacia}));
    const Tabla variables{{QStringLiteral("nombre"), QStringLiteral("Ana")}};
    EXPECT_EQ(
        Preferencias(),
        Partidas(Tabla{
            {uno, Tabla{{1, Registro(saludo, variables, QStringLiteral("ana"), QStringLiteral("a"))},
                        {2, Registro(saludo, variables, QStringLiteral("ana"), QStringLiteral("b"))}}}}));
    EXPECT_TRUE(Aviso().isHidden());
}

// A save or delete that cannot be written says so on the play menu and changes nothing: not
// the slots it shows, not the settings file, not its backup.
TEST_F(EstadosTest, ASlotChangeThatCannotBeWrittenSaysSoAndLeavesTheFilesAsTheyWere)
{
    Lee();
    Responde(QStringLiteral("Ana"));
    Sale();
    Usa("guardar", 1, QStringLiteral("a"));
    Usa("guardar", 1, QStringLiteral("a"));
    const QByteArray preferencias = BytesDe(RutaPreferencias());
    const QByteArray respaldo = BytesDe(RutaRespaldo());
    ASSERT_FALSE(respaldo.isEmpty());
    const QStringList marcas{Texto("SlotSaved"), Texto("SlotEmpty"), Texto("SlotEmpty")};
    const QStringList archivos = QDir(datos.path()).entryList(QDir::Files | QDir::Hidden);

    PosicionesLectura& posiciones = Control().Partes().posiciones;
    struct Caso {
        const char* control;
        int ranura;
        std::function<bool()> tresArgumentos;
    };
    const Caso casos[] = {
        {"guardar", 2,
         [&] { return posiciones.GuardaEstado(2, QStringLiteral("ana"), QStringLiteral("a")); }},
        {"borrar", 1, [&] { return posiciones.BorraEstado(1, QStringLiteral("ana"), QStringLiteral("a")); }},
    };
    enum { comoSeEspera = 0, sinAviso, marcasCambiadas, dadaPorEscrita, avisoQueQueda };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.control);
        const int salida = CorreEnHijo({.bytesPorArchivo = 16}, [&] {
            Usa(caso.control, caso.ranura, QStringLiteral("a"));
            if (!Aviso().isVisible() || Aviso().text() != Texto("SlotNotWritten"))
                return int(sinAviso);
            if (Marcas() != marcas)
                return int(marcasCambiadas);
            if (caso.tresArgumentos())
                return int(dadaPorEscrita);
            Presiona(QStringLiteral("continuarNovela"));
            Sale();
            return Aviso().isHidden() ? int(comoSeEspera) : int(avisoQueQueda);
        });
        EXPECT_EQ(salida, comoSeEspera);
        EXPECT_EQ(BytesDe(RutaPreferencias()), preferencias);
        EXPECT_EQ(BytesDe(RutaRespaldo()), respaldo);
        EXPECT_EQ(QDir(datos.path()).entryList(QDir::Files | QDir::Hidden), archivos);
    }
    // A key that does not open the slot is no failure to write, and the line says which it is.
    Usa("guardar", 1, QStringLiteral("b"));
    EXPECT_TRUE(Aviso().isVisible());
    EXPECT_EQ(Aviso().text(), Texto("SlotWrongKey"));
}

} // namespace

// Where the reader left off: Back to start keeps the position with the path of the file read (a
// package's own path), and after a restart Continue reads that file and goes back there. A file
// that is gone offers nothing; a first start offers nothing either.
TEST_F(EstadosTest, ContinueAfterARestartGoesBackToWhereTheReadingWasLeft)
{
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::identidad, uno);
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Faro"));
    const QString novela = datos.filePath(QStringLiteral("faro.kolma"));
    const QString paquete = datos.filePath(QStringLiteral("faro.kolmax"));
    const QString llave = Control().Ajustes().Llave(QString());
    ASSERT_TRUE(Control().editor->GuardaNovela(novela, QString(), llave, false));
    std::optional<platform::Expected<void>> empaquetado;
    Control().editor->GuardaPaquete(paquete, QString(), llave, false,
                                    [&](platform::Expected<void> hecho) { empaquetado = hecho; });
    ASSERT_TRUE(step_until([&] { return empaquetado.has_value(); }) && *empaquetado);

    EXPECT_TRUE(Objeto(QStringLiteral("continuarLectura"))->isHidden());
    for (const QString& ruta : {novela, paquete}) {
        SCOPED_TRACE(ruta.toStdString());
        LeeArchivo(ruta);
        Responde(QStringLiteral("Ana"));
        Sale();
        Presiona(QStringLiteral("volverInicio"));
        const Tabla escritas = PreferenciasEnteras();
        const Tabla* dejada =
            LecturasDejadas::Busca(escritas, uno, QStringLiteral("ana"), LecturasDejadas::Tipo::alSalir);
        ASSERT_NE(dejada, nullptr);
        EXPECT_EQ((*dejada)[QStringLiteral("r")], Valor(ruta));
        EXPECT_EQ((*dejada)[QStringLiteral("e")], Valor(saludo));
        EXPECT_EQ(escritas[QStringLiteral("g")], Valor(Tabla{})) << "no numbered slot is used";

        pantalla.reset();
        platform::Engine::instance().reset();
        Carga();
        auto* continuar = Objeto<QPushButton>(QStringLiteral("continuarLectura"));
        ASSERT_TRUE(continuar->isVisible());
        EXPECT_EQ(continuar->text(), Texto("ContinueNovel").arg(QStringLiteral("Faro")));
        Presiona(*continuar);
        ASSERT_TRUE(step_until([this] { return Leida() == saludo && Mostrada(); }));
        EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Ana"));
        EXPECT_EQ(Rotulo(Parte("narracion"), "dialogo"), QStringLiteral("Hello Ana"));
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            Presiona(QStringLiteral("cerrarAyudaSalida"));
        Sale();
        Presiona(QStringLiteral("volverInicio"));
    }

    // One record for each novel and reader: the package, read last, is the one to continue.
    ASSERT_TRUE(QFile::remove(paquete));
    pantalla.reset();
    platform::Engine::instance().reset();
    Carga();
    EXPECT_TRUE(Objeto(QStringLiteral("continuarLectura"))->isHidden());
}

// The project's own sample, read as a reader reads it: a place saved in a slot comes back after
// a restart with the name typed, and quitting the application keeps where the reading was for
// Continue.
TEST_F(EstadosTest, TheSampleNovelSavesItsPlaceInASlotAndKeepsItOnQuitting)
{
    const QDir muestra(QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro"));
    const QDir copia(datos.filePath(QStringLiteral("faro")));
    for (const QString& carpeta : {QStringLiteral("img"), QStringLiteral("sounds")}) {
        ASSERT_TRUE(copia.mkpath(carpeta));
        for (const QString& archivo : QDir(muestra.filePath(carpeta)).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(muestra.filePath(carpeta + u'/' + archivo),
                                    copia.filePath(carpeta + u'/' + archivo)));
    }
    const QString ruta = copia.filePath(QStringLiteral("faro.kolma"));
    ASSERT_TRUE(QFile::copy(muestra.filePath(QStringLiteral("faro.kolma")), ruta));

    // Read from the start screen, as the sample is opened.
    const auto lee = [&] {
        AbreArchivo(ruta);
        LeeALetras(0);
        if (Objeto(QStringLiteral("ayudaSalida"))->isVisible())
            Presiona(QStringLiteral("cerrarAyudaSalida"));
    };
    lee();
    ASSERT_EQ(Leida(), 0);
    Presiona(*Parte("opcionNarracion"));
    ASSERT_TRUE(step_until([this] { return Leida() == 1 && Parte("opcionPregunta")->isVisible(); }));
    QTest::keyClicks(Parte<QLineEdit>("respuestaPregunta"), QStringLiteral("Mara"));
    Presiona(*Parte("opcionPregunta"));
    ASSERT_TRUE(step_until([this] { return Leida() == 2 && Mostrada(); }));
    EXPECT_TRUE(Rotulo(Parte("narracion"), "dialogo").contains(QStringLiteral("Welcome, Mara.")));
    Sale();
    Usa("guardar", 1, QStringLiteral("k"));
    EXPECT_EQ(Marcas()[0], Texto("SlotSaved"));
    Presiona(QStringLiteral("continuarNovela"));
    Presiona(*Parte("opcionNarracion"));
    ASSERT_TRUE(step_until([this] { return Leida() == 3 && Mostrada(); }));

    // The application quits with the reading open.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    const QString identidad = Control().editor->LeeCabecera(&Documento::CabeceraNovela::identidad);
    const Tabla escritas = PreferenciasEnteras();
    const Tabla* dejada = LecturasDejadas::Busca(escritas, identidad, Control().Partes().posiciones.Usuario(),
                                                 LecturasDejadas::Tipo::alSalir);
    ASSERT_NE(dejada, nullptr);
    EXPECT_EQ((*dejada)[QStringLiteral("e")], Valor(3));
    EXPECT_EQ((*dejada)[QStringLiteral("r")], Valor(ruta));

    lee();
    Sale();
    Usa("cargar", 1, QStringLiteral("k"));
    ASSERT_TRUE(step_until([this] { return Leida() == 2 && Mostrada(); }));
    EXPECT_EQ(Variable(QStringLiteral("name")), QStringLiteral("Mara"));
}

// A full disk as the reading is left: the start screen says so, the log names it, and the
// settings file stays as it was.
TEST_F(EstadosTest, WhereTheReadingWasLeftThatCannotBeWrittenIsSaidAndLosesNothing)
{
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::identidad, uno);
    const QString ruta = datos.filePath(QStringLiteral("faro.kolma"));
    ASSERT_TRUE(Control().editor->GuardaNovela(ruta, QString(), Control().Ajustes().Llave(QString()), false));
    LeeArchivo(ruta);
    Responde(QStringLiteral("Ana"));
    Sale();
    Usa("guardar", 1, QStringLiteral("a"));
    const QByteArray antes = BytesDe(RutaPreferencias());
    enum { comoSeEspera = 0, sinAviso, escrita, sinRegistro };
    const int salida = CorreEnHijo({.bytesPorArchivo = 16}, [&] {
        platform::Log::clear();
        Presiona(QStringLiteral("volverInicio"));
        if (!Objeto(QStringLiteral("avisoDejada"))->isVisible())
            return int(sinAviso);
        if (BytesDe(RutaPreferencias()) != antes)
            return int(escrita);
        return Registradas(QStringLiteral("Could not keep where the reading")) == 1 ? int(comoSeEspera)
                                                                                    : int(sinRegistro);
    });
    EXPECT_EQ(salida, comoSeEspera);
    EXPECT_EQ(BytesDe(RutaPreferencias()), antes);
}

// F5 keeps the position at hand with no key, F9 takes it back; each says so in one line, and F9
// with nothing kept says that.
TEST_F(EstadosTest, QuickSaveAndQuickLoadWithF5AndF9)
{
    Lee();
    auto& linea = *Objeto<QLabel>(QStringLiteral("avisoRapido"));
    QTest::keyClick(&Jugador().widget(), Qt::Key_F9);
    EXPECT_TRUE(linea.isVisible());
    EXPECT_EQ(linea.text(), Texto("QuickNothing"));
    EXPECT_EQ(Leida(), pregunta);
    Responde(QStringLiteral("Ana"));
    EXPECT_TRUE(linea.isHidden()) << "the line goes as the reader moves on";
    QTest::keyClick(Foco() ? Foco() : &Jugador().widget(), Qt::Key_F5);
    EXPECT_EQ(linea.text(), Texto("QuickSaved"));
    const Tabla escritas = PreferenciasEnteras();
    const Tabla* rapida =
        LecturasDejadas::Busca(escritas, uno, QStringLiteral("ana"), LecturasDejadas::Tipo::rapida);
    ASSERT_NE(rapida, nullptr);
    EXPECT_EQ((*rapida)[QStringLiteral("e")], Valor(saludo));
    Jugador().PoneVariable(QStringLiteral("nombre"), QStringLiteral("Eva"));
    Presiona(*Parte("opcionNarracion"));
    ASSERT_TRUE(step_until([this] { return Leida() == fin && Mostrada(); }));
    QTest::keyClick(Foco() ? Foco() : &Jugador().widget(), Qt::Key_F9);
    EXPECT_EQ(Leida(), saludo);
    EXPECT_EQ(Variable(QStringLiteral("nombre")), QStringLiteral("Ana"));
    EXPECT_EQ(linea.text(), Texto("QuickLoaded"));
    EXPECT_TRUE(linea.isVisible());
}

// A slot shows its scene's title, when it was saved and a small picture of the scene, made when
// the menu opens and never stored. Delete asks first: Cancel keeps the slot.
TEST_F(EstadosTest, ASlotShowsWhatItHoldsAndDeletingAsksFirst)
{
    Documento::DatosEscena valores = Nodo(saludo).Valores();
    valores.titulo = QStringLiteral("Harbour");
    Nodo(saludo).CambiaValores(valores);
    Nodo(saludo).PoneImagen(Imagen(QStringLiteral("faro.png")));
    Lee();
    Responde(QStringLiteral("Ana"));
    Sale();
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-60);
    Usa("guardar", 1, QStringLiteral("a"));
    EXPECT_EQ(Objeto<QLabel>(QStringLiteral("tituloGuardado1"))->text(), QStringLiteral("Harbour"));
    auto* fecha = Objeto<QLabel>(QStringLiteral("fechaGuardado1"));
    EXPECT_TRUE(fecha->isVisible());
    EXPECT_GE(QLocale().toDateTime(fecha->text(), QLocale::ShortFormat), antes.addDays(-1));
    EXPECT_TRUE(Objeto(QStringLiteral("tituloGuardado2"))->isHidden()) << "an empty slot shows nothing";
    auto* miniatura = Objeto<QLabel>(QStringLiteral("miniaturaGuardado1"));
    ASSERT_TRUE(step_until([&] { return miniatura->isVisible(); }));
    EXPECT_LE(miniatura->pixmap().width(), 96);
    EXPECT_LE(miniatura->pixmap().height(), 54);
    EXPECT_FALSE(TextoPreferencias().contains(QStringLiteral("faro.png"))) << "thumbnails are not stored";

    const QByteArray guardadas = BytesDe(RutaPreferencias());
    Presiona(QStringLiteral("borrar1"));
    EXPECT_TRUE(Objeto(QStringLiteral("confirmacionBorrado"))->isVisible());
    EXPECT_EQ(Foco(), Objeto(QStringLiteral("cancelarBorrado")));
    Presiona(QStringLiteral("cancelarBorrado"));
    EXPECT_TRUE(Objeto(QStringLiteral("confirmacionBorrado"))->isHidden());
    EXPECT_EQ(BytesDe(RutaPreferencias()), guardadas);
    EXPECT_EQ(Marcas()[0], Texto("SlotSaved"));
    Presiona(QStringLiteral("borrar1"));
    Presiona(QStringLiteral("confirmarBorrado"));
    EXPECT_EQ(Marcas()[0], Texto("SlotEmpty"));
    EXPECT_TRUE(Objeto(QStringLiteral("tituloGuardado1"))->isHidden());
}

// A slot saved with its title and thumbnail and the empty slots beside it are laid out alike:
// the key fields stand one above the other, and every control of a slot stays within the menu,
// in a desktop window and in a phone's held either way.
TEST_F(EstadosTest, SavedAndEmptySlotsLineUpTheirKeyFieldsAndFitTheMenu)
{
    Documento::DatosEscena valores = Nodo(saludo).Valores();
    valores.titulo = QStringLiteral("A choice in any order");
    Nodo(saludo).CambiaValores(valores);
    Nodo(saludo).PoneImagen(Imagen(QStringLiteral("faro.png")));
    Lee();
    Responde(QStringLiteral("Ana"));
    Sale();
    Usa("guardar", 1, QStringLiteral("a"));
    auto* miniatura = Objeto<QLabel>(QStringLiteral("miniaturaGuardado1"));
    ASSERT_TRUE(step_until([&] { return miniatura->isVisible(); }));
    const auto enVentana = [this](const QWidget& parte) {
        return QRect(parte.mapTo(pantalla.get(), QPoint(0, 0)), parte.size());
    };
    const QWidget& tarjeta = *Objeto(QStringLiteral("reproduccionTarjeta"));
    for (const QSize tamano : {QSize(1280, 720), QSize(360, 640), QSize(640, 360)}) {
        SCOPED_TRACE(std::to_string(tamano.width()) + "x" + std::to_string(tamano.height()));
        pantalla->resize(tamano);
        Paso();
        Paso();
        const int campo1 = enVentana(*Objeto(QStringLiteral("claveGuardado1"))).x();
        for (int ranura = 1; ranura <= Jugador().Menu()->CuentaRanuras(); ++ranura) {
            const QString numero = QString::number(ranura);
            const QRect campo = enVentana(*Objeto(QStringLiteral("claveGuardado") + numero));
            EXPECT_EQ(campo.x(), campo1) << "slot " << ranura;
            for (const char* parte : {"ranura", "claveGuardado", "marcaGuardado", "guardar", "cargar",
                                      "borrar", "miniaturaGuardado", "tituloGuardado", "fechaGuardado"}) {
                const QWidget& control = *Objeto(QString::fromLatin1(parte) + numero);
                if (control.isHidden())
                    continue;
                const QRect donde = enVentana(control);
                EXPECT_GE(donde.left(), enVentana(tarjeta).left()) << parte << ranura;
                EXPECT_LE(donde.right(), enVentana(tarjeta).right()) << parte << ranura;
            }
            // Where the menu is wide enough, a slot's buttons follow its key on one line.
            if (tamano.width() >= 1280) {
                const QRect borrar = enVentana(*Objeto(QStringLiteral("borrar") + numero));
                EXPECT_TRUE(borrar.top() < campo.bottom() && campo.top() < borrar.bottom())
                    << "slot " << ranura;
            }
        }
    }
}

// Settings written before slots kept their title and date, and before the position left off had
// a key of its own: tests/app/datos/settings_anteriores was written once by the application at
// commit 730b1aa, through this fixture's screen (novel "novela-uno": slot 1 with key "uno" at the
// greeting with nombre = Ana, slot 3 with no key at the last scene; novel "novela-dos": slot 2
// with key "dos" at the greeting with nombre = Eva; all under the user name "ana"), and copied
// from the data folder. Every slot in it opens as it did.
TEST_F(EstadosTest, SettingsWrittenBeforeTheSlotsShowedWhatTheyHoldStillOpenEverySlot)
{
    const QString anterior = QStringLiteral(KOLMA_SOURCE_DIR "/tests/app/datos/settings_anteriores");
    ASSERT_TRUE(QFile::remove(RutaPreferencias()));
    ASSERT_TRUE(QFile::copy(anterior, RutaPreferencias()));
    Reinicia();
    struct Caso {
        QString novela;
        int ranura;
        QString llave;
        qint32 escena;
        QString nombre;
    };
    const Caso casos[] = {
        {uno, 1, QStringLiteral("uno"), saludo, QStringLiteral("Ana")},
        {uno, 3, QString(), fin, QStringLiteral("Ana")},
        {QStringLiteral("novela-dos"), 2, QStringLiteral("dos"), saludo, QStringLiteral("Eva")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.ranura);
        Lee(caso.novela);
        Sale();
        EXPECT_EQ(Marcas()[caso.ranura - 1], Texto("SlotSaved"));
        EXPECT_TRUE(Objeto(QStringLiteral("tituloGuardado") + QString::number(caso.ranura))->isHidden());
        Usa("cargar", caso.ranura, caso.llave);
        EXPECT_TRUE(Aviso().isHidden());
        EXPECT_EQ(Leida(), caso.escena);
        EXPECT_EQ(Variable(QStringLiteral("nombre")), caso.nombre);
        Presiona(QStringLiteral("continuarNovela"));
    }
    EXPECT_EQ(BytesDe(RutaPreferencias()), BytesDe(anterior)) << "loading writes nothing";
}

// The other way: what this application adds to the file (the slots' titles and dates, the
// positions left off) stays byte for byte through a change made the way the earlier application
// made every change, reading the whole table and writing it back with its own change.
TEST_F(EstadosTest, WhatTheSlotsNowHoldSurvivesAChangeMadeTheEarlierWay)
{
    Control().editor->PoneCabecera(&Documento::CabeceraNovela::identidad, uno);
    const QString ruta = datos.filePath(QStringLiteral("faro.kolma"));
    ASSERT_TRUE(Control().editor->GuardaNovela(ruta, QString(), Control().Ajustes().Llave(QString()), false));
    LeeArchivo(ruta);
    Responde(QStringLiteral("Ana"));
    QTest::keyClick(Foco() ? Foco() : &Jugador().widget(), Qt::Key_F5);
    Sale();
    Usa("guardar", 2, QStringLiteral("k"));
    Presiona(QStringLiteral("volverInicio"));
    const Tabla nueva = PreferenciasEnteras();
    ASSERT_TRUE(nueva[LecturasDejadas::clave].tabla());

    ::Preferencias otra;
    otra.Carga();
    const platform::Expected<bool> cambiada = otra.Cambia([](Tabla& tabla) {
        Tabla* novelas = tabla[QStringLiteral("g")].tabla();
        if (!novelas)
            return false;
        novelas->Pon(QStringLiteral("otra"), Tabla{{1, Tabla{{QStringLiteral("e"), 0}}}});
        return true;
    });
    ASSERT_TRUE(cambiada && *cambiada);
    const Tabla despues = PreferenciasEnteras();
    EXPECT_EQ(despues[LecturasDejadas::clave], nueva[LecturasDejadas::clave]);
    EXPECT_EQ((*despues[QStringLiteral("g")].tabla())[uno], (*nueva[QStringLiteral("g")].tabla())[uno]);
}
