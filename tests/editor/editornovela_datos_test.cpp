// The novel as its table and its files, through the editor of the real screen.
#include "document/paquetenovela.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "platform/engine/log.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/archivos_prueba.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"
#include "tests/support/proceso_hijo.h"

#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>

#include <limits>
#include <vector>

namespace {

using Documento::TablaEscena;
using Documento::TablaNovela;
using Quelt::Lista;
using Quelt::Tabla;
using Quelt::Valor;

// Saving and loading must use the same key; a key made from other texts makes the load fail, as
// the case "other key" shows.
const QString llave = Documento::TextoNovela::Llave(QStringLiteral("0123456789abcdef"), QString(),
                                                    QStringLiteral("fedcba9876543210"));

// Adds a temporary folder and a clean log to the editor of the fixture. The helpers build tables
// by hand, so a test can load a novel without writing one first.
class DatosNovelaTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        // Cleared after the panel is made, so that the tests that count error lines see just their
        // own.
        platform::Log::clear();
    }

    // The scene table the editor would write, with only the keys a case changes.
    static Tabla TablaDeEscena(qint32 identidad, Lista siguientes = {-1, -1, -1, -1, -1})
    {
        // The kinds of the values matter as much as the keys: position and delay are floats, and
        // the damaged cases below show that a double in their place is refused. A null value
        // stands for a text or path that is not there.
        return Tabla{{TablaEscena::identidad, identidad},
                     {TablaEscena::posicion, Lista{Valor(100.0f), Valor(50.0f)}},
                     {TablaEscena::actividad, 0},
                     {TablaEscena::titulo, QStringLiteral("")},
                     {TablaEscena::nombre, QStringLiteral("")},
                     {TablaEscena::dialogo, QStringLiteral("")},
                     {TablaEscena::aleatorizandoSeleccion, false},
                     {TablaEscena::variablePregunta, nullptr},
                     {TablaEscena::rutaImagen, nullptr},
                     {TablaEscena::rutaSonido, nullptr},
                     {TablaEscena::retrasoSonido, 0.0f},
                     {TablaEscena::ciclandoSonido, true},
                     {TablaEscena::siguientes, std::move(siguientes)},
                     {TablaEscena::etiquetas, Lista{nullptr, nullptr, nullptr, nullptr, nullptr}}};
    }

    // By default a novel of the current version, unpublished and starting at its first scene, so a
    // case names only what it changes.
    static Tabla TablaDeNovela(Lista escenas, qint32 version = TablaNovela::versionNovela, qint32 inicio = 0)
    {
        return Tabla{{TablaNovela::version, version},
                     {TablaNovela::publicada, false},
                     {TablaNovela::escenas, std::move(escenas)},
                     {TablaNovela::escenaInicio, inicio}};
    }

    QString Ruta(const QString& nombre) const { return carpeta.filePath(nombre); }

    // Deleted together with its files when the test object goes, which is after TearDown has taken
    // the panel down.
    QTemporaryDir carpeta;
};

TEST_F(DatosNovelaTest, ExitsAndTheStartSceneAreWrittenAsPositionsInTheSceneList)
{
    // An editor without scenes gives no table at all, not a table with an empty list.
    EXPECT_FALSE(editor->TomaDatos(Ruta("tale.kolma"), false, nullptr).has_value());
    Escena* a = CreaEn({200, 200});
    Escena* b = CreaEn({400, 200});
    Escena* c = CreaEn({600, 200});
    editor->PoneEscenaInicio(b);
    a->Conecta(0, c);
    a->Conecta(3, b);
    c->Conecta(1, a);
    c->PoneEtiqueta(1, QStringLiteral("Back"));
    // Leaves b at position 0 and c at position 1. The start scene is therefore written as 0,
    // although b was made second.
    editor->QuitaEscena(a);
    // The removed scene can still be given as a target; it has no position any more, so the exit
    // is written as -1.
    b->Conecta(2, a);

    const std::optional<Tabla> tabla = editor->TomaDatos(Ruta("tale.kolma"), false, nullptr);
    ASSERT_TRUE(tabla);
    EXPECT_EQ((*tabla)[TablaNovela::version], Valor(3));
    EXPECT_EQ((*tabla)[TablaNovela::publicada], Valor(false));
    const Lista* escenas = (*tabla)[TablaNovela::escenas].lista();
    ASSERT_NE(escenas, nullptr);
    ASSERT_EQ(escenas->size(), 2u);
    EXPECT_EQ((*tabla)[TablaNovela::escenaInicio], Valor(0));
    // A target taken out of the novel leads nowhere.
    EXPECT_EQ((*(*escenas)[0].tabla())[TablaEscena::siguientes], Valor(Lista{-1, -1, -1, -1, -1}));
    // c loses the target of exit 1 but keeps its label "Back", since labels are stored apart from
    // targets.
    EXPECT_EQ((*(*escenas)[1].tabla())[TablaEscena::siguientes], Valor(Lista{-1, -1, -1, -1, -1}));
    EXPECT_EQ((*(*escenas)[1].tabla())[TablaEscena::etiquetas],
              Valor(Lista{nullptr, QStringLiteral("Back"), nullptr, nullptr, nullptr}));
}

// The list holds a, b and c at 0, 1 and 2. Exit 0 of a leads to c and exit 3 to b, which makes {2,
// -1, -1, 1, -1}, and starting at b makes the start scene 1.
TEST_F(DatosNovelaTest, ThreeScenesGiveTheirExitTargetsByPosition)
{
    Escena* a = CreaEn({200, 200});
    Escena* b = CreaEn({400, 200});
    Escena* c = CreaEn({600, 200});
    editor->PoneEscenaInicio(b);
    a->Conecta(0, c);
    a->Conecta(3, b);
    const std::optional<Tabla> tabla = editor->TomaDatos(Ruta("tale.kolma"), false, nullptr);
    ASSERT_TRUE(tabla);
    const Lista& escenas = *(*tabla)[TablaNovela::escenas].lista();
    ASSERT_EQ(escenas.size(), 3u);
    EXPECT_EQ((*tabla)[TablaNovela::escenaInicio], Valor(1));
    EXPECT_EQ((*escenas[0].tabla())[TablaEscena::siguientes], Valor(Lista{2, -1, -1, 1, -1}));
    // Identities match positions only because a fresh editor numbers scenes from 0 in the order
    // they are made and none was removed.
    for (size_t posicion = 0; posicion < 3; ++posicion)
        EXPECT_EQ((*escenas[posicion].tabla())[TablaEscena::identidad], Valor(qint32(posicion)));
    // Indice counts from 0, whereas EscenaEn, used in the tests below, counts from 1.
    EXPECT_EQ(a->Indice(), 0);
    EXPECT_EQ(c->Indice(), 2);
}

