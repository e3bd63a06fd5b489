// The file panel as a person uses it: the real main screen, keys typed into its path field,
// its buttons pressed, and real files in a temporary folder.
#include "app/archivo.h"
#include "app/informacion.h"
#include "app/inicio.h"
#include "app/publicacion.h"
#include "app/recuperacion.h"
#include "document/paquetenovela.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/canvas/connector_parts.h"
#include "platform/engine/input.h"
#include "platform/files/directories.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_service.h"
#include "player/novela.h"
#include "tests/app/contraste.h"
#include "tests/app/pantalla.h"
#include "tests/support/archivos_prueba.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"
#include "tests/support/proceso_hijo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include <cmath>

namespace {

// Puts the file panel through its work from the outside: typed keys and button presses go in, and
// the checks read the widgets, the files on disk, the log and the editor's model. Each test gets a
// new temporary folder and a newly loaded main screen, whose parts the helpers reach through
// Control(). The usual path is Edita to open the editor and its menu, EscribeNovela for something
// to save, and Acepta for the path. Derived fixtures add failing writes in a child process, the
// Browse dialog in a home of its own, and the keyboard shortcuts.
class ArchivoTest : public Pantalla {
protected:
    // Test mode redirects the standard settings, data and cache places to test ones, so a run
    // leaves the user's own alone. It must be on before a screen is loaded, and derived fixtures
    // inherit it with this static method.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // The order matters: the base prepares first and Carga loads the screen last. If the folder
    // could not be made, the ASSERT leaves here before Carga, and GoogleTest then skips the test
    // body.
    void SetUp() override
    {
        Pantalla::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        Carga();
    }

    // The panel and the editor are looked up anew at each call, so the helpers follow the screen
    // when a test destroys it and loads another. A reference kept by a test does not.
    Archivo& Panel() const { return *Control().archivo; }
    EditorNovela& Editor() const { return *Control().editor; }
    // A plain join that neither checks nor cleans: the file need not exist, a trailing slash
    // stays, and ".." stays too, which is why one test passes its expected path through cleanPath.
    QString Ruta(const QString& nombre) const { return carpeta.filePath(nombre); }
    // The key the tests hand to GuardaNovela and GuardaPaquete, and again to TextoNovela::Lee, so
    // that what the first writes the last can read back.
    QString Llave() const { return Control().Ajustes().Llave(QString()); }

    // Opens the editor from the start screen and the novel menu in it.
    void Edita()
    {
        // Needs the start screen in front, since botonEditar is there; DialogoTest::Abre checks
        // for that before calling. The Paso after each press lets the interface take in the change
        // before the next button is pressed.
        Pulsa(QStringLiteral("botonEditar"));
        Paso();
        Pulsa(QStringLiteral("menuNovelaBoton"));
        Paso();
    }

    // A novel of two scenes, the second the start scene, the first leading to it.
    void EscribeNovela()
    {
        // Scenes count from 1 in the order they are made, so the tests find Shore at EscenaEn(1)
        // and Lighthouse at EscenaEn(2). The pointers are good until the editor is emptied.
        Escena* a = Editor().CreaEscena();
        Escena* b = Editor().CreaEscena();
        a->PoneTitulo(QStringLiteral("Shore"));
        b->PoneTitulo(QStringLiteral("Lighthouse"));
        // The 0 is the exit of the scene, the same index that Siguiente(0) reads and
        // PoneEtiqueta(0, ...) labels.
        a->Conecta(0, b);
        Editor().PoneEscenaInicio(b);
    }

    // Replaces the path field's text by typing, then presses accept.
    void Escribe(const QString& texto)
    {
        // The panel opens with a path already offered, so the field is emptied first; otherwise
        // the typed keys would join that text. The ASSERT leaves this helper alone, not the test
        // that called it.
        auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
        ASSERT_NE(campo, nullptr);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, texto);
    }
    // By the time this returns a save of a novel has written its file, and tests look at the disk
    // straight away. A load, or a package that waits for a picture from the web, needs more
    // frames, for which the caller uses step_until.
    void Acepta(const QString& texto)
    {
        Escribe(texto);
        Pulsa(QStringLiteral("aceptarArchivo"));
    }

    // Reads the field as the panel filled it, which is how the tests learn what path is offered.
    // The widget must exist: here and in TextoDe and Etiqueta the result of Objeto is used
    // directly.
    QString Campo() const { return Objeto<QLineEdit>(QStringLiteral("rutaArchivo"))->text(); }
    QString TextoDe(const char* nombre) const
    {
        return Objeto<QAbstractButton>(QString::fromLatin1(nombre))->text();
    }
    QString Etiqueta(const char* nombre) const { return Objeto<QLabel>(QString::fromLatin1(nombre))->text(); }
    // Whether the panel's line shows the text of this key.
    bool AvisoDice(const char* clave) const
    {
        // Visibility counts as well as the text, because a hidden label can still hold an earlier
        // message. A missing label gives false instead of a crash, so this can be polled from
        // step_until.
        const auto* aviso = Objeto<QLabel>(QStringLiteral("avisoArchivo"));
        return aviso && aviso->isVisible() && aviso->text() == Localizado(clave);
    }
    bool AvisoVisible() const { return Objeto<QLabel>(QStringLiteral("avisoArchivo"))->isVisible(); }
    // Lets the recovery copy of the latest change be written, and waits for it.
    void EsperaCopia()
    {
        // The pause outlasts the delay before a copy is due by half a unit, so the writing has
        // been asked for when the waiting starts. Espera and Paso then take turns, and the
        // sequence ends on Espera so that anything the last Paso set going is finished too before
        // the caller reads the files.
        Paso(Recuperacion::retraso + 0.5);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            Control().Partes().edicion.Recuperaciones().Espera();
            Paso();
        }
        Control().Partes().edicion.Recuperaciones().Espera();
    }
    // Types more into the title of a scene, made current for it, as the author would.
    void Teclea(Escena& escena, const QString& texto)
    {
        // The title field belongs to the scene being edited, so the scene is made current before
        // the keys are sent. The text is added to what the title holds: "Shore" with " at dawn"
        // typed becomes "Shore at dawn".
        Editor().AccionaEscena(&escena);
        Paso();
        QTest::keyClicks(escena.CampoEditado(CambioEdicion::Campo::titulo)->editor(), texto);
    }
    // Every file of the folder and the recovery copy, with its bytes.
    QMap<QString, QByteArray> Archivos() const
    {
        // Taken before and after an operation and compared as a whole, this map shows a changed
        // file, a lost one and a leftover one alike.
        QMap<QString, QByteArray> archivos;
        // Hidden files are listed on purpose: a save wrongly accepted as ".kolma" would make a dot
        // file, which the plain listing leaves out. Subfolders are not entered.
        for (const QString& nombre : QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden))
            archivos.insert(nombre, BytesDe(Ruta(nombre)));
        // The recovery copy gets a key that is not a file name of the tests, so that it cannot
        // replace an entry of the folder in the map.
        archivos.insert(QStringLiteral("recovery copy"),
                        BytesDe(NovelasVisuales::_->Partes().edicion.Recuperaciones().RutasPropias().copia));
        return archivos;
    }
    // Opens the publication form from the novel menu and accepts it.
    void AbrePaquete()
    {
        // Stops with the file panel open and its path still to be accepted; callers go on with
        // Acepta or with the accept button. The novel menu must already be showing.
        Pulsa(QStringLiteral("menuPublicar"));
        Pulsa(QStringLiteral("publicacionEmpaquetar"));
    }
    static QString Localizado(const char* clave)
    {
        // Expected texts are looked up by key at the moment of the check, so a comparison follows
        // whatever language the interface is set to.
        return platform::Localization::instance().text(QString::fromLatin1(clave));
    }

    // Removed with all its contents when the fixture is destroyed, so tests need not delete what
    // they write.
    QTemporaryDir carpeta;
};

// What each opening operation shows: title, description, accept text, and where the gallery is.
class AperturaTest;

// One way of opening the panel and what it must then show. The fixture is declared ahead because
// abre takes it as argument, while the fixture in turn has this struct as its parameter type.
struct CasoApertura {
    // Becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores.
    const char* nombre;
    // Runs once for each platform in the same test, so it has to start from the start screen and
    // end with the file panel open.
    std::function<void(AperturaTest&)> abre;
    // This and the next two are keys for Localization, not the texts themselves.
    const char* titulo;
    // Just the beginning of the description: for a picture the panel goes on with the largest
    // size, so the test compares with startsWith.
    const char* descripcion;
    const char* aceptar;
    // False means no gallery button on either platform; true means one on the phone and still none
    // on the desktop.
    bool galeriaEnTelefono;
};

// The case lambdas stand outside the class and can call just its public members. That is why Pulsa
// is made public again with a using declaration and the two opening helpers are public.
class AperturaTest : public ArchivoTest, public testing::WithParamInterface<CasoApertura> {
public:
    using Pantalla::Pulsa;
    // Opens the editor and the novel menu before pressing, so the button named has to be one that
    // the menu shows.
    void AbreDesdeMenu(const char* boton)
    {
        Edita();
        Pulsa(QString::fromLatin1(boton));
    }
    // Leaves a new scene current, which is the scene that CargaFondo and CargaSonido then work
    // for.
    void AbreEscena()
    {
        Edita();
        Escena* escena = Editor().CreaEscena();
        Editor().AccionaEscena(escena);
        Paso();
    }
};

// Opens the panel the same way on a desktop and on a phone, and expects the same texts on both.
// The gallery needs both conditions: "picture" shows it on android alone, while "save" does not
// show it on either.
TEST_P(AperturaTest, ShowsTheTextsOfItsActionAndTheGalleryOnlyForMediaOnPhones)
{
    for (const platform::RunningPlatform plataforma :
         {platform::RunningPlatform::other, platform::RunningPlatform::android}) {
        SCOPED_TRACE(int(plataforma));
        // Set before the panel is opened, so that the opening already sees the platform under
        // test.
        platform::ScreenService::set_platform(plataforma);
        GetParam().abre(*this);
        ASSERT_TRUE(Panel().widget().isVisible());
        EXPECT_EQ(Etiqueta("tituloArchivo"), Localizado(GetParam().titulo));
        EXPECT_TRUE(Etiqueta("descripcionArchivo").startsWith(Localizado(GetParam().descripcion)));
        EXPECT_EQ(TextoDe("aceptarArchivo"), Localizado(GetParam().aceptar));
        const bool galeria = GetParam().galeriaEnTelefono && plataforma == platform::RunningPlatform::android;
        EXPECT_EQ(Objeto(QStringLiteral("elegirGaleria"))->isVisible(), galeria);
        Pulsa(QStringLiteral("cerrarArchivo"));
        EXPECT_FALSE(Panel().widget().isVisible());
        // Goes back to the start screen for the second platform, since abre expects to begin
        // there.
        Control().Inicia();
        Paso();
    }
}

