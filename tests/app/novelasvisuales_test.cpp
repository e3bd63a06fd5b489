/*
 * Drives the application's main screen from start-up to presses on its buttons and compares
 * widgets, settings files, log lines and mapped libraries with what each case expects. A test
 * first prepares what start-up reads, such as the settings file, configuration values, the system
 * language or the platform, and then calls Carga, because a later change to these would come too
 * late for that start. After that it acts through button presses or direct calls, and runs Paso
 * where a result shows only after a frame. Some state belongs to the process rather than to the
 * fixture, as with mapped libraries, so a few tests skip themselves when an earlier one has
 * already changed it.
 */
#include "app/informacion.h"
#include "app/inicio.h"
#include "app/paneleslaterales.h"
#include "app/publicacion.h"
#include "app/traductor.h"
#include "document/rijndael.h"
#include "document/serializacion.h"
#include "editor/editornovela.h"
#include "platform/canvas/canvas.h"
#include "platform/device/sound_player.h"
#include "platform/engine/input.h"
#include "platform/screens/localization.h"
#include "platform/widgets/image_element.h"
#include "platform/widgets/text_field.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "player/reproduccion.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"
#include "tests/app/pantalla.h"
#include "tests/support/archivos_prueba.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

using namespace platform;
using Quelt::Serializacion;
using Quelt::Tabla;
using Quelt::Valor;

