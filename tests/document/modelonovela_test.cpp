/*
 * Tests the novel model, which holds scenes in a fixed order, each with an identity of its own,
 * plus a start scene and a header. Edits are checked through the model's getters and through
 * signal spies, which show that a real change is announced and a repeated or refused one is not.
 * Loading and saving go through PoneDatos and TomaDatos, where a table names scenes by position
 * while the model names them by identity. Comparing serialized tables shows that a load followed
 * by a save loses nothing, and refused tables must leave the model untouched.
 */
#include "document/modelonovela.h"

#include "document/serializacion.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "platform/engine/log.h"
#include "tests/document/tablas_novela.h"
#include "tests/support/printers.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

using Documento::TablaEscena;
using Documento::TablaNovela;
using Quelt::Lista;
using Quelt::Tabla;
using Quelt::Valor;

namespace {

const QString rutaNovela = QStringLiteral("/srv/novelas/cuento.kolma");

// The serialized text of a value: equal texts hold the same keys in the same order, of the same kinds.
QString Serializado(const Valor& valor)
{
    const platform::Expected<QString> texto = Quelt::Serializacion::Serializa(valor);
    // A value that cannot be serialized gives a marked text with the reason, so the comparison
    // fails with a readable message.
    return texto ? *texto : QStringLiteral("unwritable: ") + texto.error();
}

// Holds two novel tables to each other key by key and scene by scene, kinds and order included.
void EsperaIgual(const Tabla& dada, const Tabla& esperada)
{
    // The sizes are asserted first because the loop below indexes both tables by the same number.
    ASSERT_EQ(dada.size(), esperada.size());
    for (qsizetype k = 0; k < esperada.size(); ++k)
        EXPECT_EQ(Serializado(dada.at(k).clave), Serializado(esperada.at(k).clave)) << "key " << k;
    const Lista* escenas = dada[TablaNovela::escenas].lista();
    const Lista* esperadas = esperada[TablaNovela::escenas].lista();
    // Both pointers are dereferenced next, so a table without a list of scenes has to stop here.
    ASSERT_TRUE(escenas && esperadas);
    ASSERT_EQ(escenas->size(), esperadas->size());
    for (size_t posicion = 0; posicion < esperadas->size(); ++posicion)
        EXPECT_EQ(Serializado((*escenas)[posicion]), Serializado((*esperadas)[posicion]))
            << "scene " << posicion;
    // The narrower checks above point to the key or scene that differs; this one covers the table
    // as a whole.
    EXPECT_EQ(Serializado(dada), Serializado(esperada));
}

// Gives the identities in position order, so one comparison checks order, count and identity
// together.
std::vector<qint32> Orden(const Documento::ModeloNovela& modelo)
{
    std::vector<qint32> orden;
    for (const Documento::DatosEscena& escena : modelo.Escenas())
        orden.push_back(escena.identidad);
    return orden;
}

// A model of scenes 0, 1 and 2, made in that order.
class Modelo : public testing::Test {
protected:
    // The first scene made takes the start role, so every test on this fixture begins with start 0
    // and the order 0, 1, 2.
    void SetUp() override
    {
        for (int k = 0; k < 3; ++k)
            modelo.CreaEscena(QPointF(10.0 * k, -5.0 * k));
    }