// One row for each operation: "read", "load" and "save" press a button, "publish" passes through
// its form, and "upload", "picture" and "sound" call the part that opens the panel directly. A new
// operation that opens the panel belongs here as a new row.
INSTANTIATE_TEST_SUITE_P(
    Acciones, AperturaTest,
    testing::Values(CasoApertura{"read", [](AperturaTest& t) { t.Pulsa(QStringLiteral("botonReproducir")); },
                                 "LoadNovel", "EnterPath", "LOAD", false},
                    CasoApertura{"load", [](AperturaTest& t) { t.AbreDesdeMenu("menuCargar"); }, "LoadNovel",
                                 "EnterPath", "LOAD", false},
                    CasoApertura{"save", [](AperturaTest& t) { t.AbreDesdeMenu("menuGuardar"); }, "SaveNovel",
                                 "EnterPath", "SAVE", false},
                    CasoApertura{"publish",
                                 [](AperturaTest& t) {
                                     // The menu entry opens the publication form and not yet the
                                     // file panel; the form's own button does that, so two presses
                                     // are needed.
                                     t.AbreDesdeMenu("menuPublicar");
                                     t.Pulsa(QStringLiteral("publicacionEmpaquetar"));
                                 },
                                 "PackageFile", "EnterPathBackup", "PUBLISH", false},
                    CasoApertura{"upload",
                                 [](AperturaTest&) { NovelasVisuales::_->Partes().publicador.SubeNovela(); },
                                 "UploadNovel", "EnterPath", "UPLOAD", false},
                    CasoApertura{"picture",
                                 [](AperturaTest& t) {
                                     t.AbreEscena();
                                     NovelasVisuales::_->Partes().actividad.CargaFondo();
                                 },
                                 "LoadImage", "EnterPathOnline", "LOAD", true},
                    CasoApertura{"sound",
                                 [](AperturaTest& t) {
                                     t.AbreEscena();
                                     NovelasVisuales::_->Partes().actividad.CargaSonido();
                                 },
                                 "LoadAudio", "EnterPathOnline", "LOAD", true}),
    [](const testing::TestParamInfo<CasoApertura>& caso) { return std::string(caso.param.nombre); });

// Follows one web picture and one local sound through the same accept button to the different
// places where they end up.
TEST_F(ArchivoTest, AMediaPathIsKeptAsItIsInTheHolderOfItsOpener)
{
    LoopbackServer servidor;
    // The server runs on this machine, so the test needs no network, and it counts the requests
    // for each path it serves.
    servidor.route_ok("/sea.png", LoopbackServer::png(16, 16), "image/png");
    const QString direccion = servidor.url(QStringLiteral("/sea.png")).toString();
    Edita();
    Escena* escena = Editor().CreaEscena();
    Editor().AccionaEscena(escena);
    Control().Partes().actividad.CargaFondo();
    Acepta(direccion);
    // An address is used as it is, and its picture becomes the scene's thumbnail.
    EXPECT_EQ(escena->Valores().rutaImagen, direccion);
    // The two waits prove different things: the count that the address was really fetched, and
    // fetched once, and the display image that the answer was decoded and reached the thumbnail.
    // Both arrive some frames after the accept.
    ASSERT_TRUE(step_until([&] { return servidor.count("/sea.png") == 1; }));
    ASSERT_TRUE(step_until([&] { return escena->MiniaturaEditada()->display_image() != nullptr; }));
    Control().Partes().actividad.CargaSonido();
    Acepta(Ruta("waves.ogg"));
    // The sound waits in the holder of the activity panel, not yet in the scene.
    EXPECT_FALSE(escena->Valores().rutaSonido.has_value());
    // Opening the panel again is how the held sound becomes visible: the field offers what the
    // holder has. No waves.ogg was ever written, so this also shows that a media path is accepted
    // without the file being there.
    Control().Partes().actividad.CargaSonido();
    EXPECT_EQ(Campo(), Ruta("waves.ogg"));
}

// A path typed relative to the folder the field offers is that folder's file: the novel's own
// folder once it is saved, the data folder before. Saved, it is kept relative to the novel file.
TEST_F(ArchivoTest, ARelativeMediaPathNamesAFileOfTheOfferedFolderAndIsSaved)
{
    // The novel has no file yet, so the typed "sea.png" is completed with the data folder. After
    // the save below, the same kind of path is completed with the test's folder.
    Edita();
    Escena* escena = Editor().CreaEscena();
    Editor().AccionaEscena(escena);
    Control().Partes().actividad.CargaFondo();
    Acepta(QStringLiteral("sea.png"));
    EXPECT_EQ(escena->Valores().rutaImagen, platform::Directories::data() + QStringLiteral("/sea.png"));

    Pulsa(QStringLiteral("menuGuardar"));
    // Becomes tale.kolma. From here on the novel has a folder of its own, the one the relative
    // paths in the cases start from.
    Acepta(Ruta("tale"));
    // What is typed and the absolute path expected from it. "img/sea view.png" has a space, which
    // must survive being written as an address; "./img/../shore.png" has to be cleaned to
    // shore.png in the novel's folder; and "../elsewhere/cliff.png" climbs out of that folder.
    const struct {
        const char* escrita;
        QString guardada;
    } casos[] = {
        {"img/sea view.png", Ruta("img/sea view.png")},
        {"./img/../shore.png", Ruta("shore.png")},
        {"../elsewhere/cliff.png", QDir::cleanPath(Ruta("../elsewhere/cliff.png"))},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.escrita);
        // Needed in each round, because after a load escena is a new scene that has not been made
        // current.
        Editor().AccionaEscena(escena);
        Control().Partes().actividad.CargaFondo();
        Acepta(QString::fromUtf8(caso.escrita));
        EXPECT_EQ(escena->Valores().rutaImagen, caso.guardada);
        Control().Partes().actividad.CargaSonido();
        // The sound goes through the same rules under the same name: "./img/../shore.ogg" must
        // come back as shore.ogg. It is read back by opening the panel once more, since the holder
        // and not the scene keeps it.
        Acepta(QString::fromUtf8(caso.escrita).replace(QStringLiteral(".png"), QStringLiteral(".ogg")));
        Control().Partes().actividad.CargaSonido();
        EXPECT_EQ(Campo(), QString(caso.guardada).replace(QStringLiteral(".png"), QStringLiteral(".ogg")));
        // Closes the panel without accepting, so the reading of the held sound does not count as a
        // new choice.
        QTest::keyClick(Objeto(QStringLiteral("rutaArchivo")), Qt::Key_Escape);

        Pulsa(QStringLiteral("menuGuardar"));
        Pulsa(QStringLiteral("aceptarArchivo"));
        // The file was just saved, so the load that follows brings no question about unsaved
        // changes. The scene pointer must not be used from here until it is set again from
        // EscenaEn(1).
        Editor().Limpia();
        Pulsa(QStringLiteral("menuCargar"));
        Acepta(Ruta("tale.kolma"));
        ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 1; }));
        escena = Editor().EscenaEn(1);
        // After a load the scene holds the picture as a file address and no longer as a bare path.
        // PrettyDecoded keeps the space readable: the first case ends in "/img/sea view.png" and
        // not in "sea%20view.png".
        EXPECT_EQ(escena->Valores().rutaImagen,
                  QUrl::fromLocalFile(caso.guardada).toString(QUrl::PrettyDecoded));
    }
}

// Two layers lie on the screen, the dialog over the panel, and one key press may take away just
// the upper one.
TEST_F(ArchivoTest, EscClosesTheBrowseDialogFirstAndThenThePanel)
{
    Edita();
    Pulsa(QStringLiteral("menuGuardar"));
    Pulsa(QStringLiteral("elegirArchivo"));
    ASSERT_TRUE(platform::FileBrowser::is_open());
    // Sent to the whole window and not to the dialog, so the window itself has to hand the key to
    // the topmost layer.
    QTest::keyClick(pantalla.get(), Qt::Key_Escape);
    EXPECT_FALSE(platform::FileBrowser::is_open());
    EXPECT_TRUE(Panel().widget().isVisible());
    QTest::keyClick(Objeto(QStringLiteral("rutaArchivo")), Qt::Key_Escape);
    EXPECT_FALSE(Panel().widget().isVisible());
}

// The expected line is put together as "<EnterPathOnline> <MaximumSize>: 2048 <pixels>.", so its
// order, spaces and final stop are checked along with the texts.
TEST_F(ArchivoTest, APictureDescriptionNamesTheLargestSize)
{
    Edita();
    Editor().AccionaEscena(Editor().CreaEscena());
    Control().Partes().actividad.CargaFondo();
    EXPECT_EQ(Etiqueta("descripcionArchivo"), Localizado("EnterPathOnline") + u' ' +
                                                  Localizado("MaximumSize") + QStringLiteral(": 2048 ") +
                                                  Localizado("pixels") + u'.');
}