namespace {

// An unreadable file gives a marker that no serialised table equals, so a comparison fails with a
// readable message instead of dereferencing an empty result.
QString Lee(const QString& ruta)
{
    return Quelt::Archivos::CargaTexto(ruta).value_or(QStringLiteral("<none>"));
}

// Replaces whatever the file held, since opening with WriteOnly truncates it; the bytes are
// flushed when `archivo` goes out of scope. The ASSERT leaves this helper alone: the calling test
// is marked as failed but goes on running.
void Escribe(const QString& ruta, const QByteArray& bytes)
{
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(bytes);
}

// Dereferences the result unchecked, so it is meant for values known to serialise. Tests compare
// whole file texts with it, which relies on equal tables giving equal text.
QString Serializada(const Valor& valor)
{
    return *Serializacion::Serializa(valor);
}

// What start-up works with when it finds no usable table. It differs from the table below by the
// key `i` alone, so comparing with one or the other tells whether the start counted as a first
// one.
const Tabla tablaNueva{{QStringLiteral("v"), 1}, {QStringLiteral("g"), Tabla{}}};
// A first start marks that the information panel has opened once.
const Tabla tablaPrimerInicio{
    {QStringLiteral("v"), 1}, {QStringLiteral("g"), Tabla{}}, {QStringLiteral("i"), true}};

class NovelasVisualesTest : public Pantalla {};

// Runs with no settings file, which makes it a first start: that is why the information panel is
// visible beside the start screen and why the table carries the mark `i`.
TEST_F(NovelasVisualesTest, StartUpEndsOnTheStartScreenWithEveryPanelInItsFirstState)
{
    Carga();
    NovelasVisuales& control = Control();
    EXPECT_EQ(control.EstadoActual(), NovelasVisuales::iniciando);
    EXPECT_EQ(control.TamanoPantalla().width(), 1280);
    EXPECT_EQ(control.TamanoPantalla().height(), 720);
    EXPECT_NE(control.reproductorSonido, nullptr);
    EXPECT_EQ(Localization::instance().language(), QStringLiteral("English"));
    EXPECT_EQ(control.inicio->version->text(), QStringLiteral("v1.0"));
    EXPECT_TRUE(control.inicio->widget().isVisible());
    EXPECT_TRUE(control.informacion->widget().isVisible());
    // isHidden looks at the widget's own flag. A panel that is out of sight merely because its
    // parent is hidden would fail here, since it would appear together with that parent.
    for (QWidget* oculto :
         {control.conversion.data(), &control.publicacion->widget(), &control.archivo->widget(),
          &control.traductor->widget(), control.novela->PanelAyudaSalida(), &control.editor->widget(),
          &control.novela->widget(), &control.novela->Menu()->widget()})
        EXPECT_TRUE(oculto->isHidden()) << oculto->objectName().toStdString();
    for (auto* fondo : control.fondos)
        EXPECT_TRUE(fondo->isHidden());
    // The loop above passes on an empty list as well, so the count makes sure that there were
    // backgrounds to look at.
    EXPECT_EQ(control.fondos.size(), 2u);
    QStringList enlaces;
    for (const auto& enlace : FileBrowser::quick_links()) {
        enlaces << enlace.name;
        EXPECT_TRUE(enlace.icon.isEmpty());
    }
    // The comparison covers the order too, as the links are gathered in the order they are
    // offered.
    EXPECT_EQ(enlaces, (QStringList{"Pictures", "Music", "Movies"}));
    EXPECT_EQ(control.Partes().posiciones.Contenido(), tablaPrimerInicio);
    // A missing settings file is no damage, so the notice stays hidden.
    EXPECT_TRUE(control.avisoPreferencias->isHidden());
}

// The libraries this process has mapped, one line of /proc/self/maps each.
std::string Mapeadas()
{
    // Reads to the end of the stream instead of asking for a size, because files under /proc
    // report a size of zero. If the file cannot be opened the text is empty, and then the searches
    // for a mapped library find nothing.
    std::ifstream mapas("/proc/self/maps");
    return std::string(std::istreambuf_iterator<char>(mapas), std::istreambuf_iterator<char>());
}

// The media libraries, their sound servers and decoders come with the first sound played,
// not with the start.
TEST_F(NovelasVisualesTest, StartUpMapsNoMediaLibraryUntilASoundPlays)
{
    const std::string multimedia = "libQt6Multimedia";
    // A mapped library normally stays for the life of the process. Once another test has played a
    // sound, nothing can be learned here about start-up, so the test is skipped rather than
    // failed.
    if (Mapeadas().find(multimedia) != std::string::npos)
        GTEST_SKIP() << "a sound played earlier in this process";
    Carga();
    EXPECT_EQ(Mapeadas().find(multimedia), std::string::npos);
    SoundPlayer& reproductor = *Control().reproductorSonido;
    reproductor.set_sound(Sound::from_body(LoopbackServer::wav(), QUrl("file:///tmp/tone.wav")));
    // The second half proves that the searched name is the right one: if it never matched
    // anything, the test of the silent start would pass for the wrong reason.
    reproductor.play();
    EXPECT_NE(Mapeadas().find(multimedia), std::string::npos);
    reproductor.stop();
}

// Zip archives and the cipher of novel files come with the first file that needs them.
TEST_F(NovelasVisualesTest, StartUpMapsNoArchiveOrCipherLibraryUntilAFileNeedsThem)
{
    const std::string archivos = "libzip.so";
    const std::string cifrado = "libcrypto.so";
    // As with the media libraries, a mapping left by an earlier test would hide what start-up
    // itself does.
    if (Mapeadas().find(archivos) != std::string::npos)
        GTEST_SKIP() << "a file was read or written earlier in this process";
    Carga();
    EXPECT_EQ(Mapeadas().find(archivos), std::string::npos);
    EXPECT_EQ(Mapeadas().find(cifrado), std::string::npos);
    // One encryption is enough to bring in both libraries. Decrypting with the same key and
    // getting the text back shows that the late-loaded code works and is not merely mapped.
    const auto cifrada =
        Quelt::Rijndael::EncryptData(QStringLiteral("Sea"), QStringLiteral("0123456789abcdef"));
    ASSERT_TRUE(cifrada) << cifrada.error().toStdString();
    EXPECT_EQ(Quelt::Rijndael::DecryptData(*cifrada, QStringLiteral("0123456789abcdef")),
              QStringLiteral("Sea"));
    EXPECT_NE(Mapeadas().find(archivos), std::string::npos);
    EXPECT_NE(Mapeadas().find(cifrado), std::string::npos);
}

// Does the steps of a load by hand, because it has to look at the screen between its creation and
// its first frame.
TEST_F(NovelasVisualesTest, SingleInstancesAreSetWhenTheScreenIsMadeAndStartUpRunsInTheFirstFrame)
{
    // The component types have to be in the registry before the loader meets them in the screen
    // file.
    RegistraComponentes(registro);
    cargador = std::make_unique<ScreenLoader>(registro, &configuracion);
    auto cargada = cargador->load(QStringLiteral("main.ui"));
    ASSERT_TRUE(cargada) << cargada.error().toStdString();
    pantalla = std::move(cargada).value();
    ASSERT_NE(NovelasVisuales::_, nullptr);
    ASSERT_NE(Quelt::Aplicacion::_, nullptr);
    // The label still has its text from before start-up, and no settings file exists yet: making
    // the screen sets the single instances but does not run start-up.
    EXPECT_EQ(NovelasVisuales::_->inicio->version->text(), QStringLiteral("v"));
    EXPECT_FALSE(QFileInfo::exists(Preferencias::Ruta()));
    // A size other than the 1280 by 720 that the ordinary load gives, so that the width read below
    // can come only from this window.
    pantalla->resize(800, 600);
    ScreenService::set_window(pantalla.get());
    pantalla->show();
    // This first frame runs start-up, which fills in the version and writes the settings file.
    Paso();
    // The size is the one of the first frame, seen before the panels were arranged.
    EXPECT_EQ(NovelasVisuales::_->TamanoPantalla().width(), 800);
    EXPECT_EQ(NovelasVisuales::_->inicio->version->text(), QStringLiteral("v1.0"));
    EXPECT_TRUE(QFileInfo::exists(Preferencias::Ruta()));
}

// The screen refers to handlers by name as text, so the compiler cannot notice a renamed or
// dropped one. The comparison goes one way: a handler registered but absent from this list does
// not fail the test, so a new one has to be added here by hand.
TEST_F(NovelasVisualesTest, ListsEveryHandlerTheButtonsMayCall)
{
    Carga();
    const char* const nombres[] = {"Inicia",
                                   "SaleNovela",
                                   "MuestraMenuNovela",
                                   "CierraConversion",
                                   "AbreTienda",
                                   "AbreComunidad",
                                   "AbrePropina",
                                   "AbreGustar",
                                   "Traduce",
                                   "CierraTraductor",
                                   "MuestraInformacion",
                                   "PasaGuia",
                                   "PasaDirectorio",
                                   "PasaCondicionesDirectorio",
                                   "PasaAdicionDirectorio",
                                   "PasaCuenta",
                                   "CierraInformacion",
                                   "CierraAyudaSalida",
                                   "GuardaEstado",
                                   "CargaEstado",
                                   "BorraEstado",
                                   "ContinuaNovela",
                                   "CargaNovela",
                                   "GuardaNovela",
                                   "PublicaNovela",
                                   "EmpaquetaNovela",
                                   "SubeNovela",
                                   "EligeGaleria",
                                   "EligeArchivo",
                                   "AceptaArchivo",
                                   "CierraArchivo",
                                   "CancelaSubidaNovela",
                                   "ReproduceNovela",
                                   "ReproduceEscena",
                                   "ContinuaEscena",
                                   "CargaFondo",
                                   "MuestraActividad",
                                   "AceptaActividad",
                                   "CierraActividad",
                                   "PasaActividad",
                                   "PasaConfiguracion",
                                   "EligeNarracion",
                                   "EligeEleccion",
                                   "EligePregunta",
                                   "EligeRompecabezas",
                                   "CargaSonido",
                                   "PreveSonido",
                                   "EditaNovela",
                                   "CreaNovela",
                                   "AccionaEditor",
                                   "SeleccionaEscena",
                                   "CreaEscena",
                                   "QuitaEscena",
                                   "ConectaEscena"};
    for (const char* nombre : nombres)
        EXPECT_TRUE(cargador->handlers().contains(QString::fromLatin1(nombre))) << nombre;
}

// One case: two language codes that go in and the name of the language that must come out.
struct EleccionIdioma {
    // The configured code, which wins over the device's when it names a language: 34 with device
    // code 14 gives Spanish, although 14 alone gives French. With 42 here the device's code
    // decides.
    int idiomaPrueba;
    int dispositivo;
    const char* idioma;
};

class IdiomaDeInicioTest : public Pantalla, public testing::WithParamInterface<EleccionIdioma> {};

TEST_P(IdiomaDeInicioTest, ChoosesTheSheetLanguageOfTheCode)
{
    const EleccionIdioma& caso = GetParam();
    // Both codes are set before the load, since the language is chosen during start-up.
    ASSERT_TRUE(configuracion.set(QStringLiteral("idiomaPrueba"), QString::number(caso.idiomaPrueba)));
    ScreenService::set_system_language(caso.dispositivo);
    Carga();
    EXPECT_EQ(Localization::instance().language(), QString::fromLatin1(caso.idioma));
}

// Several codes may share a language, as 41, 40 and 6 do for Chinese, while 23, 15, 10 and 42 end
// in English. The last case has a configured and a device code that differ, and the configured one
// gives Thai.
INSTANTIATE_TEST_SUITE_P(Codigos, IdiomaDeInicioTest,
                         testing::Values(EleccionIdioma{42, 41, "Chinese"}, EleccionIdioma{42, 40, "Chinese"},
                                         EleccionIdioma{42, 6, "Chinese"}, EleccionIdioma{42, 23, "English"},
                                         EleccionIdioma{42, 15, "English"}, EleccionIdioma{42, 42, "English"},
                                         EleccionIdioma{42, 10, "English"}, EleccionIdioma{34, 14, "Spanish"},
                                         EleccionIdioma{42, 14, "French"}, EleccionIdioma{42, 7, "Czech"},
                                         EleccionIdioma{42, 22, "Japanese"}, EleccionIdioma{42, 27, "Polish"},
                                         EleccionIdioma{42, 28, "Portuguese"},
                                         EleccionIdioma{42, 30, "Russian"}, EleccionIdioma{36, 34, "Thai"}));

// Goes through the codes 0 to 42 without loading a screen, as the mapping is a static function.
TEST(IdiomaDeCodigo, EveryCodeWithoutALanguageOfItsOwnIsEnglish)
{
    for (int codigo = 0; codigo <= 42; ++codigo) {
        const QString idioma = PanelesLaterales::IdiomaDeCodigo(codigo);
        const bool propio = QList<int>{6, 7, 14, 22, 27, 28, 30, 34, 36, 40, 41}.contains(codigo);
        // Comparing the two truth values tests both directions at once. Code 6 is in the list, so
        // it must not be English (false == false); code 10 is not, so it must be (true == true). A
        // listed code that fell back to English would fail as well.
        EXPECT_EQ(idioma == QStringLiteral("English"), !propio) << codigo;
    }
}

// A settings file whose last line has one bit flipped: its checksum no longer matches.
QByteArray ConUnBitCambiado(const Tabla& tabla)
{
    QByteArray bytes = Serializada(Valor(tabla)).toUtf8();
    // The table's text must contain an 'a', or the index would be -1. The ones passed in here do,
    // in names such as "novela".
    const qsizetype letra = bytes.lastIndexOf('a');
    // Turns 'a' (0x61) into '`' (0x60). The length stays the same and the bytes stay valid UTF-8,
    // so the checksum is what gives the change away.
    bytes[letra] = char(bytes[letra] ^ 0x01);
    return bytes;
}

// Goes into the settings file that is then damaged. It has a second play state that the table
// below lacks, so a test can tell whether the backup was read or the damaged contents were
// accepted after all.
const Tabla tablaGuardada{
    {QStringLiteral("v"), 1},
    {QStringLiteral("g"), Tabla{{QStringLiteral("novela"),
                                 Tabla{{Valor(1), Tabla{{QStringLiteral("u"), QStringLiteral("ana")}}},
                                       {Valor(2), Tabla{{QStringLiteral("u"), QStringLiteral("eva")}}}}}}}};
// The older table kept in the backup. It already carries `i`, like a table saved after a first
// start.
const Tabla tablaAnterior{
    {QStringLiteral("v"), 1},
    {QStringLiteral("g"), Tabla{{QStringLiteral("novela"),
                                 Tabla{{Valor(1), Tabla{{QStringLiteral("u"), QStringLiteral("ana")}}}}}}},
    {QStringLiteral("i"), true}};

// One kind of unusable settings file. The bytes come from a function, so they are built when a
// test needs them and not when the cases are registered.
struct PreferenciasMalas {
    // Becomes the end of the test's name, so it must be unique among the cases and made of
    // letters, digits or underscores.
    const char* nombre;
    std::function<QByteArray()> contenido;
};

class PreferenciasTest : public Pantalla, public testing::WithParamInterface<PreferenciasMalas> {
protected:
    // Starts on the unusable file, beside a backup with `respaldo` or none, and checks what
    // every start on a damaged file gives: the damaged bytes set aside, the backup as it was,
    // the table it holds in use and written, one error line in the log and one on the screen.
    void ArrancaSobreElDano(const std::optional<QByteArray>& respaldo, const Tabla& esperada)
    {
        // Kept in a variable because start-up moves the file away and writes a new one at its
        // path; the copy set aside is compared with these bytes.
        const QByteArray danado = GetParam().contenido();
        Escribe(Preferencias::Ruta(), danado);
        if (respaldo)
            Escribe(Preferencias::RutaRespaldo(), *respaldo);
        Carga();
        EXPECT_EQ(Control().Partes().posiciones.Contenido(), esperada);
        // Start-up writes the table it settled on straight away, so the next start finds a whole
        // file even if nothing changes in between.
        EXPECT_EQ(Lee(Preferencias::Ruta()), Serializada(esperada));
        EXPECT_EQ(BytesDe(Preferencias::RutaDanada()), danado);
        // Existence is compared apart from the bytes, so that a backup wrongly created empty is
        // told from one that was never there.
        EXPECT_EQ(QFileInfo::exists(Preferencias::RutaRespaldo()), respaldo.has_value());
        EXPECT_EQ(BytesDe(Preferencias::RutaRespaldo()), respaldo.value_or(QByteArray()));
        const QStringList errores = ErroresDelRegistro();
        // Must stop the helper on failure, as the next lines take the first element. Exactly one
        // line is expected even when the backup is damaged too.
        ASSERT_EQ(errores.size(), 1) << errores.join(u'\n').toStdString();
        EXPECT_TRUE(errores[0].contains(Preferencias::RutaDanada()));
        QLabel& aviso = *Control().avisoPreferencias;
        EXPECT_TRUE(aviso.isVisible());
        EXPECT_EQ(aviso.text(), Localization::instance().text(QStringLiteral("SettingsDamaged")));
        // The notice lies within the start screen, so it is hidden and shown along with it.
        EXPECT_TRUE(Control().inicio->widget().isAncestorOf(&aviso));
    }
};

// A damaged file is never taken for the backup: the backup's table is read in its place, and
// a later start finds the settings whole again and says nothing.
TEST_P(PreferenciasTest, ADamagedFileIsSetAsideAndTheBackupsTableIsRead)
{
    const QByteArray respaldo = Serializada(Valor(tablaAnterior)).toUtf8();
    ArrancaSobreElDano(respaldo, tablaAnterior);

    // Starts again over the files the first start left, so the fixture is not set up anew. The
    // screen goes first, then the engine is reset, and the log is emptied because the first
    // start's error line would otherwise be counted against the second.
    pantalla.reset();
    Engine::instance().reset();
    Log::clear();
    Carga();
    EXPECT_EQ(Control().Partes().posiciones.Contenido(), tablaAnterior);
    EXPECT_TRUE(Control().avisoPreferencias->isHidden());
    EXPECT_TRUE(ErroresDelRegistro().isEmpty());
    // The second start had nothing to save, so the backup still has its original bytes.
    EXPECT_EQ(BytesDe(Preferencias::RutaRespaldo()), respaldo);
}

// A damaged backup counts for as much as a missing one: its table is not used, but the file itself
// is left as it was.
TEST_P(PreferenciasTest, WithoutAUsableBackupADamagedFileIsSetAsideForANewTable)
{
    for (const std::optional<QByteArray>& respaldo :
         {std::optional<QByteArray>(), std::optional<QByteArray>(ConUnBitCambiado(tablaAnterior))}) {
        // Names the round in failure messages, since both rounds run the same helper.
        SCOPED_TRACE(respaldo ? "a damaged backup" : "no backup");
        ArrancaSobreElDano(respaldo, tablaNueva);
        // Gives each round a fixture of its own inside one test body. The set-up after the last
        // round is matched by the TearDown that the framework calls at the end.
        TearDown();
        SetUp();
    }
}

// The cases are unusable for different reasons: a checksum that no longer fits, contents that are
// not a table, no line structure, no bytes at all, and too many of them. Each one runs with both
// tests above.
INSTANTIATE_TEST_SUITE_P(
    Contenidos, PreferenciasTest,
    testing::Values(
        PreferenciasMalas{"OneBitFlipped", [] { return ConUnBitCambiado(tablaGuardada); }},
        PreferenciasMalas{"Damaged",
                          [] { return QByteArray("0123456789abcdef0123456789abcdef\nsnot a table"); }},
        PreferenciasMalas{
            "NoTable",
            [] {
                // Serialised properly, so its checksum fits, but the value is a list. Reading must
                // therefore look at the kind of value as well as at the checksum.
                return Serializada(Valor(Quelt::Lista{Valor(1), Valor(QStringLiteral("a"))})).toUtf8();
            }},
        PreferenciasMalas{"Garbage", [] { return QByteArray("\x01\x02\x03 no line feed"); }},
        PreferenciasMalas{"Empty", [] { return QByteArray(); }},
        // A whole table, only too large to be one the application wrote.
        PreferenciasMalas{"LargerThanTheCap",
                          [] {
                              // The string under `x` is as long as the cap by itself, so the rest
                              // of the table carries the file past it.
                              const Tabla grande{
                                  {QStringLiteral("v"), 1},
                                  {QStringLiteral("g"), Tabla{}},
                                  {QStringLiteral("x"), QString(Preferencias::tamanoMaximo, u'x')}};
                              return Serializada(Valor(grande)).toUtf8();
                          }}),
    [](const testing::TestParamInfo<PreferenciasMalas>& info) { return std::string(info.param.nombre); });

TEST_F(NovelasVisualesTest, MissingOrEmptySettingsFileGivesANewTableWrittenAtOnce)
{
    // Two saves follow from this one start: the new table first, then the same table with `i`
    // added. The file therefore holds the second and the backup the first.
    Carga();
    EXPECT_EQ(Lee(Preferencias::Ruta()), Serializada(tablaPrimerInicio));
    // The mark of the information panel is a change like any other, made on the new table.
    EXPECT_EQ(Lee(Preferencias::RutaRespaldo()), Serializada(tablaNueva));

    // The second half needs a start without the files that the first half wrote.
    TearDown();
    SetUp();
    Escribe(Preferencias::Ruta(), {});
    Carga();
    // A file that exists but is empty is not a first start: the new table is used without the mark
    // `i`.
    EXPECT_EQ(Control().Partes().posiciones.Contenido(), tablaNueva);
    EXPECT_EQ(Lee(Preferencias::Ruta()), Serializada(tablaNueva));
}

TEST_F(NovelasVisualesTest, GoodSettingsFileKeepsItsPlayStatesAndIsNotRewritten)
{
    // Has `i` set already, so start-up has no reason to change the table and hence none to save
    // it.
    const Tabla guardada{{QStringLiteral("v"), 1},
                         {QStringLiteral("g"),
                          Tabla{{QStringLiteral("novela"),
                                 Tabla{{Valor(1), Tabla{{QStringLiteral("u"), QStringLiteral("ana")}}}}}}},
                         {QStringLiteral("i"), true}};
    const QString texto = Serializada(guardada);
    Escribe(Preferencias::Ruta(), texto.toUtf8());
    Carga();
    EXPECT_EQ(Control().Partes().posiciones.Contenido(), guardada);
    EXPECT_EQ(Lee(Preferencias::Ruta()), texto);
    EXPECT_TRUE(Control().avisoPreferencias->isHidden());
    // Equal text alone would not rule out a rewrite with the same contents. Saving over a good
    // file leaves the earlier one as a backup, so its absence shows that nothing was written.
    EXPECT_FALSE(QFileInfo::exists(Preferencias::RutaRespaldo()));
}

TEST_F(NovelasVisualesTest, SettingsThatCannotBeReadOrWrittenNeverStopTheStartUp)
{
    // The settings path is a folder: it can be neither read as text nor written over.
    QDir(datos.path()).mkpath(Preferencias::archivo);
    Carga();
    EXPECT_EQ(Control().Partes().posiciones.Contenido(), tablaNueva);
    EXPECT_TRUE(Control().inicio->widget().isVisible());
    // The folder is still in place: start-up neither removed nor replaced it to make room for its
    // file.
    EXPECT_TRUE(QFileInfo(Preferencias::Ruta()).isDir());
}

TEST_F(NovelasVisualesTest, DataFolderThatCannotBeMadeNeverStopsTheStartUp)
{
    const QString archivo = datos.filePath(QStringLiteral("no-folder"));
    Escribe(archivo, "a file where the data folder should be");
    // The path leads through a plain file, so no folder can be made there, whatever the user's
    // rights. It has to be set before the load, which looks for the settings below it.
    Directories::set_data(archivo + QStringLiteral("/datos"));
    Carga();
    EXPECT_EQ(Control().Partes().posiciones.Contenido(), tablaNueva);
    EXPECT_TRUE(Control().inicio->widget().isVisible());
}

TEST_F(NovelasVisualesTest, ChangedScreenSizeRaisesTheEditorRefreshOnce)
{
    Carga();
    EditorNovela& editor = *Control().editor;
    // Lets a frame pass at the unchanged size first, to show that the refresh seen later comes
    // from the resize and not from start-up.
    Paso();
    EXPECT_FALSE(editor.RefrescoPendiente());
    pantalla->resize(720, 1280);
    Paso();
    EXPECT_TRUE(editor.RefrescoPendiente());
    EXPECT_EQ(Control().TamanoPantalla().width(), 720);
    EXPECT_EQ(Control().TamanoPantalla().height(), 1280);
    // Takes the pending refresh, as its consumer would. The next frame has the same size and must
    // not raise it again; otherwise the editor would be refreshed frame after frame.
    editor.TomaRefresco();
    Paso();
    EXPECT_FALSE(editor.RefrescoPendiente());
}

// Calls the same method in three states in turn. The screen is not reloaded in between, so each
// part begins with the panels as the one before left them.
TEST_F(NovelasVisualesTest, SaleNovelaFollowsTheState)
{
    Carga();
    NovelasVisuales& control = Control();
    control.reproductorSonido->play();
    control.SaleNovela();
    EXPECT_EQ(control.reproductorSonido->state(), SoundPlayer::State::paused);
    EXPECT_TRUE(control.inicio->widget().isVisible());
    EXPECT_TRUE(control.novela->Menu()->widget().isHidden());

    // The state is set directly, without going through the buttons that normally lead to it, so
    // the novel's panel has to be shown by hand.
    control.PoneEstado(NovelasVisuales::reproduciendo);
    control.novela->widget().show();
    control.SaleNovela();
    EXPECT_TRUE(control.novela->Menu()->widget().isVisible());

    // The start screen was visible in the first part and the novel's panel was shown in the
    // second; leaving for the editor has to hide both.
    control.PoneEstado(NovelasVisuales::editando);
    control.SaleNovela();
    EXPECT_TRUE(control.editor->widget().isVisible());
    EXPECT_TRUE(control.editor->CapaConectores()->isVisible());
    EXPECT_TRUE(control.novela->widget().isHidden());
    EXPECT_TRUE(control.inicio->widget().isHidden());
}

TEST_F(NovelasVisualesTest, MuestraMenuNovelaSwapsTheTwoMenus)
{
    Carga();
    Pulsa(QStringLiteral("botonEditar"));
    const QWidget* menu = Objeto(QStringLiteral("menu"));
    const QWidget* menuNovela = Objeto(QStringLiteral("menuNovela"));
    ASSERT_TRUE(menu && menuNovela);
    EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::editando);
    // The method is a toggle, so its result means something only from a known position. Two calls
    // must lead back to this one.
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(menuNovela->isHidden());
    Control().Partes().edicion.MuestraMenuNovela();
    EXPECT_TRUE(menuNovela->isVisible());
    EXPECT_TRUE(menu->isHidden());
    Control().Partes().edicion.MuestraMenuNovela();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menuNovela->isHidden());
}