TEST_F(DatosNovelaTest, PathsAreStoredRelativeToTheNovelFileAndLoadAsFileAddresses)
{
    Escena* a = CreaEn({200, 200});
    Escena* b = CreaEn({400, 200});
    CreaEn({600, 200});
    a->PoneImagen(QStringLiteral("/sdcard/Pictures/a.png"));
    b->PoneImagen(QStringLiteral("/sdcard/Novels/img/b.png"));
    b->PoneSonido(QStringLiteral("https://example.org/sea.ogg"));
    const QString novela = QStringLiteral("/sdcard/Novels/tale.kolma");
    const std::optional<Tabla> tabla = editor->TomaDatos(novela, false, nullptr);
    ASSERT_TRUE(tabla);
    const Lista& escenas = *(*tabla)[TablaNovela::escenas].lista();
    const auto clave = [&](size_t posicion, const QString& nombre) {
        return (*escenas[posicion].tabla())[nombre];
    };
    // The novel lies in /sdcard/Novels, so the picture in the folder beside it needs one step up,
    // while the one in a folder below needs none. A web address is not made relative.
    EXPECT_EQ(clave(0, TablaEscena::rutaImagen), Valor(QStringLiteral("../Pictures/a.png")));
    EXPECT_EQ(clave(1, TablaEscena::rutaImagen), Valor(QStringLiteral("img/b.png")));
    EXPECT_EQ(clave(1, TablaEscena::rutaSonido), Valor(QStringLiteral("https://example.org/sea.ogg")));
    // A scene without picture and sound stores none for both.
    EXPECT_EQ(clave(2, TablaEscena::rutaImagen), Valor());
    EXPECT_EQ(clave(2, TablaEscena::rutaSonido), Valor());

    editor->Limpia();
    // The stored paths mean something only together with the novel's own path, so the load has to
    // be given the same one to arrive at the full addresses.
    ASSERT_TRUE(editor->PoneDatos(&*tabla, novela));
    ASSERT_EQ(editor->CuentaEscenas(), 3);
    EXPECT_EQ(editor->EscenaEn(1)->Valores().rutaImagen, QStringLiteral("file:///sdcard/Pictures/a.png"));
    EXPECT_EQ(editor->EscenaEn(2)->Valores().rutaImagen, QStringLiteral("file:///sdcard/Novels/img/b.png"));
    EXPECT_EQ(editor->EscenaEn(2)->Valores().rutaSonido, QStringLiteral("https://example.org/sea.ogg"));
    // A null in the table comes back as no value, not as an empty path.
    EXPECT_FALSE(editor->EscenaEn(3)->Valores().rutaImagen.has_value());
    EXPECT_FALSE(editor->EscenaEn(3)->Valores().rutaSonido.has_value());
}

TEST_F(DatosNovelaTest, APackageNamesEachDistinctPathByItsEntryPicturesFirst)
{
    Escena* a = CreaEn({200, 200});
    Escena* b = CreaEn({400, 200});
    a->PoneImagen(QStringLiteral("/sdcard/Pictures/sea.png"));
    b->PoneImagen(QStringLiteral("/sdcard/Pictures/sea.png"));
    a->PoneSonido(QStringLiteral("/sdcard/Music/waves.ogg"));
    b->PoneSonido(QStringLiteral("/sdcard/Music/gulls.ogg"));
    // Filled by the call with the distinct paths in the order of their numbers, so that whoever
    // packs the files can name the entries to match the table.
    Quelt::DiccionarioOrdenado<QString> rutas;
    const std::optional<Tabla> tabla = editor->TomaDatos(QStringLiteral("/sdcard/book.kolmax"), true, &rutas);
    ASSERT_TRUE(tabla);
    EXPECT_EQ((*tabla)[TablaNovela::publicada], Valor(true));
    const Lista& escenas = *(*tabla)[TablaNovela::escenas].lista();
    // Numbering goes scene by scene, the picture before the sound: sea.png is 0 and waves.ogg 1.
    // The second scene uses sea.png again and gets 0 once more, so gulls.ogg is 2.
    EXPECT_EQ((*escenas[0].tabla())[TablaEscena::rutaImagen], Valor(QStringLiteral("0")));
    EXPECT_EQ((*escenas[0].tabla())[TablaEscena::rutaSonido], Valor(QStringLiteral("1")));
    EXPECT_EQ((*escenas[1].tabla())[TablaEscena::rutaImagen], Valor(QStringLiteral("0")));
    EXPECT_EQ((*escenas[1].tabla())[TablaEscena::rutaSonido], Valor(QStringLiteral("2")));
    EXPECT_EQ(rutas.keys(), (QStringList{QStringLiteral("/sdcard/Pictures/sea.png"),
                                         QStringLiteral("/sdcard/Music/waves.ogg"),
                                         QStringLiteral("/sdcard/Music/gulls.ogg")}));
}

TEST_F(DatosNovelaTest, LoadedIdentitiesKeepTheCounterAboveEveryOneAndVersionOneNumbersAfresh)
{
    const QString ruta = Ruta("tale.kolma");
    const Tabla tres = TablaDeNovela(Lista{TablaDeEscena(0), TablaDeEscena(5), TablaDeEscena(2)});
    ASSERT_TRUE(editor->PoneDatos(&tres, ruta));
    // The counter must lie above the largest identity loaded, 5, but need not be the very next
    // number: after this load it stands at 7, and the next scene takes that.
    EXPECT_EQ(editor->Modelo().SiguienteIdentidad(), 7);
    EXPECT_EQ(editor->EscenaEn(2)->Identidad(), 5);
    EXPECT_EQ(editor->EscenaEn(3)->Identidad(), 2);
    EXPECT_EQ(CreaEn({100, 100})->Identidad(), 7);

    editor->Limpia();
    // A table of version 1 has its identities ignored: 40, 41 and 42 become 0, 1 and 2, and the
    // counter goes on from 3.
    const Tabla primera = TablaDeNovela(Lista{TablaDeEscena(40), TablaDeEscena(41), TablaDeEscena(42)}, 1);
    ASSERT_TRUE(editor->PoneDatos(&primera, ruta));
    for (int indice = 1; indice <= 3; ++indice)
        EXPECT_EQ(editor->EscenaEn(indice)->Identidad(), indice - 1);
    EXPECT_EQ(editor->Modelo().SiguienteIdentidad(), 3);

    editor->Limpia();
    // Below the first version there is nothing to load, and that is no failure.
    const Tabla ninguna = TablaDeNovela(Lista{TablaDeEscena(0)}, 0);
    EXPECT_TRUE(editor->PoneDatos(&ninguna, ruta));
    EXPECT_EQ(editor->CuentaEscenas(), 0);
    // No table is a failure, unlike a table of version 0, which loads as an empty novel.
    EXPECT_FALSE(editor->PoneDatos(nullptr, ruta));
}