// One novel is saved again and again by way of the panel, and each round looks at one rule of the
// path: trimming, the extension, the backup's name and the blank path.
TEST_F(ArchivoTest, SavingNormalisesThePathKeepsABackupAndOffersThePathNextTime)
{
    Edita();
    EscribeNovela();
    Pulsa(QStringLiteral("menuGuardar"));
    // A new novel is offered a name of its own in the documents folder.
    EXPECT_EQ(Campo(), QDir(platform::Directories::documents()).filePath(QStringLiteral("untitled.kolma")));
    // Two spaces on either side and no extension: the panel trims the one and adds the other, so
    // the file is tale.kolma.
    Acepta(QStringLiteral("  ") + Ruta("tale") + QStringLiteral("  "));
    EXPECT_FALSE(Panel().widget().isVisible());
    const QByteArray primera = BytesDe(Ruta("tale.kolma"));
    ASSERT_FALSE(primera.isEmpty());
    // There was no earlier file to keep, so the first save leaves no backup.
    EXPECT_FALSE(QFile::exists(Ruta("tale.old.kolma")));

    // Changes the novel, so that the second file differs from the first and the backup can be told
    // from the new file by its bytes.
    Editor().CreaEscena();
    Pulsa(QStringLiteral("menuGuardar"));
    EXPECT_EQ(Campo(), Ruta("tale.kolma"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_EQ(BytesDe(Ruta("tale.old.kolma")), primera);
    EXPECT_NE(BytesDe(Ruta("tale.kolma")), primera);

    // An extension in other letters is the extension.
    Pulsa(QStringLiteral("menuGuardar"));
    // Compared without regard to case, so the name stays story.KOLMA and does not turn into
    // story.KOLMA.kolma. The backup is named from the base name with the extension in small
    // letters, which gives story.old.kolma.
    Acepta(Ruta("story.KOLMA"));
    EXPECT_TRUE(QFile::exists(Ruta("story.KOLMA")));
    Pulsa(QStringLiteral("menuGuardar"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_TRUE(QFile::exists(Ruta("story.old.kolma")));

    // A blank path does nothing and the panel stays.
    Pulsa(QStringLiteral("menuGuardar"));
    // Trimmed, three spaces are an empty path. Nothing is written and the panel waits for another
    // one.
    Acepta(QStringLiteral("   "));
    EXPECT_TRUE(Panel().widget().isVisible());
}

TEST_F(ArchivoTest, ANovelSavedAndLoadedIntoTheEditorComesBackAndOffersItsFolder)
{
    Edita();
    EscribeNovela();
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("tale"));
    Editor().Limpia();
    ASSERT_EQ(Editor().CuentaEscenas(), 0);

    Control().Partes().archivos.PoneRutaNovela(QStringLiteral("file://") + Ruta("tale.kolma"));
    Pulsa(QStringLiteral("menuCargar"));
    // The address of a file is offered as its path.
    EXPECT_EQ(Campo(), Ruta("tale.kolma"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 2; }));
    EXPECT_EQ(Editor().EscenaEn(1)->Valores().titulo, QStringLiteral("Shore"));
    // The start scene and the link are compared as scene pointers: they must lead to the very
    // scenes the editor now lists, not just to scenes of the same title.
    EXPECT_EQ(Editor().EscenaInicio(), Editor().EscenaEn(2));
    EXPECT_EQ(Editor().EscenaEn(1)->Siguiente(0), Editor().EscenaEn(2));

    // With no novel path set, the field offers a folder, ending in a slash so that a name can be
    // typed right after it.
    Control().Partes().archivos.PoneRutaNovela(std::nullopt);
    Pulsa(QStringLiteral("menuCargar"));
    EXPECT_EQ(Campo(), carpeta.path() + u'/');
}

// Builds a chain long enough for unfinished work to show, then looks at the state of the screen in
// the very frame in which the loaded scenes appear.
TEST_F(ArchivoTest, ALargeNovelLoadedIntoTheEditorShowsItsLinksAndNoEmptyCanvasHintInItsFirstFrame)
{
    Edita();
    Escena* anterior = nullptr;
    for (int indice = 0; indice < 2000; ++indice) {
        // The pointer is moved before each scene onto a grid of 40 columns and 50 rows. Index 41,
        // for example, gives column 1 and row 1, so x is 140 + 240 = 380 and y is 90 + 170 = 260.
        platform::Input::instance().set_pointer(QPointF(140 + (indice % 40) * 240, 90 + (indice / 40) * 170));
        Escena* escena = Editor().CreaEscena();
        if (anterior)
            anterior->Conecta(0, escena);
        anterior = escena;
    }
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("large"));
    Editor().Limpia();
    Paso();
    auto* pista = Objeto(QStringLiteral("pistaLienzo"));
    ASSERT_NE(pista, nullptr);
    // The hint must be showing in the emptied editor first, or finding it hidden later would prove
    // nothing.
    ASSERT_TRUE(pista->isVisible());

    Pulsa(QStringLiteral("menuCargar"));
    Acepta(Ruta("large.kolma"));
    // The wait ends with the frame that brought the count to 2000, and the checks below run before
    // another one. A Paso added here would let later frames finish the links and the hint, and the
    // test would no longer check the first frame.
    ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 2000; }));
    // The frame that made the nodes also drew their links, and took the hint away.
    EXPECT_TRUE(pista->isHidden());
    EXPECT_FALSE(Editor().RefrescoPendiente());
    const platform::ConnectorLayer& capa = *Editor().CapaConectores();
    // The layer may hold drawings that are not shown, so the shown ones are counted and not the
    // size of the list.
    const auto mostrados =
        std::count_if(capa.drawings().begin(), capa.drawings().end(),
                      [](const platform::ConnectorDrawing* dibujo) { return dibujo->is_shown(); });
    // Each scene after the first is linked from the one before it, so 2000 scenes make 1999 links.
    EXPECT_EQ(mostrados, 1999);
}

// Everything is done with the toolbar and clicks on the canvas, then kept through a save, a return
// to the start screen and a load.
TEST_F(ArchivoTest, AGraphBuiltByHandIsFoundAgainAfterSavingQuittingAndLoading)
{
    Edita();
    // The guide opens by itself on a first start, and in this test the canvas has to receive real
    // clicks.
    Pulsa(QStringLiteral("cerrarInformacion"));
    QWidget* lienzo = Editor().Lienzo()->viewport();
    // Points are given in coordinates of the main window and mapped to the canvas viewport, so
    // {300, 200} means the same spot whichever tool is in use.
    const auto toca = [&](QPoint punto) {
        QTest::mouseClick(lienzo, Qt::LeftButton, Qt::NoModifier, lienzo->mapFrom(pantalla.get(), punto));
        Paso();
    };
    Pulsa(QStringLiteral("crear"));
    toca({300, 200});
    Pulsa(QStringLiteral("crear"));
    toca({600, 450});
    ASSERT_EQ(Editor().CuentaEscenas(), 2);
    Escena* orilla = Editor().EscenaEn(1);
    Escena* faro = Editor().EscenaEn(2);
    // With this tool the first click gives the scene the link leaves and the second the scene it
    // reaches. The points are those where the two scenes were made, which is how the clicks hit
    // them.
    Pulsa(QStringLiteral("conectar"));
    toca({300, 200});
    toca({600, 450});
    ASSERT_EQ(orilla->Siguiente(0), faro);
    Pulsa(QStringLiteral("editar"));
    toca({600, 450});
    ASSERT_EQ(Editor().EscenaActual(), faro);
    QTest::keyClicks(faro->CampoEditado(CambioEdicion::Campo::titulo)->editor(),
                     QStringLiteral("Lighthouse"));
    faro->BotonInicio()->click();
    ASSERT_EQ(Editor().EscenaInicio(), faro);
    // Copied as a value while the scene exists: going to the start screen empties the editor, and
    // faro cannot be asked after that.
    const QPointF lugar = faro->Posicion();
    Pulsa(QStringLiteral("menuNovelaBoton"));
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("tale"));

    // Quit to the start screen, which empties the editor, and come back to load it.
    Control().Inicia();
    Paso();
    ASSERT_EQ(Editor().CuentaEscenas(), 0);
    Pulsa(QStringLiteral("botonEditar"));
    Paso();
    Pulsa(QStringLiteral("menuNovelaBoton"));
    Pulsa(QStringLiteral("menuCargar"));
    Acepta(Ruta("tale.kolma"));
    ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 2; }));
    Escena* a = Editor().EscenaEn(1);
    Escena* b = Editor().EscenaEn(2);
    // The first scene was never given a title, and an empty one has to come back empty.
    EXPECT_EQ(a->Valores().titulo, QString());
    EXPECT_EQ(b->Valores().titulo, QStringLiteral("Lighthouse"));
    EXPECT_EQ(a->Siguiente(0), b);
    EXPECT_EQ(Editor().EscenaInicio(), b);
    // Compared with a small tolerance, which leaves room for rounding of the coordinates on their
    // way through the file.
    EXPECT_NEAR(b->Posicion().x(), lugar.x(), 1e-3);
    EXPECT_NEAR(b->Posicion().y(), lugar.y(), 1e-3);
}

// Follows one publication from form to upload: the password and path go in, the package is written
// once its picture has come, and the path of the package is offered for the upload.
TEST_F(ArchivoTest, PublishingWritesThePackageThenShowsTheApplicationSectionAndUploadOffersIt)
{
    LoopbackServer servidor;
    servidor.route_ok("/sea.png", LoopbackServer::png(16, 16), "image/png");
    Edita();
    EscribeNovela();
    // A picture on the web makes the package depend on a download, so the file appears some frames
    // after the accept.
    Editor().EscenaEn(1)->PoneImagen(servidor.url(QStringLiteral("/sea.png")).toString());
    Pulsa(QStringLiteral("menuPublicar"));
    Objeto<QLineEdit>(QStringLiteral("clave"))->setText(QStringLiteral("secret"));
    Pulsa(QStringLiteral("publicacionEmpaquetar"));
    Acepta(Ruta("book"));
    // The package waits for the picture on the web.
    Publicacion& publicacion = *Control().publicacion;
    ASSERT_TRUE(step_until([&] { return QFile::exists(Ruta("book.kolmax")); }));
    EXPECT_TRUE(publicacion.aplicacion->isVisible());
    // The user's key is gone once the package is written. The save at the end depends on this: its
    // text must not carry the password mark.
    EXPECT_TRUE(Control().Partes().publicador.LlaveUsuario().isEmpty());
    // The package is unpacked again with the same class of the document layer, into a cache folder
    // under the test's folder, so its contents can be compared with what was published.
    const auto extraido = Documento::PaqueteNovela::Extrae(Ruta("book.kolmax"), Ruta("cache"));
    ASSERT_TRUE(extraido);
    // The first medium is stored under the name "0", byte for byte as the server sent it.
    EXPECT_EQ(BytesDe(extraido->carpeta + QStringLiteral("/0")), LoopbackServer::png(16, 16));
    const QString texto = QString::fromUtf8(BytesDe(extraido->rutaTexto));
    // The text must say that a password is needed, on a line of its own, and must not contain the
    // password itself.
    EXPECT_TRUE(texto.contains(QStringLiteral("\nPASSWORD PROTECTED\n")));
    EXPECT_FALSE(texto.contains(QStringLiteral("secret")));

    Control().Partes().publicador.SubeNovela();
    EXPECT_EQ(Campo(), Ruta("book.kolmax"));
    Pulsa(QStringLiteral("cerrarArchivo"));

    // With the password left empty, the next save is not protected.
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("tale"));
    EXPECT_FALSE(QString::fromUtf8(BytesDe(Ruta("tale.kolma"))).contains(QStringLiteral("PASSWORD")));
}