TEST_F(NovelasVisualesTest, TheEditorPlacesConnectorsOnlyWhileTheApplicationIsEditing)
{
    Carga();
    Pulsa(QStringLiteral("botonEditar"));
    EditorNovela& editor = *Control().editor;
    // The nodes are made in the editor; while it plays, the application is not editing.
    Control().PoneEstado(NovelasVisuales::reproduciendo);
    Escena* a = editor.CreaEscena();
    Escena* b = editor.CreaEscena();
    ASSERT_TRUE(a && b);
    // The link is now part of the graph, but a connector is a separate thing that the editor draws
    // for it. The refresh below must not make one in this state.
    a->Conecta(0, b);
    editor.RefrescaConectores();
    EXPECT_FALSE(editor.ConectorDe(*a, 0));

    Control().PoneEstado(NovelasVisuales::editando);
    // Nothing in the graph has changed since the refresh above, so the connector that appears now
    // is due to the state alone.
    editor.RefrescaConectores();
    ASSERT_TRUE(editor.ConectorDe(*a, 0));
    EXPECT_TRUE(editor.ConectorDe(*a, 0)->is_shown());
}

TEST_F(NovelasVisualesTest, InformationAndLanguagePanelsCanBeReachedAndClosedFromTheStartScreen)
{
    Carga();
    QWidget& informacion = Control().informacion->widget();
    // The panel opened by itself on this first start, so the first press closes it and the second
    // opens it again.
    Pulsa(QStringLiteral("botonInformacion"));
    EXPECT_TRUE(informacion.isHidden());
    Pulsa(QStringLiteral("botonInformacion"));
    EXPECT_TRUE(informacion.isVisible());
    Pulsa(QStringLiteral("pasaDirectorio"));
    EXPECT_TRUE(Objeto(QStringLiteral("directorio"))->isVisible());
    EXPECT_TRUE(Objeto(QStringLiteral("guia"))->isHidden());
    Pulsa(QStringLiteral("pasaCondicionesDirectorio"));
    EXPECT_TRUE(Objeto(QStringLiteral("condicionesDirectorio"))->isVisible());
    Pulsa(QStringLiteral("pasaAdicionDirectorio"));
    EXPECT_TRUE(Objeto(QStringLiteral("adicionDirectorio"))->isVisible());
    Pulsa(QStringLiteral("pasaCuenta"));
    EXPECT_TRUE(Objeto(QStringLiteral("perfilUsuario"))->isVisible());
    Pulsa(QStringLiteral("pasaGuia"));
    EXPECT_TRUE(Objeto(QStringLiteral("guia"))->isVisible());
    Pulsa(QStringLiteral("cerrarInformacion"));
    EXPECT_TRUE(informacion.isHidden());

    QWidget& traductor = Control().traductor->widget();
    Pulsa(QStringLiteral("botonIdioma"));
    EXPECT_TRUE(traductor.isVisible());
    Pulsa(QStringLiteral("cerrarTraductor"));
    EXPECT_TRUE(traductor.isHidden());
}