// Loaded identities, each a whole 32-bit value: the ones a table holds, what the scenes hold
// after the load, the identity of the scene made next, and how many took new identities.
struct CasoIdentidades {
    const char* nombre;
    std::vector<qint32> guardadas;
    std::vector<qint32> cargadas;
    qint32 siguiente;
    int renovadas;
};

class IdentidadesTest : public DatosNovelaTest, public testing::WithParamInterface<CasoIdentidades> {};

// Loads the identities, checks which were kept and which replaced, then saves and loads once more
// to show that the repaired novel is stable.
TEST_P(IdentidadesTest, EveryIdentityLoadsAndNoTwoScenesShareOne)
{
    const CasoIdentidades& caso = GetParam();
    Lista escenas;
    for (const qint32 identidad : caso.guardadas)
        escenas.emplace_back(TablaDeEscena(identidad));
    const Tabla tabla = TablaDeNovela(std::move(escenas));
    int avisos = 0;
    int renovadas = 0;
    // Counts the signals apart from the number they carry, so that one signal for two scenes can
    // be told from two signals.
    QObject::connect(editor, &EditorNovela::identidadesRenovadas, editor, [&](int cuantas) {
        ++avisos;
        renovadas = cuantas;
    });
    ASSERT_TRUE(editor->PoneDatos(&tabla, Ruta("tale.kolma")));
    std::vector<qint32> cargadas;
    for (int indice = 1; indice <= editor->CuentaEscenas(); ++indice)
        cargadas.push_back(editor->EscenaEn(indice)->Identidad());
    EXPECT_EQ(cargadas, caso.cargadas);
    // One signal and one log line cover the whole load. {3, 3, 3} renews two scenes, yet avisos is
    // 1 and renovadas is 2.
    EXPECT_EQ(avisos, caso.renovadas > 0 ? 1 : 0);
    EXPECT_EQ(renovadas, caso.renovadas);
    EXPECT_EQ(ErroresDelRegistro().size(), caso.renovadas > 0 ? 1 : 0);
    // This scene stays in the novel, so the table saved next holds one scene more than the one
    // loaded.
    EXPECT_EQ(CreaEn({100, 100})->Identidad(), caso.siguiente);

    // Saved and loaded again, every scene keeps its identity and nothing repeats.
    const std::optional<Tabla> guardada = editor->TomaDatos(Ruta("tale.kolma"), false, nullptr);
    ASSERT_TRUE(guardada);
    editor->Limpia();
    // Leaves just the second load to be judged by the log check below.
    platform::Log::clear();
    ASSERT_TRUE(editor->PoneDatos(&*guardada, Ruta("tale.kolma")));
    // Accounts for the scene made after the first load, which is the last in the saved list.
    cargadas.push_back(caso.siguiente);
    for (int indice = 1; indice <= editor->CuentaEscenas(); ++indice)
        EXPECT_EQ(editor->EscenaEn(indice)->Identidad(), cargadas[size_t(indice - 1)]);
    EXPECT_TRUE(ErroresDelRegistro().isEmpty());
    // The count has not moved since the first load, so the second one renewed no identity.
    EXPECT_EQ(avisos, caso.renovadas > 0 ? 1 : 0);
}

constexpr qint32 mayor = std::numeric_limits<qint32>::max();

// The first scene to hold an identity keeps it and later holders get new ones above the others:
// {5, 5, 2} becomes {5, 8, 2} and the next scene is 9. Above the largest 32-bit value there is no
// room, so numbering falls back to the lowest free number: 0 when it stands alone, 2 beside 0 and
// 1. Values below zero are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Identidades, IdentidadesTest,
    testing::Values(CasoIdentidades{"the_largest", {mayor}, {mayor}, 0, 0},
                    CasoIdentidades{"the_largest_among_others", {0, mayor, 1}, {0, mayor, 1}, 2, 0},
                    CasoIdentidades{"one_repeated", {5, 5, 2}, {5, 8, 2}, 9, 1},
                    CasoIdentidades{"the_largest_repeated", {mayor, mayor, 0}, {mayor, 1, 0}, 2, 1},
                    CasoIdentidades{"one_held_three_times", {3, 3, 3}, {3, 6, 7}, 8, 2},
                    CasoIdentidades{"below_zero", {-3, 4}, {-3, 4}, 5, 0}),
    [](const testing::TestParamInfo<CasoIdentidades>& caso) { return std::string(caso.param.nombre); });

// A table that passes its checksum but is not of the shape a writer makes: a damage to one
// scene table of two, or to the novel table that holds them.
struct CasoTablaDanada {
    const char* nombre;
    // An empty function means that this table stays whole, so a case damages either the scene or
    // the novel.
    std::function<void(Tabla&)> danaEscena;
    std::function<void(Tabla&)> danaNovela;
};

class TablaDanadaTest : public DatosNovelaTest, public testing::WithParamInterface<CasoTablaDanada> {};

// A refused table must leave no half-loaded novel behind, even when the damage is found after some
// scenes could have been made.
TEST_P(TablaDanadaTest, LoadsAsFalseAndTakesBackEveryScene)
{
    // The whole table is a valid one, in which exit 0 leads to the second scene at position 1. The
    // refusal can thus come only from the damage done next.
    Tabla escena = TablaDeEscena(0, {1, -1, -1, -1, -1});
    if (GetParam().danaEscena)
        GetParam().danaEscena(escena);
    Tabla novela = TablaDeNovela(Lista{Valor(std::move(escena)), Valor(TablaDeEscena(1))});
    if (GetParam().danaNovela)
        GetParam().danaNovela(novela);
    EXPECT_FALSE(editor->PoneDatos(&novela, Ruta("tale.kolma")));
    EXPECT_EQ(editor->CuentaEscenas(), 0);
    EXPECT_EQ(editor->EscenaInicio(), nullptr);
    // Identity 0 shows that the counter was taken back too, not just the scenes.
    EXPECT_EQ(CreaEn({100, 100})->Identidad(), 0);
}