// The same package meets both sides: the editor refuses it with a line in the log, and the player
// unpacks it and reads it.
TEST_F(ArchivoTest, APackageIsReadInThePlayerFromAFolderOfItsOwnAndRefusedInTheEditor)
{
    Edita();
    EscribeNovela();
    EscribeBytes(Ruta("sea.png"), LoopbackServer::png(4, 4));
    Editor().EscenaEn(2)->PoneImagen(Ruta("sea.png"));
    // Has three states: empty while the callback has not been called, then holding either success
    // or an error. The check asks first whether there is an answer and then whether it is a good
    // one. The picture is a local file, so the answer is there as soon as the call returns.
    std::optional<platform::Expected<void>> escrito;
    Editor().GuardaPaquete(Ruta("book.kolmax"), QString(), Llave(), false,
                           [&](platform::Expected<void> hecho) { escrito = hecho; });
    ASSERT_TRUE(escrito && *escrito);

    // Earlier messages are dropped so that the comparison below sees just what the refused load
    // logs.
    platform::Log::clear();
    Control().Partes().archivos.PoneRutaNovela(Ruta("book.kolmax"));
    Pulsa(QStringLiteral("menuCargar"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    // The refusal changes nothing that could be waited for, so a fixed number of frames is given
    // before the log is read.
    step_frames(5);
    EXPECT_EQ(ErroresDelRegistro(), QStringList{QStringLiteral("Failed load ") + Ruta("book.kolmax") +
                                                QStringLiteral(": a package is read, not edited")});

    Control().Inicia();
    Paso();
    Pulsa(QStringLiteral("botonReproducir"));
    EXPECT_EQ(Campo(), Ruta("book.kolmax"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_EQ(Control().EstadoActual(), NovelasVisuales::reproduciendo);
    // Actual() has a value once the reading stands on a scene, which is the sign that the package
    // was unpacked and its novel loaded.
    ASSERT_TRUE(step_until([&] { return Control().novela->Actual().has_value(); }));
    const Documento::ModeloNovela& modelo = Control().editor->Modelo();
    EXPECT_EQ(modelo.Cuenta(), 2);
    ASSERT_EQ(Control().novela->Actual(), modelo.Inicio());
    // Copied, because the last check needs the path after the reading has ended.
    const QString carpetaPaquete = Control().Partes().lectura.CarpetaPaquete();
    ASSERT_FALSE(carpetaPaquete.isEmpty());
    // The scene was published with the path of sea.png and is read with the address of the
    // unpacked copy, file "0" of the reading's own folder. The original picture is no longer
    // referred to.
    EXPECT_EQ(modelo.DatosDe(*modelo.Inicio())->rutaImagen,
              QStringLiteral("file://") + carpetaPaquete + QStringLiteral("/0"));
    EXPECT_TRUE(Control().novela->widget().isVisible());
    EXPECT_FALSE(Control().inicio->widget().isVisible());
    // The reading over, its folder goes.
    Control().Inicia();
    EXPECT_FALSE(QDir(carpetaPaquete).exists());
}

// Runs several unreadable files through the same reading, one after another on one screen, so each
// round also shows that the one before left nothing behind.
TEST_F(ArchivoTest, AFileThatCannotBeReadBringsBackTheStartScreenWithOneLineSayingWhy)
{
    Edita();
    EscribeNovela();
    ASSERT_TRUE(Editor().GuardaNovela(Ruta("tale.kolma"), QString(), Llave(), false));
    // A good file is read back as the base of the damaged ones, so these differ from a real novel
    // in one place alone.
    const QString bueno = QString::fromUtf8(BytesDe(Ruta("tale.kolma")));
    const struct {
        const char* nombre;
        const char* archivo;
        // No value means that the file is not made at all, while an empty array makes a file of no
        // bytes. That is what separates "missing" from "empty".
        std::optional<QByteArray> bytes;
        // The key of the line the start screen shows.
        const char* aviso;
    } casos[] = {
        {"empty", "bad.kolma", QByteArray(), "ReadEmpty"},
        {"truncated", "bad.kolma", bueno.left(bueno.size() - 10).toUtf8(), "ReadDamaged"},
        {"damaged", "bad.kolma", QString(bueno).replace(bueno.size() - 40, 3, QStringLiteral("***")).toUtf8(),
         "ReadDamaged"},
        {"not a novel", "notes.kolma", QByteArray("shopping list\nbread\nmilk"), "ReadNotNovel"},
        {"not a package", "bad.kolmax", QByteArray("PK but not really"), "ReadNotPackage"},
        {"missing", "gone.kolma", std::nullopt, "ReadMissing"},
    };
    const auto* aviso = Objeto<QLabel>(QStringLiteral("avisoLectura"));
    ASSERT_NE(aviso, nullptr);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString ruta = Ruta(QString::fromLatin1(caso.archivo));
        if (caso.bytes)
            EscribeBytes(ruta, *caso.bytes);
        // Opens each round on a clean start screen; the line of the round before has to be gone.
        Control().Inicia();
        Paso();
        EXPECT_TRUE(aviso->isHidden()) << "the start screen comes back without the last line";
        platform::Log::clear();
        Pulsa(QStringLiteral("botonReproducir"));
        Acepta(ruta);
        // A reading that cannot start comes back to the start screen by itself. The two frames
        // after it give a second message time to appear, so that the count of one means something.
        ASSERT_TRUE(step_until([&] { return Control().inicio->widget().isVisible(); }));
        step_frames(2);
        // One labelled line in the log, one line on the start screen.
        EXPECT_EQ(ErroresDelRegistro().size(), 1) << ErroresDelRegistro().join(u'\n').toStdString();
        for (const QString& linea : platform::Log::messages())
            EXPECT_FALSE(linea.contains(u'\n')) << linea.toStdString();
        EXPECT_TRUE(aviso->isVisible());
        EXPECT_EQ(aviso->text(), Localizado(caso.aviso));
        EXPECT_FALSE(Control().novela->widget().isVisible());
        EXPECT_EQ(Control().novela->Actual(), std::nullopt);
    }
}

// The guide is for a first look: it opens by itself once, on the first start's start screen,
// and never lies over a reading, even in a narrow window.
TEST_F(ArchivoTest, TheGuideOpensOnTheFirstStartOnlyAndNeverOverAReading)
{
    // A first start writes the settings it found none of, and that is no error.
    EXPECT_EQ(ErroresDelRegistro(), QStringList());
    QWidget& informacion = Control().informacion->widget();
    EXPECT_TRUE(informacion.isVisible());
    Pulsa(QStringLiteral("cerrarInformacion"));
    Edita();
    EscribeNovela();
    // Saved through the editor and not the panel, so nothing else on the screen opens or closes on
    // the way.
    ASSERT_TRUE(Editor().GuardaNovela(Ruta("tale.kolma"), QString(), Llave(), false));
    EXPECT_TRUE(informacion.isHidden()) << "opening the editor";
    Control().Inicia();
    Paso();
    EXPECT_TRUE(informacion.isHidden()) << "back on the start screen";

    // Opened by the reader, it closes as a reading begins.
    Pulsa(QStringLiteral("botonInformacion"));
    ASSERT_TRUE(informacion.isVisible());
    // In a window this narrow the guide and the reading would have to share the same space, so one
    // left open would cover the other.
    pantalla->resize(360, 640);
    Pulsa(QStringLiteral("botonReproducir"));
    Acepta(Ruta("tale.kolma"));
    ASSERT_TRUE(step_until([&] { return Control().novela->Actual().has_value(); }));
    EXPECT_TRUE(informacion.isHidden());
    // Two presses of Esc in the player bring up the button to go on with the novel, whose place is
    // then examined.
    for (int vez = 0; vez < 2; ++vez)
        QTest::keyClick(&Control().novela->widget(), Qt::Key_Escape);
    auto* continuar = Objeto(QStringLiteral("continuarNovela"));
    ASSERT_TRUE(continuar && continuar->isVisible());
    // Visible does not mean uncovered, so the window is asked which widget lies topmost at the
    // middle of the button. It must be the button or something inside it; if the guide lay over
    // it, childAt would give a part of the guide.
    const QPoint centro = continuar->mapTo(pantalla.get(), continuar->rect().center());
    QWidget* arriba = pantalla->childAt(centro);
    EXPECT_TRUE(arriba == continuar || continuar->isAncestorOf(arriba))
        << (arriba ? arriba->objectName().toStdString() : "nothing");
    Pulsa(QStringLiteral("volverInicio"));
    EXPECT_TRUE(Control().inicio->widget().isVisible());
    EXPECT_TRUE(informacion.isHidden());

    // A later start of the same installation leaves it closed.
    pantalla.reset();
    platform::Engine::instance().reset();
    Carga();
    EXPECT_TRUE(Control().informacion->widget().isHidden());
    EXPECT_TRUE(Control().inicio->widget().isVisible());
}

TEST_F(ArchivoTest, TheBrowseDialogOffersTheFilesOfTheActionAndItsPickIsAccepted)
{
    // The user's folders are there on a desktop.
    ASSERT_TRUE(QDir().mkpath(platform::Directories::documents()));
    ASSERT_TRUE(QDir().mkpath(platform::Directories::pictures()));
    Edita();
    EscribeNovela();
    Pulsa(QStringLiteral("menuGuardar"));
    Pulsa(QStringLiteral("elegirArchivo"));
    QFileDialog* dialogo = platform::FileBrowser::dialog();
    ASSERT_NE(dialogo, nullptr);
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_EQ(dialogo->nameFilters(), QStringList{QStringLiteral("Novels (*.kolma)")});
    EXPECT_EQ(dialogo->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialogo->directory().absolutePath(), QDir(platform::Directories::documents()).absolutePath());
    EXPECT_EQ(platform::FileBrowser::title(), Localizado("SaveNovel"));
    EXPECT_EQ(dialogo->labelText(QFileDialog::Accept), Localizado("SAVE"));
    // The quick links the controller made at start-up.
    EXPECT_TRUE(dialogo->sidebarUrls().contains(QUrl::fromLocalFile(platform::Directories::pictures())));

    // Closing hides the dialog first, the panel next.
    Pulsa(QStringLiteral("cerrarArchivo"));
    EXPECT_FALSE(platform::FileBrowser::is_open());
    EXPECT_TRUE(Panel().widget().isVisible());

    Pulsa(QStringLiteral("elegirArchivo"));
    // Asked for again after the reopening; the pointer from before the dialog was hidden is not
    // used any further.
    dialogo = platform::FileBrowser::dialog();
    ASSERT_NE(dialogo, nullptr);
    // "fileNameEdit", like "treeView", "sidebar" and the other names looked up below, is the
    // object name of a part of Qt's own widget dialog. These tests therefore need that dialog and
    // not the native one of the platform.
    auto* nombre = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nombre, nullptr);
    // The name is typed without an extension, and the pick alone finishes the action: the panel
    // adds .kolma, saves and closes without its accept button being pressed.
    QTest::keyClicks(nombre, Ruta("picked"));
    QTest::keyClick(nombre, Qt::Key_Return);
    Paso();
    EXPECT_FALSE(platform::FileBrowser::is_open());
    EXPECT_FALSE(Panel().widget().isVisible());
    EXPECT_TRUE(QFile::exists(Ruta("picked.kolma")));
}

TEST_F(ArchivoTest, OnAPhoneTheGalleryOffersPicturesOfTheirTypeAndItsPickIsAccepted)
{
    // Set before the panel opens, because the gallery button is offered on phones alone.
    platform::ScreenService::set_platform(platform::RunningPlatform::android);
    ASSERT_TRUE(QDir().mkpath(platform::Directories::pictures()));
    // The file has to be a real picture: it is picked in the dialog, and in the end its thumbnail
    // must have been decoded.
    EscribeBytes(Ruta("cove.png"), LoopbackServer::png(16, 16));
    Edita();
    Escena* escena = Editor().CreaEscena();
    Editor().AccionaEscena(escena);
    Control().Partes().actividad.CargaFondo();
    Pulsa(QStringLiteral("elegirGaleria"));
    QFileDialog* dialogo = platform::FileBrowser::dialog();
    ASSERT_NE(dialogo, nullptr);
    // The gallery filters by media type, unlike the Browse dialog of a save, which filters by
    // extension.
    EXPECT_EQ(dialogo->mimeTypeFilters(), QStringList{QStringLiteral("image/*")});
    EXPECT_EQ(platform::FileBrowser::title(), QStringLiteral("Image"));
    EXPECT_EQ(dialogo->directory().absolutePath(), QDir(platform::Directories::pictures()).absolutePath());
    auto* nombre = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nombre, nullptr);
    QTest::keyClicks(nombre, Ruta("cove.png"));
    QTest::keyClick(nombre, Qt::Key_Return);
    EXPECT_FALSE(Panel().widget().isVisible());
    EXPECT_EQ(escena->Valores().rutaImagen, Ruta("cove.png"));
    ASSERT_TRUE(step_until([&] { return escena->MiniaturaEditada()->display_image() != nullptr; }));
}

// A save or a package that cannot be written, made to fail for real in a child process that
// does it through the panel and answers by its exit code: one line in the panel, which stays
// open, the novel still unsaved, and every file on disk as it was.
struct CasoEscrituraFallida {
    const char* nombre;
    // Chooses between package and novel throughout: the way the panel is opened, the name of the
    // earlier file and its backup, and the message expected.
    bool paquete;
    // Limits that apply to the child process alone. The full-disk cases set bytesPorArchivo to 64;
    // the others leave the defaults, since there the missing folder makes the write fail.
    LimitesHijo limites;
    // The path typed into the panel; none to accept the one it offers, the earlier file.
    const char* destino;
};

// Splits the work in two: PreparaAnterior runs in the test process with nothing limited, and
// EscribeYComprueba runs in the child, where writing fails.
class EscrituraFallidaTest : public ArchivoTest, public testing::WithParamInterface<CasoEscrituraFallida> {
protected:
    // Writes the earlier file twice, so that it has a backup, then changes the novel.
    void PreparaAnterior()
    {
        Edita();
        Pulsa(QStringLiteral("cerrarInformacion"));
        Escena* escena = CreaConTitulo(QStringLiteral("Shore"));
        // Each round saves and then types. The first saves "Shore"; the second saves "Shore at
        // dawn" and moves the first file to the backup. At the end the editor holds "Shore at dawn
        // at dusk", which is in neither file, so all three states can be told apart.
        for (const char* mas : {" at dawn", " at dusk"}) {
            if (GetParam().paquete) {
                AbrePaquete();
                Acepta(Ruta("book"));
                ASSERT_TRUE(step_until([&] { return Control().publicacion->aplicacion->isVisible(); }));
            } else {
                Pulsa(QStringLiteral("menuGuardar"));
                Acepta(Ruta("tale"));
                ASSERT_FALSE(Editor().TieneCambiosSinGuardar());
            }
            Teclea(*escena, QString::fromLatin1(mas));
        }
        // Waits for the recovery copy to be finished, because it is part of the comparison and
        // must not change while the child runs.
        EsperaCopia();
        ASSERT_TRUE(Editor().TieneCambiosSinGuardar());
        ASSERT_TRUE(
            QFile::exists(NovelasVisuales::_->Partes().edicion.Recuperaciones().RutasPropias().copia));
        ASSERT_TRUE(QFile::exists(Ruta(GetParam().paquete ? "book.old.kolmax" : "tale.old.kolma")));
    }

    // What the child checks, as its exit code: 0 when all holds.
    int EscribeYComprueba()
    {
        // Runs in another process, whose failed expectations would not reach the test, so each
        // check answers with a number of its own. The exit code in the parent's message then says
        // which one broke.
        if (GetParam().paquete)
            AbrePaquete();
        else
            Pulsa(QStringLiteral("menuGuardar"));
        // Without a destination the offered path is accepted, which is that of the earlier file:
        // the case in which something could be lost.
        if (GetParam().destino)
            Acepta(Ruta(GetParam().destino));
        else
            Pulsa(QStringLiteral("aceptarArchivo"));
        const char* clave = GetParam().paquete ? "PackageNotWritten" : "NovelNotSaved";
        if (!step_until([&] { return AvisoDice(clave); }, 5000))
            return 1;
        if (!Panel().widget().isVisible())
            return 2;
        // Publishing does not go on.
        if (GetParam().paquete && Control().publicacion->aplicacion->isVisible())
            return 3;
        if (!Editor().TieneCambiosSinGuardar())
            return 4;
        // The unsaved-changes question still asks before a load.
        Pulsa(QStringLiteral("cerrarArchivo"));
        Pulsa(QStringLiteral("menuCargar"));
        if (!Control().descarte->isVisible() || Panel().widget().isVisible())
            return 5;
        return 0;
    }
};

TEST_P(EscrituraFallidaTest, ShowsOneLineAndLeavesTheNovelUnsavedAndEveryFileAsItWas)
{
    PreparaAnterior();
    // An ASSERT that fails inside PreparaAnterior ends just that helper. Without this check the
    // child would run on an unfinished preparation.
    if (HasFatalFailure())
        return;
    const QMap<QString, QByteArray> antes = Archivos();
    // The child works on the same folder as this process, so what it does to the files can be seen
    // here afterwards.
    EXPECT_EQ(CorreEnHijo(GetParam().limites, [this] { return EscribeYComprueba(); }), 0);
    // Fails for a changed novel, a changed backup, a lost recovery copy or a half-written file
    // left behind.
    EXPECT_EQ(Archivos(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Fallos, EscrituraFallidaTest,
    testing::Values(CasoEscrituraFallida{"novel_on_a_full_disk", false, {.bytesPorArchivo = 64}, nullptr},
                    CasoEscrituraFallida{"novel_into_a_missing_folder", false, {}, "missing/tale"},
                    CasoEscrituraFallida{"package_on_a_full_disk", true, {.bytesPorArchivo = 64}, nullptr},
                    CasoEscrituraFallida{"package_into_a_missing_folder", true, {}, "missing/book"}),
    [](const testing::TestParamInfo<CasoEscrituraFallida>& caso) { return std::string(caso.param.nombre); });

// The failure of the backup alone must not cost the author the save: the novel is written and
// counts as saved, and the problem goes to the log.
TEST_F(ArchivoTest, ASaveWhoseBackupCannotBeMadeIsLoggedAndCountsAsDone)
{
    Edita();
    Pulsa(QStringLiteral("cerrarInformacion"));
    Escena* escena = CreaConTitulo(QStringLiteral("Shore"));
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("tale"));
    // A folder stands where the backup goes.
    ASSERT_TRUE(QDir().mkpath(Ruta("tale.old.kolma/kept")));
    Teclea(*escena, QStringLiteral(" at dawn"));
    EsperaCopia();
    // The recovery copy must exist before the save, so that its absence afterwards shows that the
    // save removed it.
    ASSERT_TRUE(QFile::exists(NovelasVisuales::_->Partes().edicion.Recuperaciones().RutasPropias().copia));
    platform::Log::clear();
    Pulsa(QStringLiteral("menuGuardar"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_FALSE(Panel().widget().isVisible());
    EXPECT_FALSE(Editor().TieneCambiosSinGuardar());
    EXPECT_FALSE(QFile::exists(NovelasVisuales::_->Partes().edicion.Recuperaciones().RutasPropias().copia));
    const QStringList errores = ErroresDelRegistro();
    ASSERT_EQ(errores.size(), 1) << errores.join(u'\n').toStdString();
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("Saved without a backup ") + Ruta("tale.kolma")));
    // The written file is read back in full, so the save is shown to be a whole novel and not just
    // a file of that name.
    const Documento::LecturaNovela lectura =
        Documento::TextoNovela::Lee(QString::fromUtf8(BytesDe(Ruta("tale.kolma"))), Llave());
    ASSERT_TRUE(lectura.tabla);
}

// A path the panel refuses before anything is written: one line, the panel open, and no file made.
struct CasoRutaRechazada {
    const char* nombre;
    // Object name of the button that opens the panel. The test also chooses by it the steps needed
    // to get to that button.
    const char* abre;
    // The path typed, under the test's folder; "<data>" stands for the data folder.
    const char* escrita;
    // Localization key of the line the panel must show.
    const char* clave;
};

class RutaRechazadaTest : public ArchivoTest, public testing::WithParamInterface<CasoRutaRechazada> {};

TEST_P(RutaRechazadaTest, ShowsOneLineAndWritesNothing)
{
    const CasoRutaRechazada& caso = GetParam();
    Edita();
    EscribeNovela();
    // A real package stands where a novel is asked to go.
    std::optional<platform::Expected<void>> escrito;
    Editor().GuardaPaquete(Ruta("book.kolmax"), QString(), Llave(), false,
                           [&](platform::Expected<void> hecho) { escrito = hecho; });
    ASSERT_TRUE(escrito && *escrito);
    const QMap<QString, QByteArray> antes = Archivos();
    // Names alone are compared for the data folder, hidden ones included, while the test's folder
    // is compared with its bytes.
    const QStringList datosAntes =
        QDir(platform::Directories::data()).entryList(QDir::AllEntries | QDir::Hidden);
    // Compared as std::string, since == between two char pointers would compare addresses. The
    // read button is on the start screen and the package button is in the publication form, so
    // both need a step first; the other buttons are in the menu that Edita left open.
    if (std::string(caso.abre) == "botonReproducir") {
        Control().Inicia();
        Paso();
    } else if (std::string(caso.abre) == "publicacionEmpaquetar") {
        Pulsa(QStringLiteral("menuPublicar"));
    }
    Pulsa(QString::fromLatin1(caso.abre));
    const QString escrita = QString::fromLatin1(caso.escrita);
    platform::Log::clear();
    // "<data>" has six characters, so mid(6) keeps what follows it: "<data>/" becomes the data
    // folder with a slash at the end. Other paths are taken from the test's folder.
    Acepta(escrita.startsWith(QStringLiteral("<data>")) ? platform::Directories::data() + escrita.mid(6)
                                                        : Ruta(caso.escrita));
    EXPECT_TRUE(AvisoDice(caso.clave));
    EXPECT_TRUE(Panel().widget().isVisible());
    EXPECT_EQ(ErroresDelRegistro().size(), 1) << ErroresDelRegistro().join(u'\n').toStdString();
    // Gives any late write time to happen before the folders are compared again.
    step_frames(3);
    EXPECT_EQ(Archivos(), antes);
    EXPECT_EQ(QDir(platform::Directories::data()).entryList(QDir::AllEntries | QDir::Hidden), datosAntes);
    EXPECT_NE(Control().EstadoActual(), NovelasVisuales::reproduciendo);
    // The next acceptance of a good path clears the line.
    Acepta(Ruta("fine"));
    EXPECT_FALSE(AvisoVisible());
}

// No drafts folder is ever made, so the slash at the end alone marks a path without a name.
// ".kolma" is refused for the same reason, being an extension with nothing before it, and
// "book.KOLMAX" shows that letter case does not hide a package.
INSTANTIATE_TEST_SUITE_P(
    Rutas, RutaRechazadaTest,
    testing::Values(
        CasoRutaRechazada{"save_under_a_package_name", "menuGuardar", "book.kolmax", "SaveAsNovel"},
        CasoRutaRechazada{"save_under_a_package_name_in_capitals", "menuGuardar", "book.KOLMAX",
                          "SaveAsNovel"},
        CasoRutaRechazada{"save_into_the_data_folder", "menuGuardar", "<data>/", "PathWithoutName"},
        CasoRutaRechazada{"save_into_a_folder", "menuGuardar", "drafts/", "PathWithoutName"},
        CasoRutaRechazada{"save_as_the_bare_extension", "menuGuardar", ".kolma", "PathWithoutName"},
        CasoRutaRechazada{"publish_into_a_folder", "publicacionEmpaquetar", "drafts/", "PathWithoutName"},
        CasoRutaRechazada{"load_a_folder", "menuCargar", "drafts/", "PathWithoutName"},
        CasoRutaRechazada{"read_the_data_folder", "botonReproducir", "<data>/", "PathWithoutName"}),
    [](const testing::TestParamInfo<CasoRutaRechazada>& caso) { return std::string(caso.param.nombre); });

// Three novels pass through the same panel: one made new, one loaded from a file, and another new
// one made after a reading. The offered path has to follow the novel in the editor.
TEST_F(ArchivoTest, TheSavePanelOffersTheNovelsOwnFileAndANewNovelANameOfItsOwn)
{
    const QString sinTitulo =
        QDir(platform::Directories::documents()).filePath(QStringLiteral("untitled.kolma"));
    Edita();
    EscribeNovela();
    // Writing through the editor directly does not tie the novel to the file: the panel still
    // offers the name for a new novel below.
    ASSERT_TRUE(Editor().GuardaNovela(Ruta("tale.kolma"), QString(), Llave(), false));
    ASSERT_TRUE(Editor().GuardaNovela(Ruta("other.kolma"), QString(), Llave(), false));
    Pulsa(QStringLiteral("menuGuardar"));
    EXPECT_EQ(Campo(), sinTitulo);
    Pulsa(QStringLiteral("cerrarArchivo"));

    // A novel loaded from a file is saved back to it.
    Editor().Limpia();
    Control().Partes().archivos.PoneRutaNovela(Ruta("tale.kolma"));
    Pulsa(QStringLiteral("menuCargar"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 2; }));
    Pulsa(QStringLiteral("menuGuardar"));
    EXPECT_EQ(Campo(), Ruta("tale.kolma"));
    // Saved elsewhere, it lives there from then on.
    Acepta(Ruta("copy"));
    Pulsa(QStringLiteral("menuGuardar"));
    EXPECT_EQ(Campo(), Ruta("copy.kolma"));
    Pulsa(QStringLiteral("cerrarArchivo"));

    // A novel read in the player leaves its path behind, and a new novel is not offered it.
    Control().Inicia();
    Paso();
    Pulsa(QStringLiteral("botonReproducir"));
    // Reading sets a path too, that of other.kolma. The new novel made afterwards must not take it
    // over, or accepting the offer would write over the file just read.
    Acepta(Ruta("other.kolma"));
    ASSERT_TRUE(step_until([&] { return Control().novela->Actual().has_value(); }));
    Control().Inicia();
    Paso();
    Edita();
    EscribeNovela();
    Pulsa(QStringLiteral("menuGuardar"));
    EXPECT_EQ(Campo(), sinTitulo);
}

TEST_F(ArchivoTest, ANovelWhoseScenesRepeatAnIdentityLoadsAndTheLaterSceneTakesANewOne)
{
    Edita();
    EscribeNovela();
    Editor().CreaEscena();
    // The model holds each identity once: a file that repeats one is written from its table.
    EscritoNovela escrito = Editor().TomaEscrito(Ruta("twins.kolma"));
    ASSERT_TRUE(escrito.tabla.tabla());
    Quelt::Lista* escenas = (*escrito.tabla.tabla())[Documento::TablaNovela::escenas].lista();
    ASSERT_TRUE(escenas && escenas->size() == 3);
    // All three scenes get identity 7, a state that the editor itself cannot produce.
    for (Quelt::Valor& escena : *escenas)
        escena.tabla()->Pon(Documento::TablaEscena::identidad, 7);
    const platform::Expected<QString> texto = escrito.Escribe(Llave());
    ASSERT_TRUE(texto);
    EscribeBytes(Ruta("twins.kolma"), texto->toUtf8());
    Editor().Limpia();

    Control().Partes().archivos.PoneRutaNovela(Ruta("twins.kolma"));
    Pulsa(QStringLiteral("menuCargar"));
    // Cleared right before the accept, so that the one error counted below comes from the load.
    platform::Log::clear();
    Pulsa(QStringLiteral("aceptarArchivo"));
    ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 3; }));
    // The first keeps its identity; the others take identities no scene holds.
    EXPECT_EQ(Editor().EscenaEn(1)->Identidad(), 7);
    // A set holds equal values once, so a size of 3 means that all three identities differ.
    const QSet<qint32> identidades{Editor().EscenaEn(1)->Identidad(), Editor().EscenaEn(2)->Identidad(),
                                   Editor().EscenaEn(3)->Identidad()};
    EXPECT_EQ(identidades.size(), 3);
    EXPECT_EQ(Editor().EscenaEn(1)->Valores().titulo, QStringLiteral("Shore"));
    // The link still leads to the second scene although all three had the same identity in the
    // file, so it cannot have been found by identity.
    EXPECT_EQ(Editor().EscenaEn(1)->Siguiente(0), Editor().EscenaEn(2));
    EXPECT_EQ(ErroresDelRegistro().size(), 1) << ErroresDelRegistro().join(u'\n').toStdString();
    // The load succeeded, and yet the panel stays open: its line is where the author learns that
    // identities were changed.
    EXPECT_TRUE(Panel().widget().isVisible());
    EXPECT_TRUE(AvisoDice("SceneIdentitiesRenewed"));
}