TEST_F(NovelasVisualesTest, LinksOpenTheirConfiguredAddresses)
{
    // The addresses are set before the load, because start-up decides from them which link buttons
    // are shown.
    ASSERT_TRUE(configuracion.set(QStringLiteral("paginaComunidad"),
                                  QStringLiteral("https://example.org/community")));
    ASSERT_TRUE(
        configuracion.set(QStringLiteral("paginaPropina"), QStringLiteral("https://example.org/tip")));
    ASSERT_TRUE(
        configuracion.set(QStringLiteral("paginaGustar"), QStringLiteral("https://example.org/like")));
    // The store's address is an Android store's.
    ScreenService::set_platform(RunningPlatform::android);
    Carga();
    for (const char* boton : {"botonComunidad", "botonPropina", "botonGustar", "botonTienda"}) {
        EXPECT_TRUE(Objeto(QString::fromLatin1(boton))->isVisible()) << boton;
        QTest::mouseClick(Objeto(QString::fromLatin1(boton)), Qt::LeftButton);
    }
    // Addresses are recorded in the order of the clicks, so this list has to follow the order of
    // the buttons in the loop.
    EXPECT_EQ(ScreenService::opened_urls(),
              (QList<QUrl>{QUrl(QStringLiteral("https://example.org/community")),
                           QUrl(QStringLiteral("https://example.org/tip")),
                           QUrl(QStringLiteral("https://example.org/like")),
                           QUrl(QStringLiteral("market://details?id=co.quelt.kolma.pro"))}));
}