// Each case breaks one rule of the format. With two scenes the valid positions are 0 and 1, so 2
// is too large both as the start scene and as an exit. Whole numbers and floats are not converted:
// the version 3.0 is refused although 3 would load.
INSTANTIATE_TEST_SUITE_P(
    Casos, TablaDanadaTest,
    testing::Values(
        CasoTablaDanada{"version_a_double", {}, [](Tabla& n) { n.Pon(TablaNovela::version, 3.0); }},
        CasoTablaDanada{"no_published_flag", {}, [](Tabla& n) { n.Quita(TablaNovela::publicada); }},
        CasoTablaDanada{"scene_list_a_number", {}, [](Tabla& n) { n.Pon(TablaNovela::escenas, 7); }},
        CasoTablaDanada{"start_past_the_scenes", {}, [](Tabla& n) { n.Pon(TablaNovela::escenaInicio, 2); }},
        CasoTablaDanada{"no_position", [](Tabla& e) { e.Quita(TablaEscena::posicion); }, {}},
        CasoTablaDanada{"position_in_doubles",
                        [](Tabla& e) {
                            // Two numbers, as there should be, but doubles where a float is
                            // required.
                            e.Pon(TablaEscena::posicion, Lista{Valor(1.0), Valor(2.0)});
                        },
                        {}},
        CasoTablaDanada{"activity_out_of_range", [](Tabla& e) { e.Pon(TablaEscena::actividad, 9); }, {}},
        CasoTablaDanada{"no_identity", [](Tabla& e) { e.Quita(TablaEscena::identidad); }, {}},
        CasoTablaDanada{"four_exits",
                        [](Tabla& e) {
                            // A scene has five exits; a shorter list is refused, not filled up
                            // with -1.
                            e.Pon(TablaEscena::siguientes, Lista{-1, -1, -1, -1});
                        },
                        {}},
        CasoTablaDanada{"exit_past_the_last_scene",
                        [](Tabla& e) {
                            e.Pon(TablaEscena::siguientes, Lista{2, -1, -1, -1, -1});
                        },
                        {}},
        CasoTablaDanada{
            "labels_a_text", [](Tabla& e) { e.Pon(TablaEscena::etiquetas, QStringLiteral("Go")); }, {}},
        CasoTablaDanada{"delay_a_double", [](Tabla& e) { e.Pon(TablaEscena::retrasoSonido, 0.5); }, {}}),
    [](const testing::TestParamInfo<CasoTablaDanada>& caso) { return std::string(caso.param.nombre); });

TEST_F(DatosNovelaTest, ASavedNovelLoadsIntoAFreshEditorAsItWasBuilt)
{
    const QString ruta = Ruta("tale.kolma");
    EscribeBytes(Ruta("sea.png"), QByteArray("not really a picture"));
    {
        // The block keeps these pointers from being used once the editor they belong to has been
        // replaced.
        Escena* a = CreaEn({200, 150});
        Escena* b = CreaEn({500, 300});
        Escena* c = CreaEn({800, 450});
        a->PoneTitulo(QStringLiteral("Shore"));
        a->PoneNombre(QStringLiteral("Ana"));
        a->PoneDialogo(QStringLiteral("Hello %name%!\nWhere now?"));
        a->PoneActividad(TipoActividad::eleccion);
        a->PoneEtiqueta(0, QStringLiteral("Lighthouse"));
        // An empty label differs from no label at all. After the load, label 4 must have a value
        // while label 1, never set, must have none.
        a->PoneEtiqueta(4, QStringLiteral(""));
        a->Conecta(0, b);
        a->Conecta(4, c);
        a->PoneImagen(Ruta("sea.png"));
        a->PoneSonido(QStringLiteral("https://example.org/waves.ogg"));
        // The values are changed on a copy that is handed back whole, so the ones not touched
        // here, such as the title, stay as set above.
        Documento::DatosEscena valores = a->Valores();
        valores.aleatorizandoSeleccion = true;
        valores.retrasoSonido = 1.5f;
        valores.ciclandoSonido = false;
        a->CambiaValores(valores);
        b->PoneActividad(TipoActividad::pregunta);
        Documento::DatosEscena pregunta = b->Valores();
        pregunta.variablePregunta = QStringLiteral("name");
        b->CambiaValores(pregunta);
        b->Conecta(0, c);
        editor->PoneEscenaInicio(c);
        editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Sea"));
        editor->PoneCabecera(&Documento::CabeceraNovela::autor, QStringLiteral("Ana"));
        ASSERT_TRUE(editor->GuardaNovela(ruta, Ruta("tale.old.kolma"), llave, false));
    }
    // The bytes stay on disk, but the identity exists only in the editor that Prepara is about to
    // destroy, so it has to be read first.
    const QByteArray guardado = BytesDe(ruta);
    const QString identidad = editor->LeeCabecera(&Documento::CabeceraNovela::identidad);
    // Makes a new panel and points editor at it, so what is checked afterwards can come only from
    // the saved text.
    Prepara(1280, 720);
    ASSERT_TRUE(editor->CargaNovela(QString::fromUtf8(guardado), ruta, llave));
    paso();
    ASSERT_EQ(editor->CuentaEscenas(), 3);
    Escena* a = editor->EscenaEn(1);
    Escena* b = editor->EscenaEn(2);
    Escena* c = editor->EscenaEn(3);
    EXPECT_EQ(editor->LeeCabecera(&Documento::CabeceraNovela::identidad), identidad);
    EXPECT_EQ(editor->LeeCabecera(&Documento::CabeceraNovela::titulo), QStringLiteral("Sea"));
    EXPECT_EQ(editor->LeeCabecera(&Documento::CabeceraNovela::autor), QStringLiteral("Ana"));
    EXPECT_EQ(editor->EscenaInicio(), c);
    EXPECT_EQ(a->Valores().titulo, QStringLiteral("Shore"));
    EXPECT_EQ(a->Valores().nombre, QStringLiteral("Ana"));
    EXPECT_EQ(a->Valores().dialogo, QStringLiteral("Hello %name%!\nWhere now?"));
    EXPECT_EQ(a->Valores().actividad, TipoActividad::eleccion);
    EXPECT_TRUE(a->Valores().aleatorizandoSeleccion);
    EXPECT_EQ(a->Valores().etiquetas[0], QStringLiteral("Lighthouse"));
    EXPECT_FALSE(a->Valores().etiquetas[1].has_value());
    EXPECT_TRUE(a->Valores().etiquetas[4].has_value());
    EXPECT_EQ(a->Siguiente(0), b);
    EXPECT_EQ(a->Siguiente(4), c);
    EXPECT_EQ(a->Siguiente(1), nullptr);
    EXPECT_EQ(b->Siguiente(0), c);
    // The picture was given as a plain path and stored relative to the novel, and it comes back as
    // a full file address.
    EXPECT_EQ(a->Valores().rutaImagen, QStringLiteral("file://") + Ruta("sea.png"));
    EXPECT_EQ(a->Valores().rutaSonido, QStringLiteral("https://example.org/waves.ogg"));
    EXPECT_FLOAT_EQ(a->Valores().retrasoSonido, 1.5f);
    EXPECT_FALSE(a->Valores().ciclandoSonido);
    EXPECT_EQ(b->Valores().actividad, TipoActividad::pregunta);
    EXPECT_EQ(b->Valores().variablePregunta, QStringLiteral("name"));
    EXPECT_NEAR(a->Posicion().x(), 200, 1e-3);
    EXPECT_NEAR(c->Posicion().y(), 450, 1e-3);
    // The exits are drawn, once every scene is there.
    ASSERT_NE(editor->ConectorDe(*a, 4), nullptr);
    EXPECT_TRUE(editor->ConectorDe(*a, 4)->is_shown());
}