    Documento::ModeloNovela modelo;
};

TEST_F(Modelo, CreatingGivesTheNextIdentityLastInTheOrderAndTheFirstSceneStarts)
{
    // The fixture's model already has scenes, so a new one is needed to see the first scene being
    // made.
    Documento::ModeloNovela nuevo;
    QSignalSpy creadas(&nuevo, &Documento::ModeloNovela::escenaCreada);
    QSignalSpy inicios(&nuevo, &Documento::ModeloNovela::inicioCambiado);

    EXPECT_EQ(nuevo.CreaEscena(QPointF(3, 4)), 0);
    EXPECT_EQ(nuevo.CreaEscena(), 1);

    ASSERT_EQ(creadas.count(), 2);
    // A spy keeps one argument list per emission: this is the first argument of the second one.
    EXPECT_EQ(creadas[1][0].toInt(), 1);
    EXPECT_EQ(inicios.count(), 1) << "only the first scene takes the start role";
    EXPECT_EQ(nuevo.Inicio(), 0);
    EXPECT_EQ(Orden(nuevo), (std::vector<qint32>{0, 1}));
    EXPECT_EQ(nuevo.DatosDe(0)->posicion, QPointF(3, 4));
    EXPECT_TRUE(nuevo.DatosDe(1)->ciclandoSonido) << "a new scene's sound loops";
    EXPECT_EQ(nuevo.Indice(1), 1);
    // An identity that is not held gives a null pointer, so callers must check before they
    // dereference.
    EXPECT_EQ(nuevo.DatosDe(2), nullptr);
}

TEST_F(Modelo, SettingValuesConnectingAndStartingNeverReorderAndEachSaysSoOnce)
{
    QSignalSpy cambiadas(&modelo, &Documento::ModeloNovela::escenaCambiada);
    QSignalSpy conectadas(&modelo, &Documento::ModeloNovela::salidaConectada);
    QSignalSpy inicios(&modelo, &Documento::ModeloNovela::inicioCambiado);

    // This is a copy; changes to it reach the model only through PoneEscena.
    Documento::DatosEscena datos = *modelo.DatosDe(0);
    datos.titulo = QStringLiteral("Shore");
    datos.etiquetas[2] = QStringLiteral("Swim");
    datos.siguientes[1] = 2;
    // No scene has identity 99. PoneEscena still succeeds and stores the exit as empty.
    datos.siguientes[3] = 99;
    ASSERT_TRUE(modelo.PoneEscena(datos));
    // Setting equal values succeeds but is not announced, which is why a single change is counted
    // below.
    ASSERT_TRUE(modelo.PoneEscena(*modelo.DatosDe(0))) << "the same values again";
    ASSERT_TRUE(modelo.ConectaSalida(1, 4, 0));
    ASSERT_TRUE(modelo.ConectaSalida(1, 4, 0));
    ASSERT_TRUE(modelo.PoneInicio(2));

    EXPECT_EQ(Orden(modelo), (std::vector<qint32>{0, 1, 2}));
    ASSERT_EQ(cambiadas.count(), 1);
    EXPECT_EQ(cambiadas[0][0].toInt(), 0);
    // Only ConectaSalida is counted here. The exit set through PoneEscena is announced as a change
    // of the scene instead.
    ASSERT_EQ(conectadas.count(), 1);
    EXPECT_EQ(conectadas[0][0].toInt(), 1);
    EXPECT_EQ(conectadas[0][1].toInt(), 4);
    EXPECT_EQ(inicios.count(), 1);
    const Documento::DatosEscena& puesta = *modelo.DatosDe(0);
    EXPECT_EQ(puesta.titulo, QStringLiteral("Shore"));
    EXPECT_EQ(puesta.etiquetas[2], QStringLiteral("Swim"));
    EXPECT_EQ(puesta.siguientes[1], 2);
    EXPECT_EQ(puesta.siguientes[3], std::nullopt) << "an exit to no scene leads nowhere";
    EXPECT_EQ(modelo.DatosDe(1)->siguientes[4], 0);
    EXPECT_EQ(modelo.Inicio(), 2);
}

TEST_F(Modelo, OperationsOnWhatTheModelLacksRefuseAndChangeNothing)
{
    QSignalSpy cambiadas(&modelo, &Documento::ModeloNovela::escenaCambiada);
    QSignalSpy conectadas(&modelo, &Documento::ModeloNovela::salidaConectada);
    Documento::DatosEscena ajena;
    // The fixture holds identities 0 to 2, so 7 belongs to no scene.
    ajena.identidad = 7;

    EXPECT_FALSE(modelo.PoneEscena(ajena));
    EXPECT_FALSE(modelo.ConectaSalida(7, 0, 1));
    EXPECT_FALSE(modelo.ConectaSalida(0, 0, 7));
    // A scene has five exits, numbered 0 to 4, so 5 and -1 lie just outside at either end.
    EXPECT_FALSE(modelo.ConectaSalida(0, 5, 1));
    EXPECT_FALSE(modelo.ConectaSalida(0, -1, 1));
    EXPECT_FALSE(modelo.PoneInicio(7));
    EXPECT_FALSE(modelo.PoneInicio(std::nullopt)) << "a novel with scenes has a start scene";
    EXPECT_EQ(modelo.QuitaEscena(7), std::nullopt);

    // Counts cannot be negative, so a sum of zero means that neither signal was sent.
    EXPECT_EQ(cambiadas.count() + conectadas.count(), 0);
    EXPECT_EQ(modelo.Inicio(), 0);
}

TEST_F(Modelo, RemovingEmptiesTheExitsToTheSceneAndPuttingItBackRestoresItsPlace)
{
    // Three exits lead to scene 1, one of them its own, and two lead to scene 2. Removing scene 1
    // must empty the two from other scenes and leave those to scene 2 alone.
    ASSERT_TRUE(modelo.ConectaSalida(0, 2, 1));
    ASSERT_TRUE(modelo.ConectaSalida(2, 0, 1));
    ASSERT_TRUE(modelo.ConectaSalida(1, 3, 1));
    ASSERT_TRUE(modelo.ConectaSalida(1, 1, 2));
    ASSERT_TRUE(modelo.ConectaSalida(0, 4, 2));
    // This table is the reference: once everything is undone, the model must give it again.
    const std::optional<Tabla> antes = modelo.TomaDatos(rutaNovela, false, nullptr);
    QSignalSpy quitadas(&modelo, &Documento::ModeloNovela::escenaQuitada);
    QSignalSpy conectadas(&modelo, &Documento::ModeloNovela::salidaConectada);
    QSignalSpy creadas(&modelo, &Documento::ModeloNovela::escenaCreada);

    const std::optional<Documento::ModeloNovela::Quitada> quitada = modelo.QuitaEscena(1);

    ASSERT_TRUE(quitada);
    EXPECT_EQ(Orden(modelo), (std::vector<qint32>{0, 2}));
    EXPECT_EQ(modelo.DatosDe(0)->siguientes[2], std::nullopt);
    EXPECT_EQ(modelo.DatosDe(2)->siguientes[0], std::nullopt);
    ASSERT_EQ(quitadas.count(), 1);
    EXPECT_EQ(quitadas[0][0].toInt(), 1);
    // Scenes 0 and 2 each lose one exit. Scene 1's exit to itself goes with the scene and is not
    // announced.
    EXPECT_EQ(conectadas.count(), 2) << "each exit that led to it";
    EXPECT_EQ(modelo.Indice(2), 1);
    const std::optional<Tabla> sin = modelo.TomaDatos(rutaNovela, false, nullptr);
    ASSERT_TRUE(sin);
    const Lista& escenas = *(*sin)[TablaNovela::escenas].lista();
    ASSERT_EQ(escenas.size(), 2u);
    // Scene 2 moved from position 2 to 1, so exit 4 of scene 0 is now saved as 1, and exit 2,
    // emptied by the removal, as -1. The identity held in the model is still 2.
    EXPECT_EQ((*escenas[0].tabla())[TablaEscena::siguientes], Valor(Lista{-1, -1, -1, -1, 1}))
        << "the exit to the scene after it names its new position";

    // A scene made meanwhile stays after it.
    const qint32 otra = modelo.CreaEscena();
    ASSERT_TRUE(modelo.PoneDeVuelta(*quitada));
    EXPECT_FALSE(modelo.PoneDeVuelta(*quitada)) << "its identity is held now";

    EXPECT_EQ(Orden(modelo), (std::vector<qint32>{0, 1, 2, otra}));
    // One is for the scene made meanwhile and one for the scene put back.
    EXPECT_EQ(creadas.count(), 2);
    // Two exits were emptied by the removal and the same two are linked again when the scene
    // returns.
    EXPECT_EQ(conectadas.count(), 4);
    EXPECT_EQ(modelo.Indice(otra), 3);
    ASSERT_TRUE(modelo.QuitaEscena(otra));
    // The scene made meanwhile had identity 3, so the next is 4 even though 3 is free again.
    EXPECT_EQ(modelo.CreaEscena(), otra + 1) << "a removed identity is not handed out again";
    ASSERT_TRUE(modelo.QuitaEscena(otra + 1));
    ASSERT_TRUE(antes);
    // With both extra scenes gone, the order, the links and the start must all equal the first
    // table.
    EsperaIgual(*modelo.TomaDatos(rutaNovela, false, nullptr), *antes);
}

TEST_F(Modelo, RemovingTheStartSceneHandsTheRoleToTheLastSceneLeftInTheOrder)
{
    // The successor is the last scene of what remains: without 0 the order is 1, 2 and it is 2;
    // without 2 it is 0, 1 and it is 1. Removing a scene that is not the start changes no role.
    const struct {
        const char* caso;
        qint32 inicio;
        qint32 quitada;
        std::optional<qint32> sucesora;
    } casos[] = {
        {"the first", 0, 0, 2},
        {"the middle one", 1, 1, 2},
        {"the last", 2, 2, 1},
        {"not the start scene", 0, 2, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Documento::ModeloNovela tres;
        for (int k = 0; k < 3; ++k)
            tres.CreaEscena();
        ASSERT_TRUE(tres.PoneInicio(caso.inicio));
        // Editing a scene leaves the order alone, so the last created stays last.
        Documento::DatosEscena editada = *tres.DatosDe(0);
        editada.dialogo = QStringLiteral("edited");
        ASSERT_TRUE(tres.PoneEscena(editada));
        // The spy is made after PoneInicio, so it counts only what the removal sends.
        QSignalSpy inicios(&tres, &Documento::ModeloNovela::inicioCambiado);

        const std::optional<Documento::ModeloNovela::Quitada> quitada = tres.QuitaEscena(caso.quitada);

        ASSERT_TRUE(quitada);
        EXPECT_EQ(tres.Inicio(), caso.sucesora);
        EXPECT_EQ(inicios.count(), caso.inicio == caso.quitada ? 1 : 0);
        ASSERT_TRUE(tres.PoneDeVuelta(*quitada));
        // The removed record must therefore carry the start role as well as the scene's values and
        // place.
        EXPECT_EQ(tres.Inicio(), caso.inicio) << "putting it back gives the role back";
    }
}

TEST(ModeloNovela, RemovingTheOnlySceneLeavesNoStartUntilTheNextSceneIsMade)
{
    Documento::ModeloNovela modelo;
    modelo.CreaEscena();
    ASSERT_TRUE(modelo.QuitaEscena(0));
    EXPECT_EQ(modelo.Inicio(), std::nullopt);
    // An empty start is accepted only while there are no scenes; the fixture's model with three
    // scenes refuses it.
    EXPECT_TRUE(modelo.PoneInicio(std::nullopt));
    EXPECT_EQ(modelo.TomaDatos(rutaNovela, false, nullptr), std::nullopt) << "no scene, no table";

    // Identity 0 is not used again after its scene was removed, and the new scene takes the vacant
    // start role.
    EXPECT_EQ(modelo.CreaEscena(), 1);
    EXPECT_EQ(modelo.Inicio(), 1);
}

TEST_F(Modelo, ResettingEmptiesTheScenesAndTheHeaderButTheTitle)
{
    modelo.PoneCabecera({QStringLiteral("abc"), QStringLiteral("Sea"), QStringLiteral("Ana"),
                         QStringLiteral("4"), QStringLiteral("2024-03-07")});
    // Fields given as nullopt keep their value, so this call changes the author alone. Clearing a
    // field takes Limpia.
    modelo.PoneCabecera({std::nullopt, std::nullopt, QStringLiteral("Eva"), std::nullopt, std::nullopt});
    EXPECT_EQ(modelo.Cabecera().titulo, QStringLiteral("Sea")) << "a text not given stays";
    EXPECT_EQ(modelo.Cabecera().autor, QStringLiteral("Eva"));
    QSignalSpy reinicios(&modelo, &Documento::ModeloNovela::reiniciado);

    modelo.Limpia();

    EXPECT_EQ(reinicios.count(), 1);
    EXPECT_EQ(modelo.Cuenta(), 0);
    EXPECT_EQ(modelo.Inicio(), std::nullopt);
    EXPECT_EQ(modelo.Cabecera().titulo, QStringLiteral("Sea"));
    EXPECT_EQ(modelo.Cabecera().identidad, std::nullopt);
    EXPECT_EQ(modelo.Cabecera().autor, std::nullopt);
    EXPECT_EQ(modelo.Cabecera().creacion, std::nullopt);
    EXPECT_EQ(modelo.Cabecera().version, QStringLiteral("1"));
    // Unlike a removal, Limpia also sets the identity counter back, so numbering begins at 0
    // again.
    EXPECT_EQ(modelo.CreaEscena(), 0);

    // Inicia fills in a new identity of 64 hex digits and a creation date, and leaves the scenes
    // as they are.
    modelo.Inicia();
    EXPECT_TRUE(
        modelo.Cabecera().identidad &&
        QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(*modelo.Cabecera().identidad).hasMatch());
    EXPECT_TRUE(modelo.Cabecera().creacion && QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                                                  .match(*modelo.Cabecera().creacion)
                                                  .hasMatch());
    EXPECT_EQ(modelo.Cuenta(), 1) << "a new novel keeps its scenes";
}

// A novel table of scenes with the given identities, in that order, none linked.
Tabla ConIdentidades(std::initializer_list<qint32> identidades, qint32 version = TablaNovela::versionNovela)
{
    QList<Pruebas::EscenaDePrueba> escenas;
    for (const qint32 identidad : identidades)
        escenas.append(Pruebas::Escena(identidad));
    return Pruebas::TablaNovela(escenas, 0, false, version);
}

// The expected values fit a counter that goes up by one for each scene loaded and is lifted past
// any larger identity. For 0, 5, 2 it goes 1, 6, 7, so the next scene gets 7. Repeats are renewed
// only after all are counted: 5, 5, 2 gives 6, 7, 8, so the second 5 becomes 8 and the next scene
// gets 9.
TEST(ModeloNovela, IdentitiesLoadWhateverTheirValueAndNoTwoScenesShareOne)
{
    constexpr qint32 mayor = std::numeric_limits<qint32>::max();
    // The largest qint32 has no successor, so the lowest unused identity is taken instead. With
    // the largest, 0, 0, 1 the repeated 0 becomes 2, because 1 belongs to a later scene, and the
    // next new one is 3.
    const struct {
        const char* caso;
        Tabla tabla;
        std::vector<qint32> cargadas;
        qint32 nueva;
        int renovadas;
    } casos[] = {
        {"each load counts one, and 5 lifts the counter", ConIdentidades({0, 5, 2}), {0, 5, 2}, 7, 0},
        {"the largest identity alone", ConIdentidades({mayor}), {mayor}, 0, 0},
        {"the largest identity: the lowest unused one", ConIdentidades({0, mayor, 1}), {0, mayor, 1}, 2, 0},
        {"below zero", ConIdentidades({-3, 4}), {-3, 4}, 5, 0},
        {"one repeated takes the next once all are counted", ConIdentidades({5, 5, 2}), {5, 8, 2}, 9, 1},
        {"the largest repeated", ConIdentidades({mayor, mayor, 0}), {mayor, 1, 0}, 2, 1},
        {"one held three times", ConIdentidades({3, 3, 3}), {3, 6, 7}, 8, 2},
        {"a repeat never takes a later scene's identity",
         ConIdentidades({mayor, 0, 0, 1}),
         {mayor, 0, 2, 1},
         3,
         1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Documento::ModeloNovela modelo;
        QSignalSpy renovadas(&modelo, &Documento::ModeloNovela::identidadesRenovadas);
        // The log is shared by all cases, so it is emptied for the line count below to cover this
        // load only.
        platform::Log::clear();

        ASSERT_TRUE(modelo.PoneDatos(&caso.tabla, rutaNovela, Estado::editando));

        EXPECT_EQ(Orden(modelo), caso.cargadas);
        // A load sends one signal with the number of renewed identities, however many there are,
        // and none if there was no repeat.
        ASSERT_EQ(renovadas.count(), caso.renovadas > 0 ? 1 : 0);
        if (caso.renovadas > 0) {
            EXPECT_EQ(renovadas[0][0].toInt(), caso.renovadas);
        }
        EXPECT_EQ(platform::Log::lines().size(), caso.renovadas > 0 ? 1 : 0);
        // Creating a scene is how the test sees the counter that the load left behind.
        EXPECT_EQ(modelo.CreaEscena(), caso.nueva);
        // Looking up each identity shows that renewed ones are findable too, and not only listed
        // in order.
        for (const qint32 identidad : caso.cargadas)
            EXPECT_TRUE(modelo.DatosDe(identidad)) << identidad;
    }
}

TEST(ModeloNovela, AfterARepeatedIdentityIsRenewedTheExitsStillFollowTheirPositions)
{
    // Exits in a table are positions, with -1 for none, so two scenes that share an identity can
    // still be told apart.
    Pruebas::EscenaDePrueba primera = Pruebas::Escena(4);
    primera.siguientes = {1, -1, -1, -1, -1};
    Pruebas::EscenaDePrueba segunda = Pruebas::Escena(4);
    segunda.siguientes = {0, 1, -1, -1, -1};
    const Tabla tabla = Pruebas::TablaNovela({primera, segunda}, 1);
    Documento::ModeloNovela modelo;
    QSignalSpy reinicios(&modelo, &Documento::ModeloNovela::reiniciado);

    ASSERT_TRUE(modelo.PoneDatos(&tabla, rutaNovela, Estado::editando));

    // Two scenes starting at 4 count 5 and then 6, so the second one is renewed to 6.
    EXPECT_EQ(Orden(modelo), (std::vector<qint32>{4, 6}));
    EXPECT_EQ(reinicios.count(), 1) << "a load is announced once, not scene by scene";
    // Position 1 is now identity 6 and position 0 identity 4. Links resolved by the old identity
    // could not have told the two scenes apart.
    EXPECT_EQ(modelo.DatosDe(4)->siguientes[0], 6);
    EXPECT_EQ(modelo.DatosDe(6)->siguientes[0], 4);
    EXPECT_EQ(modelo.DatosDe(6)->siguientes[1], 6);
    EXPECT_EQ(modelo.Inicio(), 6);
    EXPECT_EQ(modelo.Indice(6), 1);
    EXPECT_EQ(modelo.Indice(4), 0);
}

// The sample novel as the program wrote it, and its table read with the document's own readers.
struct Muestra {
    QString ruta = QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro/faro.kolma");
    // The same key is used to read the sample and, in the byte-for-byte test, to write it again.
    QString llave = Documento::TextoNovela::Llave(QStringLiteral("Tq7·#LupRk;.mwd?"), QString(),
                                                  QStringLiteral("·hiyGrtN=+[)kb.>"));
    // The raw bytes are kept so that a newly written file can be compared with them exactly.
    QByteArray bytes;
    Documento::LecturaNovela lectura;
};

Muestra LeeMuestra()
{
    Muestra muestra;
    QFile archivo(muestra.ruta);
    // ASSERT is not possible in a function that returns a value. The tests that use the sample
    // stop themselves if its table could not be read.
    EXPECT_TRUE(archivo.open(QIODevice::ReadOnly));
    muestra.bytes = archivo.readAll();
    muestra.lectura = Documento::TextoNovela::Lee(QString::fromUtf8(muestra.bytes), muestra.llave);
    return muestra;
}

TEST(ModeloNovela, TheSampleNovelLoadedAndTakenBackIsItsOwnTableValueForValue)
{
    const Muestra muestra = LeeMuestra();
    ASSERT_TRUE(muestra.lectura.tabla) << muestra.lectura.tabla.error().toStdString();
    const Tabla& archivo = *muestra.lectura.tabla;
    Documento::ModeloNovela modelo;

    ASSERT_TRUE(modelo.PoneDatos(&archivo, muestra.ruta, Estado::editando));

    ASSERT_EQ(modelo.Cuenta(), 13);
    const std::optional<QString> imagen = modelo.Escenas().front().rutaImagen;
    ASSERT_TRUE(imagen);
    // The model holds absolute paths while the file holds its own form. TomaDatos turns them back
    // for the path it is given, which must therefore be the path used for loading.
    EXPECT_TRUE(imagen->startsWith(QStringLiteral("file://"))) << "loaded paths are absolute";
    const std::optional<Tabla> tomada = modelo.TomaDatos(muestra.ruta, false, nullptr);
    ASSERT_TRUE(tomada);
    EsperaIgual(*tomada, archivo);
    // A scene taken alone must equal its entry in the whole table, so the two ways of saving
    // cannot drift apart.
    for (qsizetype posicion = 0; posicion < modelo.Cuenta(); ++posicion) {
        const qint32 identidad = modelo.Escenas()[size_t(posicion)].identidad;
        EXPECT_EQ(Serializado(*modelo.TomaDatosEscena(identidad, muestra.ruta, nullptr)),
                  Serializado((*archivo[TablaNovela::escenas].lista())[size_t(posicion)]));
    }
}

// A scene table is read by its keys, not by where they stand: another writer's order, or keys
// this program does not know among them, read as the same scenes.
TEST(ModeloNovela, ASceneTableReadsTheSameWhateverTheOrderOfItsKeys)
{
    const Muestra muestra = LeeMuestra();
    ASSERT_TRUE(muestra.lectura.tabla) << muestra.lectura.tabla.error().toStdString();
    const Tabla& archivo = *muestra.lectura.tabla;
    Documento::ModeloNovela enOrden;
    ASSERT_TRUE(enOrden.PoneDatos(&archivo, muestra.ruta, Estado::editando));

    // Makes a copy of the sample in which every scene table has its keys in another order. The
    // function passed in rearranges pointers to the entries, and the table is built again from
    // them.
    const auto reordena = [&](auto orden) {
        Tabla novela = archivo;
        for (Valor& escena : *novela.Toma(TablaNovela::escenas)->lista()) {
            // These pointers lead into the scene's present table, so that table must stay
            // unchanged until the assignment at the end of the loop replaces it.
            std::vector<const Quelt::Entrada*> entradas;
            for (const Quelt::Entrada& entrada : *escena.tabla())
                entradas.push_back(&entrada);
            orden(entradas);
            Tabla reordenada;
            for (const Quelt::Entrada* entrada : entradas)
                reordenada.Pon(entrada->clave, entrada->valor);
            // Two unknown keys, one a text and one a number, must be passed over without refusing
            // the scene.
            reordenada.Pon(QStringLiteral("zz"), 1);
            reordenada.Pon(7, QStringLiteral("t"));
            escena = Valor(std::move(reordenada));
        }
        return novela;
    };
    const Tabla invertida =
        reordena([](std::vector<const Quelt::Entrada*>& e) { std::reverse(e.begin(), e.end()); });
    // Rotating by five puts the sixth entry first, so each scene table needs at least five
    // entries.
    const Tabla girada = reordena(
        [](std::vector<const Quelt::Entrada*>& e) { std::rotate(e.begin(), e.begin() + 5, e.end()); });
    for (const Tabla* tabla : {&invertida, &girada}) {
        Documento::ModeloNovela modelo;
        ASSERT_TRUE(modelo.PoneDatos(tabla, muestra.ruta, Estado::editando));
        EXPECT_EQ(modelo.Escenas(), enOrden.Escenas());
        EXPECT_EQ(modelo.Inicio(), enOrden.Inicio());
    }
}

// Loaded and saved again on the day it was written, with nothing edited, the sample novel is the
// same file byte for byte: the model keeps its header, its order and every value.
TEST(ModeloNovela, TheSampleNovelSavedAgainOnItsDayIsTheSameFileByteForByte)
{
    const Muestra muestra = LeeMuestra();
    ASSERT_TRUE(muestra.lectura.tabla) << muestra.lectura.tabla.error().toStdString();
    ASSERT_TRUE(muestra.lectura.actualizacion);
    Documento::ModeloNovela modelo;
    // The header is not part of the table, so it has to be given to the model separately or it
    // would be missing from the file written below.
    modelo.PoneCabecera(muestra.lectura.cabecera);
    ASSERT_TRUE(modelo.PoneDatos(&*muestra.lectura.tabla, muestra.ruta, Estado::editando));

    const std::optional<Tabla> tomada = modelo.TomaDatos(muestra.ruta, false, nullptr);
    ASSERT_TRUE(tomada);
    // The signature the sample's header names: the identity object's first year, developer and
    // editor version, and the day it was saved.
    const Documento::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000,
                                       QDate::fromString(*muestra.lectura.actualizacion, Qt::ISODate)};
    const platform::Expected<QString> texto = Documento::TextoNovela::Escribe(
        Valor(*tomada), modelo.Cabecera(), firma, Documento::UsoNovela::archivo, Documento::Proteccion::libre,
        muestra.llave);

    ASSERT_TRUE(texto) << texto.error().toStdString();
    // Bytes are compared rather than tables, so header, key order and number formatting all count.
    EXPECT_EQ(texto->toUtf8(), muestra.bytes);
}

TEST(ModeloNovela, APackageTableNamesEachDistinctPathByItsEntryPicturesFirst)
{
    Documento::ModeloNovela modelo;
    // Two scenes share img/a.png, and the third has neither picture nor sound.
    const Tabla tabla = Pruebas::TablaNovela(
        {Pruebas::Escena(0, QStringLiteral("img/a.png"), QStringLiteral("a.ogg")),
         Pruebas::Escena(1, QStringLiteral("img/a.png"), QStringLiteral("b.ogg")), Pruebas::Escena(2)});
    ASSERT_TRUE(modelo.PoneDatos(&tabla, rutaNovela, Estado::editando));
    Quelt::DiccionarioOrdenado<QString> rutas;

    // The true asks for a package table, and rutas collects the paths behind the entry names.
    const std::optional<Tabla> paquete =
        modelo.TomaDatos(QStringLiteral("/srv/otra/cuento.kolmax"), true, &rutas);

    ASSERT_TRUE(paquete);
    EXPECT_EQ((*paquete)[TablaNovela::publicada], Valor(true));
    const Lista& escenas = *(*paquete)[TablaNovela::escenas].lista();
    const auto guardada = [&](size_t escena, const QString& clave) {
        return (*escenas[escena].tabla())[clave];
    };
    // Entries are numbered as distinct paths appear: img/a.png is 0, a.ogg is 1 and b.ogg is 2.
    // The shared picture is stored once and named twice, and a scene without a path keeps an empty
    // value.
    EXPECT_EQ(guardada(0, TablaEscena::rutaImagen), Valor("0"));
    EXPECT_EQ(guardada(0, TablaEscena::rutaSonido), Valor("1"));
    EXPECT_EQ(guardada(1, TablaEscena::rutaImagen), Valor("0"));
    EXPECT_EQ(guardada(1, TablaEscena::rutaSonido), Valor("2"));
    EXPECT_EQ(guardada(2, TablaEscena::rutaImagen), Valor());
    // The index of a path in this list is its entry name. The paths resolve against the novel's
    // folder from the load, not against /srv/otra, where the package is to go.
    EXPECT_EQ(rutas.keys(), (QStringList{"file:///srv/novelas/img/a.png", "file:///srv/novelas/a.ogg",
                                         "file:///srv/novelas/b.ogg"}));
}

TEST(ModeloNovela, EarlierVersionsGiveTheSameTableApartFromTheVersionAndTheIdentities)
{
    // The exits are positions: exit 0 leads to the third scene and exit 3 to the second. Under
    // version 1 those are identities 2 and 1, and under later versions 2 and 9.
    Pruebas::EscenaDePrueba a = Pruebas::Escena(4, QStringLiteral("../img/sea.png"));
    a.siguientes = {2, -1, -1, 1, -1};
    a.etiquetas = {QStringLiteral("On"), std::nullopt, QStringLiteral(""), std::nullopt, std::nullopt};
    Pruebas::EscenaDePrueba b = Pruebas::Escena(9, std::nullopt, QStringLiteral("sea.ogg"));
    b.actividad = 2;
    Pruebas::EscenaDePrueba c = Pruebas::Escena(2);
    c.siguientes = {0, 0, -1, -1, 2};
    const struct {
        const char* caso;
        qint32 version;
        std::vector<qint32> identidades;
    } casos[] = {
        {"version 1 numbers the scenes as they are made", 1, {0, 1, 2}},
        {"version 2 reads them", 2, {4, 9, 2}},
        {"version 3 reads them", 3, {4, 9, 2}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const Tabla guardada = Pruebas::TablaNovela({a, b, c}, 1, false, caso.version);
        Documento::ModeloNovela modelo;

        ASSERT_TRUE(modelo.PoneDatos(&guardada, rutaNovela, Estado::editando));

        ASSERT_EQ(Orden(modelo), caso.identidades);
        const Documento::DatosEscena& primera = modelo.Escenas()[0];
        EXPECT_EQ(primera.siguientes[0], caso.identidades[2]);
        EXPECT_EQ(primera.siguientes[3], caso.identidades[1]);
        EXPECT_EQ(primera.rutaImagen, QStringLiteral("file:///srv/img/sea.png"));
        EXPECT_EQ(primera.etiquetas[0], QStringLiteral("On"));
        EXPECT_EQ(primera.etiquetas[1], std::nullopt);
        // An empty label and an absent one are different values and must stay so through a load.
        EXPECT_EQ(primera.etiquetas[2], QStringLiteral(""));
        EXPECT_EQ(modelo.Escenas()[1].actividad, TipoActividad::pregunta);
        EXPECT_EQ(modelo.Inicio(), caso.identidades[1]);
        // The expected table holds the identities the load gave but the same positions in its
        // exits, since renumbering scenes does not move them.
        Pruebas::EscenaDePrueba ea = a, eb = b, ec = c;
        ea.identidad = caso.identidades[0];
        eb.identidad = caso.identidades[1];
        ec.identidad = caso.identidades[2];
        EsperaIgual(*modelo.TomaDatos(rutaNovela, false, nullptr), Pruebas::TablaNovela({ea, eb, ec}, 1));
    }
}

TEST(ModeloNovela, ATableItMustNotOrCannotLoadLeavesTheModelAsItWas)
{
    // Starts from a valid novel of two scenes and makes one change, so each refusal has a single
    // cause.
    const auto cambia = [](const std::function<void(Tabla&)>& cambio) {
        Tabla novela = Pruebas::TablaNovela({Pruebas::Escena(0), Pruebas::Escena(1)});
        cambio(novela);
        return novela;
    };
    // Changes the second scene in place, so the first has already been found valid when the fault
    // is met.
    const auto escena1 = [&](const std::function<void(Tabla&)>& cambio) {
        return cambia(
            [&](Tabla& novela) { cambio(*(*novela.Toma(TablaNovela::escenas)->lista())[1].tabla()); });
    };
    // With two scenes the valid positions are 0 and 1, so a start or an exit of 2 is the first
    // value past the end. Every other case breaks a key's presence, its type, its length or its
    // range.
    const struct {
        const char* caso;
        Tabla tabla;
        Estado estado;
    } casos[] = {
        {"published, while editing", Pruebas::TablaNovela({Pruebas::Escena(0)}, 0, true), Estado::editando},
        {"no version", cambia([](Tabla& t) { t.Quita(TablaNovela::version); }), Estado::editando},
        {"no start", cambia([](Tabla& t) { t.Quita(TablaNovela::escenaInicio); }), Estado::editando},
        {"a start past the scenes", cambia([](Tabla& t) { t.Pon(TablaNovela::escenaInicio, 2); }),
         Estado::reproduciendo},
        {"an unknown activity", escena1([](Tabla& t) { t.Pon(TablaEscena::actividad, 4); }),
         Estado::editando},
        {"a position of doubles", escena1([](Tabla& t) {
             t.Pon(TablaEscena::posicion, Lista{1.0, 2.0});
         }),
         Estado::editando},
        {"four labels", escena1([](Tabla& t) {
             t.Pon(TablaEscena::etiquetas, Lista{"", "", "", ""});
         }),
         Estado::editando},
        {"an exit past the scenes", escena1([](Tabla& t) {
             t.Pon(TablaEscena::siguientes, Lista{2, -1, -1, -1, -1});
         }),
         Estado::editando},
        {"no identity", escena1([](Tabla& t) { t.Quita(TablaEscena::identidad); }), Estado::editando},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Documento::ModeloNovela modelo;
        // One existing scene gives the test something that a half-done load would disturb.
        modelo.CreaEscena();
        QSignalSpy reinicios(&modelo, &Documento::ModeloNovela::reiniciado);

        EXPECT_FALSE(modelo.PoneDatos(&caso.tabla, rutaNovela, caso.estado));

        EXPECT_EQ(Orden(modelo), std::vector<qint32>{0});
        EXPECT_EQ(modelo.Inicio(), 0);
        EXPECT_EQ(reinicios.count(), 0);
        // The next identity is 1, just as if the refused table had never been read.
        EXPECT_EQ(modelo.CreaEscena(), 1) << "the identities it counted are taken back";
    }
    Documento::ModeloNovela modelo;
    EXPECT_FALSE(modelo.PoneDatos(nullptr, rutaNovela, Estado::reproduciendo));
    // The published table that was refused while editing is accepted when the state is
    // reproduciendo.
    const Tabla publicada = Pruebas::TablaNovela({Pruebas::Escena(0)}, 0, true);
    EXPECT_TRUE(modelo.PoneDatos(&publicada, rutaNovela, Estado::reproduciendo)) << "a package is read";
    const Tabla anterior = cambia([](Tabla& t) { t.Pon(TablaNovela::version, 0); });
    EXPECT_TRUE(modelo.PoneDatos(&anterior, rutaNovela, Estado::editando)) << "nothing to load is no failure";
    // Version 0 reports success but loads nothing: its table has two scenes, yet the model still
    // holds the single scene of the package.
    EXPECT_EQ(modelo.Cuenta(), 1);
}

// A novel of thousands of scenes is read in parts: each scene still lands at its place, with its own
// values, paths resolved and exits followed, and one scene of the wrong shape in a late part still
// refuses the whole table.
TEST(ModeloNovela, ALargeNovelLoadsEveryScenePartByPartOrNotAtAll)
{
    constexpr qint32 cuenta = 5000;
    QList<Pruebas::EscenaDePrueba> escenas;
    for (qint32 k = 0; k < cuenta; ++k) {
        // Identities run down while positions run up, from 4999 at position 0 to 0 at position
        // 4999, so mixing up the two would show in nearly every scene.
        Pruebas::EscenaDePrueba escena =
            Pruebas::Escena(cuenta - 1 - k, QStringLiteral("img/%1.png").arg(k % 7),
                            QStringLiteral("../sounds/%1.ogg").arg(k));
        escena.dialogo = QString::number(k);
        // Each scene leads to the next and the last wraps around to the first, so links also cross
        // from one part of the load to another.
        escena.siguientes[0] = (k + 1) % cuenta;
        escenas.append(escena);
    }
    Documento::ModeloNovela modelo;
    const Tabla tabla = Pruebas::TablaNovela(escenas, 3);
    ASSERT_TRUE(modelo.PoneDatos(&tabla, rutaNovela, Estado::reproduciendo));
    ASSERT_EQ(modelo.Cuenta(), cuenta);
    for (qint32 k = 0; k < cuenta; ++k) {
        const Documento::DatosEscena& escena = modelo.Escenas()[size_t(k)];
        ASSERT_EQ(escena.identidad, cuenta - 1 - k);
        ASSERT_EQ(escena.dialogo, QString::number(k));
        ASSERT_EQ(escena.rutaImagen, QStringLiteral("file:///srv/novelas/img/%1.png").arg(k % 7));
        ASSERT_EQ(escena.rutaSonido, QStringLiteral("file:///srv/sounds/%1.ogg").arg(k));
        // The scene at position p has identity 4999 - p. For k = 4999 the target is position 0,
        // which is identity 4999.
        ASSERT_EQ(escena.siguientes[0], cuenta - 1 - (k + 1) % cuenta);
    }
    EXPECT_EQ(modelo.Inicio(), cuenta - 1 - 3);

    // Activity 4 is unknown, and the scene holding it is the last but one, so nearly the whole
    // novel is valid before the load is refused.
    escenas[cuenta - 2].actividad = 4;
    const Tabla rota = Pruebas::TablaNovela(escenas);
    Documento::ModeloNovela otro;
    otro.CreaEscena();
    EXPECT_FALSE(otro.PoneDatos(&rota, rutaNovela, Estado::reproduciendo));
    // Neither the scenes nor the identity counter may keep any trace of the scenes read before the
    // bad one.
    EXPECT_EQ(Orden(otro), std::vector<qint32>{0});
    EXPECT_EQ(otro.CreaEscena(), 1);
}

TEST_F(Modelo, ASceneTableFillsOneSceneInTwoPasses)
{
    Pruebas::EscenaDePrueba guardada = Pruebas::Escena(1, QStringLiteral("img/b.png"));
    guardada.siguientes = {2, -1, 0, -1, -1};
    guardada.dialogo = QStringLiteral("Here");
    const Tabla tabla = Pruebas::TablaEscena(guardada);
    // This link is there beforehand to show what the second pass does with an exit that the table
    // leaves at -1.
    ASSERT_TRUE(modelo.ConectaSalida(1, 1, 0));
    QSignalSpy cambiadas(&modelo, &Documento::ModeloNovela::escenaCambiada);

    // The last argument is the pass: 1 sets the scene's own values and 2 its exits. Splitting them
    // lets every scene exist before any exit is resolved.
    ASSERT_TRUE(modelo.PoneDatosEscena(1, &tabla, rutaNovela, 3, 1));
    EXPECT_EQ(modelo.DatosDe(1)->dialogo, QStringLiteral("Here"));
    EXPECT_EQ(modelo.DatosDe(1)->siguientes[0], std::nullopt) << "exits wait for pass 2";
    ASSERT_TRUE(modelo.PoneDatosEscena(1, &tabla, rutaNovela, 3, 2));
    EXPECT_TRUE(modelo.PoneDatosEscena(1, &tabla, rutaNovela, 3, 3)) << "no such pass: nothing changes";
    // No table means nothing to set and counts as success, whereas an unknown scene or another
    // scene's identity is refused.
    EXPECT_TRUE(modelo.PoneDatosEscena(1, nullptr, rutaNovela, 3, 1));
    EXPECT_FALSE(modelo.PoneDatosEscena(5, &tabla, rutaNovela, 3, 1));
    Tabla ajena = tabla;
    ajena.Pon(TablaEscena::identidad, 2);
    EXPECT_FALSE(modelo.PoneDatosEscena(1, &ajena, rutaNovela, 3, 1)) << "another scene's identity";

    // Passes 1 and 2 each announce one change; the calls after them, accepted or refused, announce
    // none.
    EXPECT_EQ(cambiadas.count(), 2);
    const Documento::DatosEscena& escena = *modelo.DatosDe(1);
    // The table holds 2, -1, 0, -1, -1. Exits 0 and 2 are set, and exit 1 keeps its earlier link
    // to scene 0.
    EXPECT_EQ(escena.siguientes, (Documento::DatosEscena::Siguientes{2, 0, 0, std::nullopt, std::nullopt}))
        << "a negative position leaves the exit as it was";
    EXPECT_EQ(escena.rutaImagen, QStringLiteral("file:///srv/novelas/img/b.png"));
    // The expected table is the one given, with the kept exit added, since saving writes what the
    // scene now holds.
    EXPECT_EQ(Serializado(*modelo.TomaDatosEscena(1, rutaNovela, nullptr)), Serializado([&] {
                  Pruebas::EscenaDePrueba tomada = guardada;
                  tomada.siguientes = {2, 0, 0, -1, -1};
                  return Pruebas::TablaEscena(tomada);
              }()));
    EXPECT_EQ(modelo.TomaDatosEscena(5, rutaNovela, nullptr), std::nullopt);
}

} // namespace