// Saves with the application and reads with the separate command-line program, so both have to
// agree on the file format and on the keys.
TEST_F(ArchivoTest, TheCompanionShowsOfASavedFileWhatTheEditorHeld)
{
    Edita();
    EscribeNovela();
    Editor().PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Sea"));
    Editor().EscenaEn(1)->PoneEtiqueta(0, QStringLiteral("Climb"));
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("tale"));
    QProcess companero;
    // The program is given the keys of this run's settings through its environment, on top of the
    // variables the test itself runs with. Without them it could not be expected to read a file
    // written with those keys.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("KOLMA_LLAVE1"), Control().Ajustes().llave1);
    entorno.insert(QStringLiteral("KOLMA_LLAVE2"), Control().Ajustes().llave2);
    companero.setProcessEnvironment(entorno);
    // The directory is a string literal set at build time and joined to the rest by the compiler.
    // The program must have been built there before the test runs.
    companero.start(QStringLiteral(KOLMA_BINARY_DIR "/bin/kolma-cli"),
                    {QStringLiteral("show"), Ruta("tale.kolma")});
    ASSERT_TRUE(companero.waitForFinished(20000));
    ASSERT_EQ(companero.exitCode(), 0) << companero.readAllStandardError().toStdString();
    const QString json = QString::fromUtf8(companero.readAllStandardOutput());
    EXPECT_TRUE(json.contains(QStringLiteral("\"title\": \"Sea\""))) << json.toStdString();
    // The program counts scenes from 0 while EscenaEn counts from 1: the start scene Lighthouse is
    // EscenaEn(2) and is written as 1. The link of Shore below has "to": 1 for the same reason.
    EXPECT_TRUE(json.contains(QStringLiteral("\"start\": 1"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"title\": \"Shore\""))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("{\"to\": 1, \"label\": \"Climb\"}"))) << json.toStdString();
}