// A novel loaded over one that is open, its scene being edited: the first frame shows the new
// novel's nodes and connectors alone, nothing answers where an old node stood, every old scene
// reads as gone, and the old items go in the frames after.
TEST_F(DatosNovelaTest, ALoadOverAnOpenNovelShowsOnlyTheNewNodesAndLetsTheOldOnesGo)
{
    const QString ruta = Ruta("tale.kolma");
    // Taken before any link exists, as the base for the count at the end, which shows whether
    // drawings were left behind.
    const size_t sinConectores = editor->CapaConectores()->drawing_count();
    {
        Escena* a = CreaEn({200, 150});
        Escena* b = CreaEn({500, 300});
        a->Conecta(0, b);
        ASSERT_TRUE(editor->GuardaNovela(ruta, Ruta("tale.old.kolma"), llave, false));
    }
    const QByteArray guardado = BytesDe(ruta);
    editor->Limpia();
    std::vector<QPointer<Escena>> viejas;
    std::vector<QPointer<NodoEscena>> viejos;
    for (int indice = 0; indice < 4; ++indice) {
        Escena* vieja = CreaEn({900 + 60.0 * indice, 600});
        // Links each scene to the one made after it, so four scenes make three old connectors that
        // must disappear.
        if (!viejas.empty())
            viejas.back()->Conecta(1, vieja);
        // A QPointer turns null when its object is deleted, so the checks below can tell that the
        // object is gone without touching freed memory.
        viejas.emplace_back(vieja);
        viejos.emplace_back(vieja->Nodo());
    }
    editor->EditaEscena(viejas.front());
    paso();
    ASSERT_NE(viejas.front()->Edicion(), nullptr);
    // Taken while the old node still exists. The new nodes stand around (200, 150) and (500, 300),
    // away from the old one near (1080, 600), so whatever is found here later would be a leftover.
    const QPoint dondeVieja = editor->Lienzo()->mapFromScene(viejos.back()->sceneBoundingRect().center());
    // Shows that the point does hit a node; without this, the empty result after the load would
    // prove little.
    ASSERT_FALSE(editor->Lienzo()->items(dondeVieja).isEmpty());

    ASSERT_TRUE(editor->CargaNovela(QString::fromUtf8(guardado), ruta, llave));
    paso();
    ASSERT_EQ(editor->CuentaEscenas(), 2);
    // The comparison is between sets because the graphics scene returns its items in an order of
    // its own.
    QSet<const Escena*> nuevas{editor->EscenaEn(1), editor->EscenaEn(2)};
    QSet<const Escena*> enLienzo;
    for (QGraphicsItem* item : editor->Lienzo()->graphics().items())
        if (const auto* nodo = dynamic_cast<const NodoEscena*>(item))
            enLienzo.insert(nodo->EscenaDelNodo());
    EXPECT_EQ(enLienzo, nuevas);
    EXPECT_TRUE(editor->Lienzo()->items(dondeVieja).isEmpty());
    size_t mostrados = 0;
    for (const platform::ConnectorDrawing* dibujo : editor->CapaConectores()->drawings())
        mostrados += dibujo->is_shown();
    // The loaded novel has the single link from a to b, so none of the three old connectors may
    // still show.
    EXPECT_EQ(mostrados, 1u);
    for (const QPointer<Escena>& vieja : viejas)
        EXPECT_EQ(vieja, nullptr);
    EXPECT_EQ(editor->EscenaActual(), nullptr);
    // The node on top must belong to the new novel, not be an old one whose removal is still due.
    const auto* encima = dynamic_cast<const NodoEscena*>(editor->NodoEncima());
    ASSERT_NE(encima, nullptr);
    EXPECT_TRUE(nuevas.contains(encima->EscenaDelNodo()));
    paso();
    // The scenes are gone after the first frame, but their nodes need only be gone after this
    // second one.
    for (const QPointer<NodoEscena>& viejo : viejos)
        EXPECT_EQ(viejo, nullptr);
    // Old drawings are deleted and not merely hidden: the count is the one from the start plus the
    // single connector of the new novel.
    EXPECT_EQ(editor->CapaConectores()->drawing_count(), sinConectores + mostrados);
}

TEST_F(DatosNovelaTest, TheHeaderSaysWhatThePeopleReadingTheFileNeed)
{
    CreaEn({200, 200});
    CreaEn({400, 200});
    editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Sea"));
    editor->PoneCabecera(&Documento::CabeceraNovela::autor, QStringLiteral("Ana"));
    const QString ruta = Ruta("tale.kolma");
    // The last argument is what puts the line PASSWORD PROTECTED into the header.
    ASSERT_TRUE(editor->GuardaNovela(ruta, QString(), llave, true));
    const QStringList lineas = QString::fromUtf8(BytesDe(ruta)).split(u'\n');
    ASSERT_EQ(lineas.size(), 15);
    EXPECT_EQ(lineas[0], QStringLiteral("KOLMA \u2013 Visual Novel Engine"));
    EXPECT_EQ(lineas[3], QStringLiteral("PASSWORD PROTECTED"));
    EXPECT_EQ(lineas[6], QStringLiteral("id: ") + editor->LeeCabecera(&Documento::CabeceraNovela::identidad));
    EXPECT_EQ(lineas[7], QStringLiteral("novel: Sea"));
    EXPECT_EQ(lineas[8], QStringLiteral("autor: Ana"));
    EXPECT_EQ(lineas[12], QStringLiteral("scenes: 2"));
    EXPECT_TRUE(lineas[13].isEmpty());
}

TEST_F(DatosNovelaTest, AFileThatCannotBeReadLoadsNothingAndTheLogSaysWhyInOneLine)
{
    CreaEn({200, 200});
    const QString ruta = Ruta("tale.kolma");
    ASSERT_TRUE(editor->GuardaNovela(ruta, QString(), llave, false));
    const QString bueno = QString::fromUtf8(BytesDe(ruta));
    const QString otraLlave =
        Documento::TextoNovela::Llave(QStringLiteral("ffffffffffffffff"), QString(), QStringLiteral("0"));
    // Each text spoils a good file in one way. Even a single line feed after the end is enough for
    // a refusal, so the text must be exactly what was written.
    const struct {
        const char* nombre;
        QString texto;
        QString llave;
        // An empty text touches nothing; any other empties the editor first.
        int escenasQuedan;
    } casos[] = {
        {"empty", QString(), llave, 1},
        {"truncated", bueno.left(bueno.size() - 20), llave, 0},
        {"damaged", QString(bueno).replace(bueno.size() - 30, 4, QStringLiteral("!!!!")), llave, 0},
        {"trailing line feed", bueno + u'\n', llave, 0},
        {"other key", bueno, otraLlave, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Gives the open novel a header of its own before each load.
        editor->PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("kept?"));
        // The cases share one log, so it is emptied each time for the count of exactly one line to
        // hold.
        platform::Log::clear();
        EXPECT_FALSE(editor->CargaNovela(caso.texto, ruta, caso.llave));
        EXPECT_EQ(editor->CuentaEscenas(), caso.escenasQuedan);
        const QStringList errores = ErroresDelRegistro();
        ASSERT_EQ(errores.size(), 1) << errores.join(u'\n').toStdString();
        EXPECT_TRUE(errores[0].startsWith(QStringLiteral("Failed load ") + ruta + QStringLiteral(": ")));
        // All but the empty text leave the editor without scenes. One is put back so that the next
        // case again starts from an open novel, and its count tells a kept novel from an emptied
        // one.
        if (editor->CuentaEscenas() == 0)
            CreaEn({200, 200});
    }
}