// A link shows only where it has somewhere to go: a page configured, and the store on the
// platform its address is for.
TEST_F(NovelasVisualesTest, LinksWithoutSomewhereToGoAreNotShown)
{
    ASSERT_TRUE(
        configuracion.set(QStringLiteral("paginaGustar"), QStringLiteral("https://example.org/like")));
    // No platform is set here, unlike in the test above, so the store button has no address that
    // suits it.
    Carga();
    for (const char* boton : {"botonComunidad", "botonPropina", "botonTienda"})
        EXPECT_TRUE(Objeto(QString::fromLatin1(boton))->isHidden()) << boton;
    // One visible link proves that the others are hidden one by one and not because the whole
    // start screen is out of sight.
    ASSERT_TRUE(Objeto(QStringLiteral("botonGustar"))->isVisible());
    QTest::mouseClick(Objeto(QStringLiteral("botonGustar")), Qt::LeftButton);
    EXPECT_EQ(ScreenService::opened_urls(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/like"))});
}

// The account shows one Close, the panel's own, and the directory says it lists nothing.
TEST_F(NovelasVisualesTest, TheAccountHasOneCloseAndTheDirectorySaysItIsEmpty)
{
    Carga();
    QWidget& informacion = Control().informacion->widget();
    ASSERT_TRUE(informacion.isVisible());
    const QString cerrar = Localization::instance().text(QStringLiteral("Close"));
    // The order matters: the last press leaves the directory open, which the label examined after
    // the loop needs in order to be visible.
    for (const char* boton : {"pasaCuenta", "perfilIngreso", "ingresoRegistro", "pasaDirectorio"}) {
        SCOPED_TRACE(boton);
        QTest::mouseClick(Objeto(QString::fromLatin1(boton)), Qt::LeftButton);
        qsizetype cierres = 0;
        // Buttons are found by their translated text instead of by name, so a second Close counts
        // whatever it is called. Hidden pages keep their buttons in the tree, which is why
        // visibility is asked for as well.
        for (const QAbstractButton* visible : informacion.findChildren<QAbstractButton*>())
            cierres += visible->isVisible() && visible->text() == cerrar;
        EXPECT_EQ(cierres, 1);
    }
    auto* vacio = Objeto<QLabel>(QStringLiteral("directorioVacio"));
    ASSERT_NE(vacio, nullptr);
    EXPECT_TRUE(vacio->isVisible());
    EXPECT_EQ(vacio->text(), Localization::instance().text(QStringLiteral("DirectoryEmpty")));
}

TEST_F(NovelasVisualesTest, CipherKeysComeFromTheConfigurationAndABadOneKeepsTheBuiltInKey)
{
    Carga();
    EXPECT_EQ(Control().Ajustes().llave1, QStringLiteral("Tq7\u00b7#LupRk;.mwd?")) << "the standard default";
    ASSERT_TRUE(configuracion.set(QStringLiteral("llave2"), QStringLiteral("another key text")));
    // Settings are read during a load, so the new value reaches the application only with another
    // one.
    Carga();
    EXPECT_EQ(Control().Ajustes().llave2, QStringLiteral("another key text"));
    // A first key part cut short would make every novel file unreadable.
    EXPECT_FALSE(configuracion.set(QStringLiteral("llave1"), QStringLiteral("Tq7\u00b7#Lup")));
    // The refused value left the setting untouched, which a fresh load shows by giving the full
    // key again.
    Carga();
    EXPECT_EQ(Control().Ajustes().llave1, QStringLiteral("Tq7\u00b7#LupRk;.mwd?"));
}

TEST_F(NovelasVisualesTest, ClosedExitHelpStaysClosedForTheRun)
{
    Carga();
    Novela& novela = *Control().novela;
    novela.widget().show();
    novela.MuestraAyudaSalida();
    EXPECT_TRUE(novela.PanelAyudaSalida()->isVisible());
    Pulsa(QStringLiteral("cerrarAyudaSalida"));
    EXPECT_TRUE(novela.PanelAyudaSalida()->isHidden());
    EXPECT_TRUE(novela.AyudaSalidaCerrada());
    // Going back to the start resets the screen but not this flag, so the help does not return in
    // the same run.
    Control().Inicia();
    EXPECT_TRUE(novela.AyudaSalidaCerrada());
}

TEST_F(NovelasVisualesTest, TapsBesideTheEditorsMenusReachItsCanvas)
{
    Carga();
    Pulsa(QStringLiteral("botonEditar"));
    Paso();
    // childAt gives the innermost visible widget at the point, which is the one a tap would reach.
    // A panel stretched over the canvas would be found here even if it painted nothing.
    QWidget* tocado = pantalla->childAt(300, 360);
    ASSERT_NE(tocado, nullptr);
    EXPECT_TRUE(Control().editor->Lienzo()->isAncestorOf(tocado) || tocado == Control().editor->Lienzo())
        << tocado->objectName().toStdString();
    const QWidget* menu = Objeto(QStringLiteral("menu"));
    ASSERT_NE(menu, nullptr);
    // The other side of the rule: over the menu itself, taps must still go to the menu. The point
    // is taken 20 pixels inside it and converted to the screen's coordinates.
    EXPECT_TRUE(menu->isAncestorOf(pantalla->childAt(menu->mapTo(pantalla.get(), QPoint(20, 20)))));
}

TEST_F(NovelasVisualesTest, NoDestructiveButtonHoldsTheFocusWhenTheNovelMenuOpens)
{
    Carga();
    // Without an active window no widget holds the focus, and the comparisons below would pass
    // without having looked at anything.
    pantalla->activateWindow();
    QApplication::setActiveWindow(pantalla.get());
    // Sends real mouse events, since a press can also move the focus to the button, and that is
    // the situation wanted here. The ASSERT leaves just the lambda, not the test.
    auto haz_clic = [this](const char* nombre) {
        auto* boton = Objeto<QAbstractButton>(QString::fromLatin1(nombre));
        ASSERT_NE(boton, nullptr) << nombre;
        QTest::mouseClick(boton, Qt::LeftButton);
    };
    haz_clic("botonEditar");
    haz_clic("menuNovelaBoton");
    const QWidget* menuNovela = Objeto(QStringLiteral("menuNovela"));
    ASSERT_TRUE(menuNovela && menuNovela->isVisible());
    // The focus leaves the pressed button as its menu hides; it must not land on a
    // button that empties the graph.
    QWidget* foco = QApplication::focusWidget();
    EXPECT_NE(foco, Objeto(QStringLiteral("menuCrear")));
    EXPECT_NE(foco, Objeto(QStringLiteral("menuVolver")));
    // Space on whatever holds the focus leaves the novel menu open and the editor on.
    bool creada = false;
    QObject::connect(Objeto<QAbstractButton>(QStringLiteral("menuCrear")), &QAbstractButton::clicked,
                     [&creada] { creada = true; });
    // Space triggers a focused button. With no focused widget the key goes to the window, so the
    // test also covers a key press that is passed on from there.
    QTest::keyClick(foco ? foco : pantalla.get(), Qt::Key_Space);
    EXPECT_FALSE(creada) << (foco ? foco->objectName().toStdString() : "");
}

TEST_F(NovelasVisualesTest, SceneNodeHintsAndTipsAreInTheCurrentLanguageAndFollowIt)
{
    Carga();
    Pulsa(QStringLiteral("botonEditar"));
    Localization::instance().set_language(QStringLiteral("Spanish"));
    Input::instance().set_pointer({400, 300});
    Escena* escena = Control().editor->CreaEscena();
    ASSERT_NE(escena, nullptr);
    // The hints and tips of the node being edited, the one node with widgets.
    Control().editor->EditaEscena(escena);
    ASSERT_NE(escena->Widgets(), nullptr);
    // Reads the three placeholders and then the three tips from the live widgets at each call; the
    // expected lists follow the same order.
    auto indicaciones = [escena] {
        QStringList textos;
        for (const char* campo : {"titulo", "nombre", "dialogo"})
            textos << escena->Widgets()->findChild<TextField*>(QString::fromLatin1(campo))->placeholderText();
        for (const QWidget* boton :
             {escena->BotonReproducir(), escena->BotonActividad(), escena->BotonInicio()})
            textos << boton->toolTip();
        return textos;
    };
    EXPECT_EQ(indicaciones(),
              (QStringList{"T\u00edtulo", "Narrador", "Di\u00e1logo", "Probar esta escena",
                           "Actividad, imagen y sonido de esta escena", "Hacer de esta la escena inicial"}));
    // The node stays open and no frame runs in between, so the texts must change on the existing
    // widgets as soon as the language does.
    Localization::instance().set_language(QStringLiteral("English"));
    EXPECT_EQ(indicaciones(),
              (QStringList{"Title", "Speaker", "Dialogue", "Try this scene",
                           "Activity, picture and sound of this scene", "Make this the start scene"}));
}

// Goes back with the menu's own button, so the way from the press to the handler is covered along
// with the resulting state and panels.
TEST_F(NovelasVisualesTest, IniciaReturnsToTheStartScreenFromTheEditor)
{
    Carga();
    Pulsa(QStringLiteral("botonEditar"));
    EXPECT_TRUE(Control().inicio->widget().isHidden());
    EXPECT_TRUE(Control().editor->widget().isVisible());
    Pulsa(QStringLiteral("menuVolver"));
    EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::iniciando);
    EXPECT_TRUE(Control().inicio->widget().isVisible());
    EXPECT_TRUE(Control().editor->widget().isHidden());
    EXPECT_TRUE(Control().informacion->widget().isVisible());
}

} // namespace