// The Browse dialog opened from the file panel on a folder of one novel and one subfolder,
// in a home of its own: without Documents, as on a machine where nobody made one, and with
// none of the state the toolkit's dialog keeps between runs.
class DialogoTest : public ArchivoTest {
protected:
    // HOME is changed before the base set-up loads the screen, so that whatever asks for the home
    // folder from then on gets the temporary one. The old value is kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(casa.isValid());
        casaAnterior = qgetenv("HOME");
        qputenv("HOME", casa.path().toUtf8());
        ArchivoTest::SetUp();
        ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("chapters")));
        // With the subfolder this makes exactly two entries, the number AbreCarpeta waits for. The
        // long name and the size of 5000 bytes give the columns something to show.
        EscribeBytes(Ruta("a rather long name for a tale.kolma"), QByteArray(5000, 'x'));
    }

    // Opens the dialog of an action from the novel menu with a path typed in the field.
    QFileDialog* Abre(const char* menu, const QString& escrita)
    {
        // The editor is opened just when the start screen is in front; a caller that already has
        // the editor open, as after an earlier round or a prepared save, goes straight to the
        // menu.
        if (Control().inicio->widget().isVisible())
            Edita();
        Pulsa(QString::fromLatin1(menu));
        // The path is typed but not accepted: the dialog takes its folder from what the field
        // holds.
        Escribe(escrita);
        Pulsa(QStringLiteral("elegirArchivo"));
        return platform::FileBrowser::dialog();
    }
    // Opens it on the test's folder and waits until it lists the folder with each entry's
    // size and type.
    QFileDialog* AbreCarpeta(const char* menu, const QString& escrita)
    {
        QFileDialog* dialogo = Abre(menu, escrita);
        if (!dialogo)
            return nullptr;
        QTreeView& vista = Vista(*dialogo);
        // The dialog lists a folder in the background, so rows and their details come some frames
        // later. The list is ready when both rows are there and each has a type; the root is read
        // again on each try because it can still change.
        const auto listado = [&] {
            const QAbstractItemModel& modelo = *vista.model();
            const QModelIndex raiz = vista.rootIndex();
            if (modelo.rowCount(raiz) != 2)
                return false;
            for (int fila = 0; fila < 2; ++fila)
                if (modelo.index(fila, tipo, raiz).data().toString().isEmpty())
                    return false;
            return true;
        };
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(step_until(listado));
        Paso();
        return dialogo;
    }
    static QTreeView& Vista(QFileDialog& dialogo)
    {
        return *dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    }
    // The texts of a row, by column.
    static QStringList Fila(QTreeView& vista, int fila)
    {
        QStringList textos;
        for (int columna = 0; columna < vista.model()->columnCount(vista.rootIndex()); ++columna)
            textos << vista.model()->index(fila, columna, vista.rootIndex()).data().toString();
        return textos;
    }

    void TearDown() override
    {
        // The screen is taken down while HOME still names the temporary folder, and then the old
        // value is put back for the tests that follow in this process.
        ArchivoTest::TearDown();
        qputenv("HOME", casaAnterior);
    }

    // Columns of the dialog's file table, counted from 0: name, size, type and date of change.
    static constexpr int tamanno = 1;
    static constexpr int tipo = 2;

public:
    QTemporaryDir casa;
    QByteArray casaAnterior;
};

// Each place where the dialog writes a text, as an area of the window.
struct AreaDeTexto {
    // Used in the failure message, to say which text of the dialog was too faint.
    QString nombre;
    QRect area;
};

QRect EnVentana(const QWidget& widget, const QRect& area, const QWidget& ventana)
{
    // Moves the corner into the window's coordinates and keeps the size. The widget must lie
    // inside the window, as mapTo requires.
    return QRect(widget.mapTo(&ventana, area.topLeft()), area.size());
}

// The text part of a combo box: its field without the icon before the text.
QRect CampoDeLista(const QComboBox& lista)
{
    QStyleOptionComboBox opcion;
    // Fills the option from the widget's present state, so that the style measures the list as it
    // is drawn now.
    opcion.initFrom(&lista);
    QRect campo =
        lista.style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, &lista);
    // The icon stands at the left inside the edit field, so the edge moves past it and a gap of 4.
    // With an icon 16 wide the text area starts 20 further to the right.
    if (!lista.itemIcon(lista.currentIndex()).isNull())
        campo.setLeft(campo.left() + lista.iconSize().width() + 4);
    return campo;
}