// Root may write anywhere, so the save runs in a child process as an ordinary user, in a folder
// that takes no file and beside a novel file and backup that it may not write either.
TEST_F(DatosNovelaTest, ASaveWhereNothingCanBeWrittenLeavesTheFileAndItsBackupWhole)
{
    // Reading and entering are allowed to all, writing to nobody. The execute bits matter for the
    // folders, which cannot be entered without them.
    constexpr auto todosLeen = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner |
                               QFile::ExeGroup | QFile::ExeOther;
    CreaEn({200, 200});
    // The temporary folder is made for its owner alone, so the child's user could not even reach
    // the files inside until it is opened.
    ASSERT_TRUE(QFile::setPermissions(carpeta.path(), todosLeen | QFile::WriteOwner));
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("locked")));
    const QString ruta = Ruta("locked/tale.kolma");
    const QString respaldo = Ruta("locked/tale.old.kolma");
    EscribeBytes(ruta, "the novel as it was");
    EscribeBytes(respaldo, "the backup as it was");
    for (const QString& archivo : {ruta, respaldo})
        ASSERT_TRUE(QFile::setPermissions(archivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Comes last, because the files inside could not be made in a folder that takes no new ones.
    ASSERT_TRUE(QFile::setPermissions(Ruta("locked"), todosLeen));

    // The child's findings reach this process only as a number, so its checks are folded into one:
    // dicho when the save failed and said so in one log line, callado otherwise.
    enum Salida { dicho = 0, callado };
    const int salida = CorreEnHijo({.bytesPorArchivo = std::nullopt, .usuario = UsuarioHijo::nadie}, [&] {
        platform::Log::clear();
        const platform::Expected<void> guardada = editor->GuardaNovela(ruta, respaldo, llave, false);
        const QStringList errores = ErroresDelRegistro();
        return !guardada && errores.size() == 1 &&
                       errores[0].startsWith(QStringLiteral("Could not save ") + ruta)
                   ? dicho
                   : callado;
    });
    // Gives back the right to write, without which the files inside could not be deleted along
    // with the temporary folder.
    QFile::setPermissions(Ruta("locked"), todosLeen | QFile::WriteOwner);
    EXPECT_EQ(salida, dicho);
    EXPECT_EQ(BytesDe(ruta), QByteArray("the novel as it was"));
    EXPECT_EQ(BytesDe(respaldo), QByteArray("the backup as it was"));
}

TEST_F(DatosNovelaTest, APublishedNovelIsReadButNotEdited)
{
    CreaEn({200, 200});
    const QString ruta = Ruta("book.kolmax");
    ASSERT_TRUE(editor->TomaDatos(ruta, true, nullptr));
    // A copy of the table, which stays valid after the editor is emptied below.
    Tabla publicada = *editor->TomaDatos(ruta, true, nullptr);
    Estado estado = Estado::editando;
    // The editor asks for the state through this function when it needs it, so changing the
    // variable later is enough to change the answer.
    editor->PreguntaEstado([&estado] { return estado; });
    editor->Limpia();
    EXPECT_FALSE(editor->PoneDatos(&publicada, ruta));
    EXPECT_EQ(editor->CuentaEscenas(), 0);
    estado = Estado::reproduciendo;
    // The same table that was refused while editing loads while playing, so the state alone
    // decides.
    EXPECT_TRUE(editor->PoneDatos(&publicada, ruta));
    EXPECT_EQ(editor->CuentaEscenas(), 1);
}

TEST_F(DatosNovelaTest, APackageHoldsEveryPictureAndSoundAndAMissingOneKeepsTheEarlierPackage)
{
    // Starts with the signature of a PNG file, and the sound with the mark of an Ogg stream.
    // Contents without such a start are refused, as the next test shows.
    const QByteArray imagen("\x89PNG\r\n\x1a\npicture bytes");
    const QByteArray sonido("OggS sound bytes");
    EscribeBytes(Ruta("sea.png"), imagen);
    EscribeBytes(Ruta("waves.ogg"), sonido);
    Escena* a = CreaEn({200, 200});
    Escena* b = CreaEn({400, 200});
    a->PoneImagen(Ruta("sea.png"));
    b->PoneImagen(QStringLiteral("file://") + Ruta("sea.png"));
    b->PoneSonido(Ruta("waves.ogg"));
    const QString ruta = Ruta("book.kolmax");
    // Empty until the callback has run, which lets the checks tell a save that failed from one
    // that never reported back.
    std::optional<platform::Expected<void>> resultado;
    editor->GuardaPaquete(ruta, Ruta("book.old.kolmax"), llave, false,
                          [&](platform::Expected<void> hecho) { resultado = std::move(hecho); });
    // No event loop runs in between, so the callback has to come before GuardaPaquete returns.
    ASSERT_TRUE(resultado && *resultado);
    // Unpacks into a folder of its own, so the entries are compared as they lie in the package and
    // not with the sources.
    const auto extraido = Documento::PaqueteNovela::Extrae(ruta, Ruta("cache"));
    ASSERT_TRUE(extraido) << extraido.error().toStdString();
    QStringList nombres;
    for (const platform::ZipEntryInfo& entrada : extraido->entradas)
        nombres << entrada.name;
    // A path and its file address are read alike, each into an entry of its own.
    EXPECT_EQ(nombres, (QStringList{QStringLiteral("_"), QStringLiteral("0"), QStringLiteral("1"),
                                    QStringLiteral("2")}));
    EXPECT_TRUE(QString::fromUtf8(BytesDe(extraido->rutaTexto))
                    .contains(QStringLiteral("\nPUBLISHED WORK, EDITING IS NOT ALLOWED\n")));
    // Entry 0 is the first scene's picture. Entry 1 is the same file under its address, which
    // moves the sound to entry 2.
    EXPECT_EQ(BytesDe(extraido->carpeta + QStringLiteral("/0")), imagen);
    EXPECT_EQ(BytesDe(extraido->carpeta + QStringLiteral("/2")), sonido);

    const QByteArray anterior = BytesDe(ruta);
    b->PoneSonido(Ruta("gone.ogg"));
    platform::Log::clear();
    // Forgets the first result, which would otherwise pass for the answer of the second save.
    resultado.reset();
    editor->GuardaPaquete(ruta, QString(), llave, false,
                          [&](platform::Expected<void> hecho) { resultado = std::move(hecho); });
    ASSERT_TRUE(resultado);
    EXPECT_FALSE(*resultado);
    // The failed save must leave the earlier package as it was, byte for byte.
    EXPECT_EQ(BytesDe(ruta), anterior);
    ASSERT_EQ(ErroresDelRegistro().size(), 1);
    EXPECT_TRUE(ErroresDelRegistro()[0].contains(QStringLiteral("gone.ogg")));
}

// What a file holds decides whether it is packed, not its name: a text called notes.png and a link
// ending in .ogg are both refused.
TEST_F(DatosNovelaTest, APackageTakesNoFileThatIsNoPictureOrSoundOfItsScene)
{
    EscribeBytes(Ruta("waves.ogg"), QByteArray("OggS sound bytes"));
    EscribeBytes(Ruta("notes.png"), QByteArray("my bank account: 1234\n"));
    // Not a real package, just known bytes that would show if a refused save replaced or moved the
    // file.
    EscribeBytes(Ruta("book.kolmax"), QByteArray("earlier package"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), Ruta("link.ogg")));
    const struct {
        QString imagen;
        QString sonido;
        QString linea;
    } casos[] = {
        {QStringLiteral("/etc/passwd"), Ruta("waves.ogg"),
         QStringLiteral("scene 1 \"Harbour\": /etc/passwd is no picture the player shows")},
        {Ruta("notes.png"), Ruta("waves.ogg"),
         QStringLiteral("scene 1 \"Harbour\": ") + Ruta("notes.png") +
             QStringLiteral(" is no picture the player shows")},
        {QString(), Ruta("link.ogg"),
         QStringLiteral("scene 1 \"Harbour\": ") + Ruta("link.ogg") +
             QStringLiteral(" is no sound the player plays")},
    };
    // An untitled scene at position 0 comes first, so the message "scene 1" shows that positions
    // in it count from 0.
    CreaEn({200, 200});
    Escena* puerto = CreaEn({400, 200});
    puerto->PoneTitulo(QStringLiteral("Harbour"));
    for (const auto& caso : casos) {
        // An empty text in the table of cases stands for a scene without a picture, which leaves
        // the sound as the only thing to refuse.
        puerto->PoneImagen(caso.imagen.isEmpty() ? std::nullopt : std::optional<QString>(caso.imagen));
        puerto->PoneSonido(caso.sonido);
        platform::Log::clear();
        std::optional<platform::Expected<void>> resultado;
        editor->GuardaPaquete(Ruta("book.kolmax"), Ruta("book.old.kolmax"), llave, false,
                              [&](platform::Expected<void> hecho) { resultado = std::move(hecho); });
        ASSERT_TRUE(resultado);
        ASSERT_FALSE(*resultado) << caso.linea.toStdString();
        // The caller gets the bare reason, while the log puts the name of the package in front of
        // the same words.
        EXPECT_EQ(resultado->error(), caso.linea);
        EXPECT_EQ(ErroresDelRegistro(), QStringList{QStringLiteral("Failed save ") + Ruta("book.kolmax") +
                                                    QStringLiteral(": ") + caso.linea});
        EXPECT_EQ(BytesDe(Ruta("book.kolmax")), QByteArray("earlier package"));
        // The refusal comes before the earlier package is copied or moved to the backup name.
        EXPECT_FALSE(QFile::exists(Ruta("book.old.kolmax")));
    }
}

} // namespace

namespace {

// The paints a widget receives.
struct CuentaPinturas : QObject {
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++pinturas;
        // False lets the event go on to the widget, so counting does not keep it from painting.
        return false;
    }
};

} // namespace

// A novel loaded into a shown editor paints nothing while its scenes are made, and paints
// its canvas once the load is done.
TEST_F(DatosNovelaTest, ALoadPaintsTheCanvasOnceItIsDone)
{
    Lista escenas;
    // Many scenes, so that a load which painted once for each would stand out clearly.
    for (qint32 identidad = 0; identidad < 120; ++identidad)
        escenas.push_back(TablaDeEscena(identidad));
    const Tabla tabla = TablaDeNovela(std::move(escenas));
    CuentaPinturas lienzo;
    CuentaPinturas ventana;
    // A graphics view paints on its viewport and not on itself, so the filter has to sit there.
    // The second one watches the window around it.
    editor->Lienzo()->viewport()->installEventFilter(&lienzo);
    editor->widget().window()->installEventFilter(&ventana);
    ASSERT_TRUE(editor->PoneDatos(&tabla, Ruta("tale.kolma")));
    ASSERT_EQ(editor->CuentaEscenas(), 120);
    // Checked before any frame has run: the load itself must not paint, neither the canvas nor the
    // window.
    EXPECT_EQ(lienzo.pinturas, 0);
    EXPECT_EQ(ventana.pinturas, 0);
    paso();
    // Delivers repaints that are still queued, in case the step alone did not reach them.
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(lienzo.pinturas, 1);
}

namespace {

// The editor with an awake identity object, which fetches run on, and a loopback server
// whose answers wait until the test lets them go, so the order in which the pictures are
// asked for shows.
class MiniaturasTest : public DatosNovelaTest {
protected:
    void SetUp() override
    {
        // The count of running fetches is shared by all tests, so a leftover from an earlier one
        // would take slots from this one.
        ASSERT_EQ(Quelt::Archivos::cargasSimultaneas, 0);
        DatosNovelaTest::SetUp();
        // After the panel: making it starts the engine afresh.
        aplicacion = new Quelt::Aplicacion(ventana);
        // The identity object has to be awake before a load asks for pictures; the next line makes
        // sure that it is the one registered.
        platform::Engine::instance().wake_components();
        ASSERT_EQ(Quelt::Aplicacion::_, aplicacion);
    }

    void TearDown() override
    {
        // Each answer let go frees a slot that a fetch still waiting takes and holds again.
        EXPECT_TRUE(step_until([&] {
            server.release();
            return Quelt::Archivos::cargasSimultaneas == 0;
        }));
        DatosNovelaTest::TearDown();
        EXPECT_EQ(Quelt::Archivos::cargasSimultaneas, 0) << "every fetch gives its slot back";
        // Reset even when the check above has failed, so that one lost slot does not make the
        // following tests fail as well.
        Quelt::Archivos::cargasSimultaneas = 0;
    }

    // A scene at a point of the plane whose picture is the server's `nombre`, held there.
    Tabla EscenaConImagen(qint32 identidad, QPointF posicion, const QByteArray& nombre)
    {
        // The route has to exist before the novel is loaded, since the load asks for the picture.
        // Held means that the request arrives and is counted but gets no answer until the test
        // releases it.
        LoopbackServer::Answer respuesta;
        respuesta.body = LoopbackServer::png(8, 8);
        respuesta.held = true;
        server.route(nombre, respuesta);
        Tabla escena = TablaDeEscena(identidad);
        // Positions are stored as floats; the doubles of a QPointF would be refused by the load.
        escena.Pon(TablaEscena::posicion, Lista{Valor(float(posicion.x())), Valor(float(posicion.y()))});
        escena.Pon(TablaEscena::rutaImagen, server.url(QString::fromUtf8(nombre)).toString());
        return escena;
    }