// Gathers the areas from the dialog's labels, lists, field, buttons, column heads and entries, and
// leaves borders and icons out where it can. A contrast measured over a frame or an icon would say
// nothing about the text.
std::vector<AreaDeTexto> AreasDeTexto(QFileDialog& dialogo, const QWidget& ventana)
{
    std::vector<AreaDeTexto> areas;
    // Takes an area in the widget's own coordinates and converts it. Hidden widgets are passed
    // over, since nothing of them is in the grabbed image.
    const auto agrega = [&](const QString& nombre, const QWidget& widget, const QRect& area) {
        if (widget.isVisible())
            areas.push_back({nombre, EnVentana(widget, area, ventana)});
    };
    // The title is not part of the Qt dialog but of the frame around it, so it is looked for from
    // the parent.
    const QWidget& marco = *dialogo.parentWidget();
    agrega(QStringLiteral("title"), *marco.findChild<QLabel*>(QStringLiteral("fileBrowserTitle")),
           marco.findChild<QLabel*>(QStringLiteral("fileBrowserTitle"))->contentsRect());
    for (const char* nombre : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto& etiqueta = *dialogo.findChild<QLabel*>(QString::fromLatin1(nombre));
        agrega(QString::fromLatin1(nombre), etiqueta, etiqueta.contentsRect());
    }
    for (const char* nombre : {"lookInCombo", "fileTypeCombo"}) {
        const auto& lista = *dialogo.findChild<QComboBox*>(QString::fromLatin1(nombre));
        agrega(QString::fromLatin1(nombre), lista, CampoDeLista(lista));
    }
    const auto& campo = *dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    agrega(QStringLiteral("fileNameEdit"), campo, campo.contentsRect().adjusted(4, 4, -4, -4));
    for (const QPushButton* boton : dialogo.findChildren<QPushButton*>())
        agrega(boton->text(), *boton, boton->rect().adjusted(5, 5, -5, -5));
    // Column heads, between their separators.
    QTreeView& vista = *dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QHeaderView& cabecera = *vista.header();
    // Sections are placed by their position in the viewport. One at 100 and 80 wide gives an area
    // from 103 that is 74 wide, which keeps the separators on both sides out.
    for (int columna = 0; columna < cabecera.count(); ++columna)
        if (!cabecera.isSectionHidden(columna))
            agrega(QStringLiteral("head ") + QString::number(columna), *cabecera.viewport(),
                   QRect(cabecera.sectionViewportPosition(columna), 0, cabecera.sectionSize(columna),
                         cabecera.height())
                       .adjusted(3, 3, -3, -3));
    // Entries, the name without its icon; and the places.
    for (QAbstractItemView* lista : {static_cast<QAbstractItemView*>(&vista),
                                     dialogo.findChild<QAbstractItemView*>(QStringLiteral("sidebar"))}) {
        const QModelIndex raiz = lista->rootIndex();
        // The file table is read in all its columns, the list of places in its single one.
        const int columnas = lista == &vista ? lista->model()->columnCount(raiz) : 1;
        for (int fila = 0; fila < lista->model()->rowCount(raiz); ++fila)
            for (int columna = 0; columna < columnas; ++columna) {
                const QModelIndex indice = lista->model()->index(fila, columna, raiz);
                // A cell without text, such as the size of a folder may be, has no letters to
                // measure.
                if (indice.data().toString().isEmpty())
                    continue;
                QRect celda = lista->visualRect(indice).adjusted(2, 1, -2, -1);
                // The first column starts with the entry's icon, so the area begins after it and a
                // gap of 8.
                if (columna == 0)
                    celda.setLeft(celda.left() + lista->iconSize().width() + 8);
                agrega(lista->objectName() + QStringLiteral(" row ") + QString::number(fila) + u' ' +
                           QString::number(columna),
                       *lista->viewport(), celda);
            }
    }
    return areas;
}

TEST_F(DialogoTest, EveryTextOfTheBrowseDialogStandsOutFromItsGround)
{
    QFileDialog* dialogo = AbreCarpeta("menuGuardar", Ruta("tale"));
    ASSERT_NE(dialogo, nullptr);
    // One entry chosen with a click, so that the chosen row's colours are on screen too.
    QTreeView& vista = Vista(*dialogo);
    // Row 1 is the novel, since the folder is listed first. The click goes to its size cell; the
    // file name field filling up shows that the row was chosen.
    const QModelIndex novela = vista.model()->index(1, tamanno, vista.rootIndex());
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, vista.visualRect(novela).center());
    Paso();
    ASSERT_FALSE(dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().isEmpty());

    const QImage imagen = pantalla->grab().toImage();
    const std::vector<AreaDeTexto> areas = AreasDeTexto(*dialogo, *pantalla);
    // A guard for the loop below: if the search for areas found few or none, the loop would pass
    // without having checked the dialog.
    EXPECT_GE(areas.size(), 20u);
    for (const AreaDeTexto& area : areas)
        EXPECT_GE(ContrasteDeTexto(imagen, area.area), 4.5) << area.nombre.toStdString();
}

TEST_F(DialogoTest, TheBrowseDialogShowsSizesAndTypesWholeInEveryLanguage)
{
    // A size as wide as sizes are written.
    QFile grande(Ruta("a rather long name for a tale.kolma"));
    // This is 1,048,552 bytes, 24 short of 1024 × 1024. In units of 1024 it is still written as
    // about 1023.98 of the smaller unit, with as many digits as that unit needs.
    ASSERT_TRUE(grande.resize(1023 * 1024 + 1000));
    grande.close();
    platform::Localization& localizacion = platform::Localization::instance();
    for (const QString& idioma : localizacion.languages()) {
        SCOPED_TRACE(idioma.toStdString());
        // Set before the dialog is opened, so that heads, types and sizes are laid out for this
        // language.
        ASSERT_TRUE(localizacion.set_language(idioma));
        QFileDialog* dialogo = AbreCarpeta("menuCargar", Ruta(""));
        ASSERT_NE(dialogo, nullptr);
        QTreeView& vista = Vista(*dialogo);
        const QHeaderView& cabecera = *vista.header();
        for (const int columna : {tamanno, tipo}) {
            EXPECT_FALSE(cabecera.isSectionHidden(columna));
            // What the column needs to show its head and every entry without an ellipsis.
            const int necesario = std::max(static_cast<QAbstractItemView&>(vista).sizeHintForColumn(columna),
                                           cabecera.sectionSizeHint(columna));
            EXPECT_GE(cabecera.sectionSize(columna), necesario)
                << Fila(vista, 1).value(columna).toStdString();
        }
        // The name takes the rest of the width, and the whole table fits in the view.
        EXPECT_LE(cabecera.length(), vista.viewport()->width());
        // The dialog and then the panel are closed, so that the next language opens both anew from
        // the menu.
        platform::FileBrowser::hide();
        Pulsa(QStringLiteral("cerrarArchivo"));
    }
}

TEST_F(DialogoTest, TheBrowseDialogSpeaksTheInterfaceLanguage)
{
    platform::Localization& localizacion = platform::Localization::instance();
    const QStringList idiomas = localizacion.languages();
    // The number is fixed here, so adding or losing a language fails this test until it is brought
    // up to date.
    ASSERT_EQ(idiomas.size(), 10);
    for (const QString& idioma : idiomas) {
        SCOPED_TRACE(idioma.toStdString());
        ASSERT_TRUE(localizacion.set_language(idioma));
        QFileDialog* dialogo = AbreCarpeta("menuGuardar", Ruta("tale"));
        ASSERT_NE(dialogo, nullptr);
        const auto texto = [&](const char* clave) { return localizacion.text(QString::fromLatin1(clave)); };
        const auto etiqueta = [&](const char* nombre) {
            return dialogo->findChild<QLabel*>(QString::fromLatin1(nombre))->text();
        };
        EXPECT_EQ(etiqueta("lookInLabel"), texto("BrowserLookIn"));
        EXPECT_EQ(etiqueta("fileNameLabel"), texto("BrowserFileName"));
        EXPECT_EQ(etiqueta("fileTypeLabel"), texto("BrowserFileType"));
        QTreeView& vista = Vista(*dialogo);
        QStringList cabeceras;
        // Heads are asked for in column order, so the comparison checks their places as well as
        // their words.
        for (int columna = 0; columna < 4; ++columna)
            cabeceras << vista.model()->headerData(columna, Qt::Horizontal).toString();
        EXPECT_EQ(cabeceras, (QStringList{texto("BrowserName"), texto("BrowserSize"), texto("BrowserType"),
                                          texto("BrowserDateModified")}));
        EXPECT_EQ(Fila(vista, 0).value(tipo), texto("BrowserFolder"));
        // The type text has a place for the extension, which is shown in capitals: KOLMA for the
        // .kolma file.
        EXPECT_EQ(Fila(vista, 1).value(tipo), texto("BrowserFileOfType").arg(QStringLiteral("KOLMA")));
        // Buttons that show an icon and no words, so their language can be seen in the tooltip
        // alone.
        const std::pair<const char*, const char*> consejos[] = {{"backButton", "BrowserBack"},
                                                                {"forwardButton", "BrowserForward"},
                                                                {"toParentButton", "BrowserParentFolder"},
                                                                {"newFolderButton", "BrowserNewFolder"},
                                                                {"listModeButton", "BrowserListView"},
                                                                {"detailModeButton", "BrowserDetailView"}};
        for (const auto& [boton, clave] : consejos)
            EXPECT_EQ(dialogo->findChild<QWidget*>(QString::fromLatin1(boton))->toolTip(), texto(clave))
                << boton;
        QStringList botones;
        for (const QPushButton* boton : dialogo->findChildren<QPushButton*>())
            botones << boton->text();
        // Both lists are sorted, since the order of the buttons in the dialog is not what is
        // tested and the order of the words changes with the language.
        botones.sort();
        QStringList esperados{texto("SAVE"), texto("Cancel")};
        esperados.sort();
        EXPECT_EQ(botones, esperados);
        EXPECT_EQ(dialogo->nameFilters(), QStringList{texto("NovelsFilter") + QStringLiteral(" (*.kolma)")});
        platform::FileBrowser::hide();
        Pulsa(QStringLiteral("cerrarArchivo"));
        // Ends the round on the start screen, from which Abre enters the editor again in the next
        // language.
        Control().Inicia();
        Paso();
    }
}

// Where the dialog opens, from what the path field holds and what came before.
struct CasoCarpeta {
    const char* nombre;
    // Run before the dialog opens, in the test's folder; gives what is typed in the field.
    std::function<QString(DialogoTest&, const QTemporaryDir&)> prepara;
    // Relative to the test's folder; none for home.
    std::optional<const char*> carpeta;
};