    // The pictures the server was asked for, by path, in the order asked.
    QList<QByteArray> Pedidas() const
    {
        QList<QByteArray> pedidas;
        for (const LoopbackServer::Request& pedido : server.requests())
            pedidas << pedido.path;
        return pedidas;
    }

    // A bare widget for the identity object to be made on; it is not the panel of the editor.
    QWidget ventana;
    Quelt::Aplicacion* aplicacion = nullptr;
    LoopbackServer server;
};

} // namespace

// The fetches of a load start in the order of the scenes, and the first few take the free
// slots at once; once the load has settled the nodes the author sees go before the others
// still waiting, however late they come in the novel.
TEST_F(MiniaturasTest, TheThumbnailsOfTheNodesInViewAreFetchedBeforeThoseFarOff)
{
    // Must be more than the fetches that may run at once, or no far picture would be left waiting
    // to be overtaken. The check on enCurso guards this.
    constexpr int lejanas = 8;
    Lista escenas;
    QList<QByteArray> lejos, enVista;
    for (int indice = 0; indice < lejanas; ++indice) {
        lejos << "/far" + QByteArray::number(indice) + ".png";
        escenas.push_back(EscenaConImagen(indice, QPointF(40000 + 400 * indice, 30000), lejos.last()));
    }
    for (int indice = 0; indice < 2; ++indice) {
        enVista << "/near" + QByteArray::number(indice) + ".png";
        // Placed last in the novel, so that going by scene order alone would fetch these two at
        // the very end.
        escenas.push_back(
            EscenaConImagen(lejanas + indice, QPointF(500 + 280 * indice, 360), enVista.last()));
    }
    const Tabla tabla = TablaDeNovela(std::move(escenas));
    ASSERT_TRUE(editor->PoneDatos(&tabla, Ruta("tale.kolma")));
    ASSERT_EQ(editor->CuentaEscenas(), lejanas + 2);

    // Where the nodes lie: the last two in view, the others well beyond its neighbourhood.
    const QRectF vista = editor->Lienzo()->mapToScene(editor->Lienzo()->viewport()->rect()).boundingRect();
    // The view widened by its own size on each side, three times as wide and high. The far nodes
    // must lie outside even this, so that being close to the view cannot explain their order.
    const QRectF cerca = vista.adjusted(-vista.width(), -vista.height(), vista.width(), vista.height());
    for (int indice = 0; indice < lejanas + 2; ++indice) {
        const QRectF nodo = editor->EscenaEn(indice + 1)->Nodo()->sceneBoundingRect();
        if (indice < lejanas)
            ASSERT_FALSE(cerca.intersects(nodo)) << indice;
        else
            ASSERT_TRUE(vista.contains(nodo)) << indice;
    }

    // The fetches that took free slots as they were asked are under way; the rest wait.
    ASSERT_TRUE(step_until([&] {
        // Equal counts mean that each fetch holding a slot has reached the server, so the number
        // read next is the full number of slots in use.
        return server.held_count() > 0 && server.held_count() == Quelt::Archivos::cargasSimultaneas;
    }));
    const qsizetype enCurso = server.held_count();
    ASSERT_LT(enCurso, lejanas) << "some far pictures must be left waiting";
    // They go out side by side, so they reach the server in any order.
    const QList<QByteArray> primeras = Pedidas();
    ASSERT_EQ(QSet<QByteArray>(primeras.begin(), primeras.end()),
              QSet<QByteArray>(lejos.begin(), lejos.begin() + enCurso));
    // One answer at a time: each frees the slot the next fetch takes.
    while (Pedidas().size() < lejanas + 2) {
        // Letting go one answer and waiting for one new request keeps the order plain; several at
        // once could reach the server in any order.
        const qsizetype antes = Pedidas().size();
        server.release(1);
        ASSERT_TRUE(step_until([&] { return Pedidas().size() > antes; })) << Pedidas().size();
    }
    // Skips the requests that were already under way. Were that four, the list would go near,
    // near, far4 to far7.
    const QList<QByteArray> despues = Pedidas().mid(enCurso);
    EXPECT_EQ(QSet<QByteArray>(despues.begin(), despues.begin() + 2),
              QSet<QByteArray>(enVista.begin(), enVista.end()))
        << "the pictures in view come next";
    // Compared as a list and not as a set, because these fetches start one after another and must
    // keep the order of the scenes.
    EXPECT_EQ(despues.mid(2), lejos.mid(enCurso)) << "then the far ones, in the order asked";
}

// A picture asked for by a node of the novel open before a load comes after it: the new
// novel's nodes show no picture of it, and nothing of the old novel is reached.
TEST_F(MiniaturasTest, APictureArrivingForANodeOfTheNovelBeforeALoadTouchesNothing)
{
    const QString ruta = Ruta("tale.kolma");
    // The novel saved here has no picture, so any thumbnail seen after loading it could come only
    // from the old one.
    CreaEn({300, 200});
    ASSERT_TRUE(editor->GuardaNovela(ruta, Ruta("tale.old.kolma"), llave, false));
    const QByteArray guardado = BytesDe(ruta);
    editor->Limpia();
    const Tabla vieja = TablaDeNovela(Lista{EscenaConImagen(0, QPointF(500, 360), "/old.png")});
    ASSERT_TRUE(editor->PoneDatos(&vieja, Ruta("old.kolma")));
    // The load below must happen while the answer is still on its way, so the test waits until the
    // request has reached the server.
    ASSERT_TRUE(step_until([&] { return server.held_count() == 1; }));
    const QPointer<Escena> escenaVieja = editor->EscenaEn(1);

    ASSERT_TRUE(editor->CargaNovela(QString::fromUtf8(guardado), ruta, llave));
    paso();
    // The answer arrives now, when the scene that asked for it has already been replaced.
    server.release();
    // Waits until the late answer has been dealt with and its slot is free; checking sooner could
    // pass merely because it had not come yet.
    ASSERT_TRUE(step_until([&] { return Quelt::Archivos::cargasSimultaneas == 0; }));
    paso();
    EXPECT_EQ(escenaVieja, nullptr);
    ASSERT_EQ(editor->CuentaEscenas(), 1);
    EXPECT_EQ(editor->EscenaEn(1)->Miniatura(), nullptr);
    // The picture is not kept under its address either, so a later scene would not be given it
    // from the old novel.
    EXPECT_EQ(editor->MiniaturaDe(server.url(QStringLiteral("/old.png")).toString()), nullptr);
}