// GoogleTest finds this overload by the type of the argument and uses it to name the case in its
// messages; otherwise it would print the bytes of the struct.
void PrintTo(const CasoCarpeta& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

// The prepara lambdas are not members of the fixture, so the helpers they use are made public
// here.
class CarpetaInicialTest : public DialogoTest, public testing::WithParamInterface<CasoCarpeta> {
public:
    using ArchivoTest::Acepta;
    using ArchivoTest::Edita;
    using Pantalla::Pulsa;
};

TEST_P(CarpetaInicialTest, TheBrowseDialogOpensInTheTypedFolderElseTheLastNovelsElseHome)
{
    // Has to run before the dialog opens: it may save a novel first, whose folder then counts as
    // the last one used. After that the editor is already open and Abre does not enter it again.
    const QString escrita = GetParam().prepara(*this, carpeta);
    QFileDialog* dialogo = Abre("menuCargar", escrita);
    ASSERT_NE(dialogo, nullptr);
    // No folder in the case means the home folder, which is the temporary one that SetUp put in
    // HOME.
    const QString esperada = GetParam().carpeta
                                 ? QDir(Ruta(QString::fromLatin1(*GetParam().carpeta))).absolutePath()
                                 : casa.path();
    EXPECT_EQ(dialogo->directory().absolutePath(), QDir(esperada).absolutePath());
}

// Two cases type the same path in a missing folder. With a novel saved in chapters before it, the
// dialog falls back to chapters; with none saved, to home. An address names no folder on this
// machine and leads home as well.
INSTANTIATE_TEST_SUITE_P(
    Campos, CarpetaInicialTest,
    testing::Values(CasoCarpeta{"a_typed_folder",
                                [](DialogoTest&, const QTemporaryDir& t) { return t.filePath("chapters"); },
                                "chapters"},
                    CasoCarpeta{"the_folder_of_a_typed_file",
                                [](DialogoTest&, const QTemporaryDir& t) {
                                    return t.filePath("chapters/new tale.kolma");
                                },
                                "chapters"},
                    CasoCarpeta{"the_last_novels_folder_when_the_typed_one_is_missing",
                                [](DialogoTest& prueba, const QTemporaryDir& t) {
                                    // The cast holds because these lambdas are called from
                                    // CarpetaInicialTest alone, and it is what gives access to the
                                    // helpers that class makes public.
                                    auto& caso = static_cast<CarpetaInicialTest&>(prueba);
                                    caso.Edita();
                                    caso.Pulsa(QStringLiteral("menuGuardar"));
                                    caso.Acepta(t.filePath("chapters/tale"));
                                    return t.filePath("no such folder/tale.kolma");
                                },
                                "chapters"},
                    CasoCarpeta{"home_for_an_empty_field",
                                [](DialogoTest&, const QTemporaryDir&) { return QString(); }, std::nullopt},
                    CasoCarpeta{"home_for_an_address",
                                [](DialogoTest&, const QTemporaryDir&) {
                                    return QStringLiteral("http://127.0.0.1:9/tale.kolma");
                                },
                                std::nullopt},
                    CasoCarpeta{"home_for_a_missing_folder",
                                [](DialogoTest&, const QTemporaryDir& t) {
                                    return t.filePath("no such folder/tale.kolma");
                                },
                                std::nullopt}),
    [](const testing::TestParamInfo<CasoCarpeta>& caso) { return std::string(caso.param.nombre); });

TEST_F(ArchivoTest, EnterInThePathFieldAccepts)
{
    Edita();
    EscribeNovela();
    Pulsa(QStringLiteral("menuGuardar"));
    // Types without pressing accept, so that the Return key below is the one thing that can start
    // the save.
    Escribe(Ruta("tale"));
    QTest::keyClick(Objeto(QStringLiteral("rutaArchivo")), Qt::Key_Return);
    EXPECT_TRUE(QFile::exists(Ruta("tale.kolma")));
    EXPECT_FALSE(Panel().widget().isVisible());
}

// The editor's file keys, pressed in its window as an author would, and the unsaved-changes
// question's Save.
class AtajosArchivoTest : public ArchivoTest {
protected:
    // Sent to the main window and not to a field, as a shortcut that must work wherever the focus
    // is. Control is the default modifier; a caller that needs Shift too passes both.
    void Tecla(Qt::Key tecla, Qt::KeyboardModifiers teclas = Qt::ControlModifier)
    {
        QTest::keyClick(pantalla.get(), tecla, teclas);
        Paso();
    }
    bool Pregunta() const { return Control().descarte->isVisible(); }
    bool PanelPara(Archivo::Accion accion) const
    {
        // Both conditions are needed: a visible panel could be open for another action, and the
        // action by itself does not say that the panel is open.
        return Panel().widget().isVisible() && Panel().AccionActual() == accion;
    }
    // May be null when the question has no such line, so callers check it before reading.
    QLabel* AvisoPregunta() const { return Objeto<QLabel>(QStringLiteral("descarteAviso")); }
};

// One novel goes through all the file keys in turn, and each step relies on the file the one
// before it left.
TEST_F(AtajosArchivoTest, SaveWritesTheNovelsFileSaveAsAsksAndLoadAndNewAskAboutUnsavedChangesFirst)
{
    Edita();
    Pulsa(QStringLiteral("cerrarInformacion"));
    Escena* escena = CreaConTitulo(QStringLiteral("Shore"));
    // The first save asks where.
    Tecla(Qt::Key_S);
    ASSERT_TRUE(PanelPara(Archivo::guardandoNovela));
    Acepta(Ruta("tale"));
    ASSERT_TRUE(QFile::exists(Ruta("tale.kolma")));
    EXPECT_FALSE(Editor().TieneCambiosSinGuardar());

    // Later ones write there at once, keeping a backup.
    Teclea(*escena, QStringLiteral(" at dawn"));
    // Read before the key is pressed, because the same bytes have to be found in the backup
    // afterwards.
    const QByteArray primera = BytesDe(Ruta("tale.kolma"));
    Tecla(Qt::Key_S);
    EXPECT_FALSE(Panel().widget().isVisible());
    EXPECT_NE(BytesDe(Ruta("tale.kolma")), primera);
    EXPECT_EQ(BytesDe(Ruta("tale.old.kolma")), primera);
    EXPECT_FALSE(Editor().TieneCambiosSinGuardar());

    // Save as offers the novel's file and writes where the author says.
    Tecla(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(PanelPara(Archivo::guardandoNovela));
    EXPECT_EQ(Campo(), Ruta("tale.kolma"));
    Acepta(Ruta("copy"));
    EXPECT_TRUE(QFile::exists(Ruta("copy.kolma")));
    EXPECT_EQ(Editor().RutaNovela(), Ruta("copy.kolma"));

    // New asks first; the question's Save saves, then the new novel starts.
    Teclea(*escena, QStringLiteral(" again"));
    Tecla(Qt::Key_N);
    ASSERT_TRUE(Pregunta());
    // The novel already lives in copy.kolma, so the question saves there without asking where, and
    // then the new novel leaves the editor empty.
    Pulsa(QStringLiteral("guardarCambios"));
    Paso();
    EXPECT_FALSE(Pregunta());
    EXPECT_EQ(Editor().CuentaEscenas(), 0);

    // With nothing unsaved, Load opens the file panel at once.
    Tecla(Qt::Key_O);
    ASSERT_TRUE(PanelPara(Archivo::cargandoNovela));
    Acepta(Ruta("copy.kolma"));
    ASSERT_TRUE(step_until([this] { return Editor().CuentaEscenas() == 1; }));
    // The title has the last words typed, so the question's Save wrote them to the file before the
    // editor was emptied.
    EXPECT_EQ(Editor().EscenaEn(1)->Valores().titulo, QStringLiteral("Shore at dawn again"));
}

// The request passes through three stages: the question, the panel to save and then the panel to
// load. The load asked for at first must not be lost while the save finds its place.
TEST_F(AtajosArchivoTest, TheQuestionsSaveAsksWhereForANewNovelThenGoesOnWithTheLoad)
{
    Edita();
    Pulsa(QStringLiteral("cerrarInformacion"));
    CreaConTitulo(QStringLiteral("Shore"));
    Tecla(Qt::Key_O);
    ASSERT_TRUE(Pregunta());
    Pulsa(QStringLiteral("guardarCambios"));
    ASSERT_TRUE(PanelPara(Archivo::guardandoNovela));
    EXPECT_FALSE(Pregunta()) << "the question makes way for the file panel";
    Acepta(Ruta("fresh"));
    EXPECT_TRUE(QFile::exists(Ruta("fresh.kolma")));
    EXPECT_FALSE(Editor().TieneCambiosSinGuardar());
    // The load panel opens after the save, so a step is given before it is looked for.
    Paso();
    EXPECT_TRUE(PanelPara(Archivo::cargandoNovela)) << "the load asked for goes on";
}

// A save that cannot be written, for real on a full disk in a child process: Ctrl+S opens the
// file panel with its line and the question's Save stays with its own; nothing counts as saved.
TEST_F(AtajosArchivoTest, AFailedSaveByKeyOrFromTheQuestionSaysSoAndSavesNothing)
{
    Edita();
    Pulsa(QStringLiteral("cerrarInformacion"));
    Escena* escena = CreaConTitulo(QStringLiteral("Shore"));
    Tecla(Qt::Key_S);
    Acepta(Ruta("tale"));
    // The file is known now, so this writes at once and makes the backup, which is then part of
    // the comparison.
    Tecla(Qt::Key_S);
    Teclea(*escena, QStringLiteral(" at dawn"));
    EsperaCopia();
    ASSERT_TRUE(QFile::exists(Ruta("tale.old.kolma")));
    const QMap<QString, QByteArray> antes = Archivos();
    // Exit codes of the child, one for each check, so that the number in the failure message says
    // what went wrong. Success has to be 0.
    enum { comoSeEspera = 0, sinAviso, dadaPorGuardada, preguntaCerrada, sinAvisoEnPregunta, novelaIda };
    // The limit of 64 bytes for a file holds in the child alone; the saves above were made without
    // it.
    const int salida = CorreEnHijo({.bytesPorArchivo = 64}, [this] {
        Tecla(Qt::Key_S);
        if (!PanelPara(Archivo::guardandoNovela) || !AvisoDice("NovelNotSaved"))
            return int(sinAviso);
        if (!Editor().TieneCambiosSinGuardar())
            return int(dadaPorGuardada);
        Pulsa(QStringLiteral("cerrarArchivo"));
        // Asks for a new novel while the changes are unsaved, which brings up the question. Its
        // Save then fails in the same way as the key did.
        Tecla(Qt::Key_N);
        Pulsa(QStringLiteral("guardarCambios"));
        Paso();
        if (!Pregunta())
            return int(preguntaCerrada);
        if (!AvisoPregunta() || !AvisoPregunta()->isVisible() ||
            AvisoPregunta()->text() != Localizado("NovelNotSaved"))
            return int(sinAvisoEnPregunta);
        // A failed save must not let the new novel begin: the scene is still there and still
        // counts as unsaved.
        if (Editor().CuentaEscenas() != 1 || !Editor().TieneCambiosSinGuardar())
            return int(novelaIda);
        return int(comoSeEspera);
    });
    EXPECT_EQ(salida, comoSeEspera);
    EXPECT_EQ(Archivos(), antes);
}

} // namespace
