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
#include "platform/files/directories.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_service.h"
#include "player/novela.h"
#include "tests/app/pantalla.h"
#include "tests/support/archivos_prueba.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"
#include "tests/support/proceso_hijo.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

namespace {

class ArchivoTest : public Pantalla {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        Pantalla::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        Carga();
    }

    Archivo& Panel() const { return *Control().archivo; }
    EditorNovela& Editor() const { return *Control().editor; }
    QString Ruta(const QString& nombre) const { return carpeta.filePath(nombre); }
    QString Llave() const { return Control().Ajustes().Llave(QString()); }

    // Opens the editor from the start screen and the novel menu in it.
    void Edita()
    {
        Pulsa(QStringLiteral("botonEditar"));
        Paso();
        Pulsa(QStringLiteral("menuNovelaBoton"));
        Paso();
    }

    // A novel of two scenes, the second the start scene, the first leading to it.
    void EscribeNovela()
    {
        Escena* a = Editor().CreaEscena();
        Escena* b = Editor().CreaEscena();
        a->PoneTitulo(QStringLiteral("Shore"));
        b->PoneTitulo(QStringLiteral("Lighthouse"));
        a->Conecta(0, b);
        Editor().PoneEscenaInicio(b);
    }

    // Replaces the path field's text by typing, then presses accept.
    void Escribe(const QString& texto)
    {
        auto* campo = Objeto<QLineEdit>(QStringLiteral("rutaArchivo"));
        ASSERT_NE(campo, nullptr);
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, texto);
    }
    void Acepta(const QString& texto)
    {
        Escribe(texto);
        Pulsa(QStringLiteral("aceptarArchivo"));
    }

    QString Campo() const { return Objeto<QLineEdit>(QStringLiteral("rutaArchivo"))->text(); }
    QString TextoDe(const char* nombre) const
    {
        return Objeto<QAbstractButton>(QString::fromLatin1(nombre))->text();
    }
    QString Etiqueta(const char* nombre) const { return Objeto<QLabel>(QString::fromLatin1(nombre))->text(); }
    // Whether the panel's line shows the text of this key.
    bool AvisoDice(const char* clave) const
    {
        const auto* aviso = Objeto<QLabel>(QStringLiteral("avisoArchivo"));
        return aviso && aviso->isVisible() && aviso->text() == Localizado(clave);
    }
    bool AvisoVisible() const { return Objeto<QLabel>(QStringLiteral("avisoArchivo"))->isVisible(); }
    // Lets the recovery copy of the latest change be written, and waits for it.
    void EsperaCopia()
    {
        Paso(Recuperacion::retraso + 0.5);
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            Control().recuperacion.Espera();
            Paso();
        }
        Control().recuperacion.Espera();
    }
    // Types more into the title of a scene, made current for it, as the author would.
    void Teclea(Escena& escena, const QString& texto)
    {
        Editor().AccionaEscena(&escena);
        Paso();
        QTest::keyClicks(escena.CampoEditado(CambioEdicion::Campo::titulo)->editor(), texto);
    }
    // Every file of the folder and the recovery copy, with its bytes.
    QMap<QString, QByteArray> Archivos() const
    {
        QMap<QString, QByteArray> archivos;
        for (const QString& nombre : QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden))
            archivos.insert(nombre, BytesDe(Ruta(nombre)));
        archivos.insert(QStringLiteral("recovery copy"), BytesDe(NovelasVisuales::_->recuperacion.Ruta()));
        return archivos;
    }
    // Opens the publication form from the novel menu and accepts it.
    void AbrePaquete()
    {
        Pulsa(QStringLiteral("menuPublicar"));
        Pulsa(QStringLiteral("publicacionEmpaquetar"));
    }
    static QString Localizado(const char* clave)
    {
        return platform::Localization::instance().text(QString::fromLatin1(clave));
    }

    QTemporaryDir carpeta;
};

// What each opening operation shows: title, description, accept text, and where the gallery is.
class AperturaTest;

struct CasoApertura {
    const char* nombre;
    std::function<void(AperturaTest&)> abre;
    const char* titulo;
    const char* descripcion;
    const char* aceptar;
    bool galeriaEnTelefono;
};

class AperturaTest : public ArchivoTest, public testing::WithParamInterface<CasoApertura> {
public:
    using Pantalla::Pulsa;
    void AbreDesdeMenu(const char* boton)
    {
        Edita();
        Pulsa(QString::fromLatin1(boton));
    }
    void AbreEscena()
    {
        Edita();
        Escena* escena = Editor().CreaEscena();
        Editor().AccionaEscena(escena);
        Paso();
    }
};

TEST_P(AperturaTest, ShowsTheTextsOfItsActionAndTheGalleryOnlyForMediaOnPhones)
{
    for (const platform::RunningPlatform plataforma :
         {platform::RunningPlatform::other, platform::RunningPlatform::android}) {
        SCOPED_TRACE(int(plataforma));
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
        Control().Inicia();
        Paso();
    }
}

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
                                     t.AbreDesdeMenu("menuPublicar");
                                     t.Pulsa(QStringLiteral("publicacionEmpaquetar"));
                                 },
                                 "PublishNovel", "EnterPathBackup", "PUBLISH", false},
                    CasoApertura{"upload",
                                 [](AperturaTest&) { NovelasVisuales::_->PublicadorNovela().SubeNovela(); },
                                 "UploadNovel", "EnterPath", "UPLOAD", false},
                    CasoApertura{"picture",
                                 [](AperturaTest& t) {
                                     t.AbreEscena();
                                     NovelasVisuales::_->EdicionDeActividad().CargaFondo();
                                 },
                                 "LoadImage", "EnterPathOnline", "LOAD", true},
                    CasoApertura{"sound",
                                 [](AperturaTest& t) {
                                     t.AbreEscena();
                                     NovelasVisuales::_->EdicionDeActividad().CargaSonido();
                                 },
                                 "LoadAudio", "EnterPathOnline", "LOAD", true}),
    [](const testing::TestParamInfo<CasoApertura>& caso) { return std::string(caso.param.nombre); });

TEST_F(ArchivoTest, AMediaPathIsKeptAsItIsInTheHolderOfItsOpener)
{
    LoopbackServer servidor;
    servidor.route_ok("/sea.png", LoopbackServer::png(16, 16), "image/png");
    const QString direccion = servidor.url(QStringLiteral("/sea.png")).toString();
    Edita();
    Escena* escena = Editor().CreaEscena();
    Editor().AccionaEscena(escena);
    Control().EdicionDeActividad().CargaFondo();
    Acepta(direccion);
    // An address is used as it is, and its picture becomes the scene's thumbnail.
    EXPECT_EQ(escena->Valores().rutaImagen, direccion);
    ASSERT_TRUE(step_until([&] { return servidor.count("/sea.png") == 1; }));
    ASSERT_TRUE(step_until([&] { return escena->MiniaturaEditada()->display_image() != nullptr; }));
    Control().EdicionDeActividad().CargaSonido();
    Acepta(Ruta("waves.ogg"));
    // The sound waits in the holder of the activity panel, not yet in the scene.
    EXPECT_FALSE(escena->Valores().rutaSonido.has_value());
    Control().EdicionDeActividad().CargaSonido();
    EXPECT_EQ(Campo(), Ruta("waves.ogg"));
}

// A path typed relative to the folder the field offers is that folder's file: the novel's own
// folder once it is saved, the data folder before. Saved, it is kept relative to the novel file.
TEST_F(ArchivoTest, ARelativeMediaPathNamesAFileOfTheOfferedFolderAndIsSaved)
{
    Edita();
    Escena* escena = Editor().CreaEscena();
    Editor().AccionaEscena(escena);
    Control().EdicionDeActividad().CargaFondo();
    Acepta(QStringLiteral("sea.png"));
    EXPECT_EQ(escena->Valores().rutaImagen, platform::Directories::data() + QStringLiteral("/sea.png"));

    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("tale"));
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
        Editor().AccionaEscena(escena);
        Control().EdicionDeActividad().CargaFondo();
        Acepta(QString::fromUtf8(caso.escrita));
        EXPECT_EQ(escena->Valores().rutaImagen, caso.guardada);
        Control().EdicionDeActividad().CargaSonido();
        Acepta(QString::fromUtf8(caso.escrita).replace(QStringLiteral(".png"), QStringLiteral(".ogg")));
        Control().EdicionDeActividad().CargaSonido();
        EXPECT_EQ(Campo(), QString(caso.guardada).replace(QStringLiteral(".png"), QStringLiteral(".ogg")));
        QTest::keyClick(Objeto(QStringLiteral("rutaArchivo")), Qt::Key_Escape);

        Pulsa(QStringLiteral("menuGuardar"));
        Pulsa(QStringLiteral("aceptarArchivo"));
        Editor().Limpia();
        Pulsa(QStringLiteral("menuCargar"));
        Acepta(Ruta("tale.kolma"));
        ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 1; }));
        escena = Editor().EscenaEn(1);
        EXPECT_EQ(escena->Valores().rutaImagen,
                  QUrl::fromLocalFile(caso.guardada).toString(QUrl::PrettyDecoded));
    }
}

TEST_F(ArchivoTest, EscClosesTheBrowseDialogFirstAndThenThePanel)
{
    Edita();
    Pulsa(QStringLiteral("menuGuardar"));
    Pulsa(QStringLiteral("elegirArchivo"));
    ASSERT_TRUE(platform::FileBrowser::is_open());
    QTest::keyClick(pantalla.get(), Qt::Key_Escape);
    EXPECT_FALSE(platform::FileBrowser::is_open());
    EXPECT_TRUE(Panel().widget().isVisible());
    QTest::keyClick(Objeto(QStringLiteral("rutaArchivo")), Qt::Key_Escape);
    EXPECT_FALSE(Panel().widget().isVisible());
}

TEST_F(ArchivoTest, APictureDescriptionNamesTheLargestSize)
{
    Edita();
    Editor().AccionaEscena(Editor().CreaEscena());
    Control().EdicionDeActividad().CargaFondo();
    EXPECT_EQ(Etiqueta("descripcionArchivo"), Localizado("EnterPathOnline") + u' ' +
                                                  Localizado("MaximumSize") + QStringLiteral(": 2048 ") +
                                                  Localizado("pixels") + u'.');
}

TEST_F(ArchivoTest, SavingNormalisesThePathKeepsABackupAndOffersThePathNextTime)
{
    Edita();
    EscribeNovela();
    Pulsa(QStringLiteral("menuGuardar"));
    // A new novel is offered a name of its own in the documents folder.
    EXPECT_EQ(Campo(), QDir(platform::Directories::documents()).filePath(QStringLiteral("untitled.kolma")));
    Acepta(QStringLiteral("  ") + Ruta("tale") + QStringLiteral("  "));
    EXPECT_FALSE(Panel().widget().isVisible());
    const QByteArray primera = BytesDe(Ruta("tale.kolma"));
    ASSERT_FALSE(primera.isEmpty());
    EXPECT_FALSE(QFile::exists(Ruta("tale.old.kolma")));

    Editor().CreaEscena();
    Pulsa(QStringLiteral("menuGuardar"));
    EXPECT_EQ(Campo(), Ruta("tale.kolma"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_EQ(BytesDe(Ruta("tale.old.kolma")), primera);
    EXPECT_NE(BytesDe(Ruta("tale.kolma")), primera);

    // An extension in other letters is the extension.
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("story.KOLMA"));
    EXPECT_TRUE(QFile::exists(Ruta("story.KOLMA")));
    Pulsa(QStringLiteral("menuGuardar"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_TRUE(QFile::exists(Ruta("story.old.kolma")));

    // A blank path does nothing and the panel stays.
    Pulsa(QStringLiteral("menuGuardar"));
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

    Control().ruta->texto = QStringLiteral("file://") + Ruta("tale.kolma");
    Pulsa(QStringLiteral("menuCargar"));
    // The address of a file is offered as its path.
    EXPECT_EQ(Campo(), Ruta("tale.kolma"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 2; }));
    EXPECT_EQ(Editor().EscenaEn(1)->Valores().titulo, QStringLiteral("Shore"));
    EXPECT_EQ(Editor().EscenaInicio(), Editor().EscenaEn(2));
    EXPECT_EQ(Editor().EscenaEn(1)->Siguiente(0), Editor().EscenaEn(2));

    Control().ruta->texto.reset();
    Pulsa(QStringLiteral("menuCargar"));
    EXPECT_EQ(Campo(), carpeta.path() + u'/');
}

TEST_F(ArchivoTest, AGraphBuiltByHandIsFoundAgainAfterSavingQuittingAndLoading)
{
    Edita();
    Pulsa(QStringLiteral("cerrarInformacion"));
    QWidget* lienzo = Editor().Lienzo()->viewport();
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
    EXPECT_EQ(a->Valores().titulo, QString());
    EXPECT_EQ(b->Valores().titulo, QStringLiteral("Lighthouse"));
    EXPECT_EQ(a->Siguiente(0), b);
    EXPECT_EQ(Editor().EscenaInicio(), b);
    EXPECT_NEAR(b->Posicion().x(), lugar.x(), 1e-3);
    EXPECT_NEAR(b->Posicion().y(), lugar.y(), 1e-3);
}

TEST_F(ArchivoTest, PublishingWritesThePackageThenShowsTheApplicationSectionAndUploadOffersIt)
{
    LoopbackServer servidor;
    servidor.route_ok("/sea.png", LoopbackServer::png(16, 16), "image/png");
    Edita();
    EscribeNovela();
    Editor().EscenaEn(1)->PoneImagen(servidor.url(QStringLiteral("/sea.png")).toString());
    Pulsa(QStringLiteral("menuPublicar"));
    Objeto<QLineEdit>(QStringLiteral("clave"))->setText(QStringLiteral("secret"));
    Pulsa(QStringLiteral("publicacionEmpaquetar"));
    Acepta(Ruta("book"));
    // The package waits for the picture on the web.
    Publicacion& publicacion = *Control().publicacion;
    ASSERT_TRUE(step_until([&] { return QFile::exists(Ruta("book.kolmax")); }));
    EXPECT_TRUE(publicacion.aplicacion->isVisible());
    EXPECT_TRUE(Control().PublicadorNovela().LlaveUsuario().isEmpty());
    const auto extraido = Documento::PaqueteNovela::Extrae(Ruta("book.kolmax"), Ruta("cache"));
    ASSERT_TRUE(extraido);
    EXPECT_EQ(BytesDe(extraido->carpeta + QStringLiteral("/0")), LoopbackServer::png(16, 16));
    const QString texto = QString::fromUtf8(BytesDe(extraido->rutaTexto));
    EXPECT_TRUE(texto.contains(QStringLiteral("\nPASSWORD PROTECTED\n")));
    EXPECT_FALSE(texto.contains(QStringLiteral("secret")));

    Control().PublicadorNovela().SubeNovela();
    EXPECT_EQ(Campo(), Ruta("book.kolmax"));
    Pulsa(QStringLiteral("cerrarArchivo"));

    // With the password left empty, the next save is not protected.
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("tale"));
    EXPECT_FALSE(QString::fromUtf8(BytesDe(Ruta("tale.kolma"))).contains(QStringLiteral("PASSWORD")));
}

TEST_F(ArchivoTest, APackageIsReadInThePlayerFromAFolderOfItsOwnAndRefusedInTheEditor)
{
    Edita();
    EscribeNovela();
    EscribeBytes(Ruta("sea.png"), LoopbackServer::png(4, 4));
    Editor().EscenaEn(2)->PoneImagen(Ruta("sea.png"));
    std::optional<platform::Expected<void>> escrito;
    Editor().GuardaPaquete(Ruta("book.kolmax"), QString(), Llave(), false,
                           [&](platform::Expected<void> hecho) { escrito = hecho; });
    ASSERT_TRUE(escrito && *escrito);

    platform::Log::clear();
    Control().ruta->texto = Ruta("book.kolmax");
    Pulsa(QStringLiteral("menuCargar"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    step_frames(5);
    EXPECT_EQ(ErroresDelRegistro(), QStringList{QStringLiteral("Failed load ") + Ruta("book.kolmax") +
                                                QStringLiteral(": a package is read, not edited")});

    Control().Inicia();
    Paso();
    Pulsa(QStringLiteral("botonReproducir"));
    EXPECT_EQ(Campo(), Ruta("book.kolmax"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_EQ(Control().estado, NovelasVisuales::reproduciendo);
    ASSERT_TRUE(step_until([&] { return Control().novela->Actual().has_value(); }));
    const Documento::ModeloNovela& modelo = Control().modelo;
    EXPECT_EQ(modelo.Cuenta(), 2);
    ASSERT_EQ(Control().novela->Actual(), modelo.Inicio());
    const QString carpetaPaquete = Control().Lectura().CarpetaPaquete();
    ASSERT_FALSE(carpetaPaquete.isEmpty());
    EXPECT_EQ(modelo.DatosDe(*modelo.Inicio())->rutaImagen,
              QStringLiteral("file://") + carpetaPaquete + QStringLiteral("/0"));
    EXPECT_TRUE(Control().novela->widget().isVisible());
    EXPECT_FALSE(Control().inicio->widget().isVisible());
    // The reading over, its folder goes.
    Control().Inicia();
    EXPECT_FALSE(QDir(carpetaPaquete).exists());
}

TEST_F(ArchivoTest, AFileThatCannotBeReadBringsBackTheStartScreenWithOneLineSayingWhy)
{
    Edita();
    EscribeNovela();
    ASSERT_TRUE(Editor().GuardaNovela(Ruta("tale.kolma"), QString(), Llave(), false));
    const QString bueno = QString::fromUtf8(BytesDe(Ruta("tale.kolma")));
    const struct {
        const char* nombre;
        const char* archivo;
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
        Control().Inicia();
        Paso();
        EXPECT_TRUE(aviso->isHidden()) << "the start screen comes back without the last line";
        platform::Log::clear();
        Pulsa(QStringLiteral("botonReproducir"));
        Acepta(ruta);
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
    ASSERT_TRUE(Editor().GuardaNovela(Ruta("tale.kolma"), QString(), Llave(), false));
    EXPECT_TRUE(informacion.isHidden()) << "opening the editor";
    Control().Inicia();
    Paso();
    EXPECT_TRUE(informacion.isHidden()) << "back on the start screen";

    // Opened by the reader, it closes as a reading begins.
    Pulsa(QStringLiteral("botonInformacion"));
    ASSERT_TRUE(informacion.isVisible());
    pantalla->resize(360, 640);
    Pulsa(QStringLiteral("botonReproducir"));
    Acepta(Ruta("tale.kolma"));
    ASSERT_TRUE(step_until([&] { return Control().novela->Actual().has_value(); }));
    EXPECT_TRUE(informacion.isHidden());
    for (int vez = 0; vez < 2; ++vez)
        QTest::keyClick(&Control().novela->widget(), Qt::Key_Escape);
    auto* continuar = Objeto(QStringLiteral("continuarNovela"));
    ASSERT_TRUE(continuar && continuar->isVisible());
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
    dialogo = platform::FileBrowser::dialog();
    ASSERT_NE(dialogo, nullptr);
    auto* nombre = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nombre, nullptr);
    QTest::keyClicks(nombre, Ruta("picked"));
    QTest::keyClick(nombre, Qt::Key_Return);
    Paso();
    EXPECT_FALSE(platform::FileBrowser::is_open());
    EXPECT_FALSE(Panel().widget().isVisible());
    EXPECT_TRUE(QFile::exists(Ruta("picked.kolma")));
}

TEST_F(ArchivoTest, OnAPhoneTheGalleryOffersPicturesOfTheirTypeAndItsPickIsAccepted)
{
    platform::ScreenService::set_platform(platform::RunningPlatform::android);
    ASSERT_TRUE(QDir().mkpath(platform::Directories::pictures()));
    EscribeBytes(Ruta("cove.png"), LoopbackServer::png(16, 16));
    Edita();
    Escena* escena = Editor().CreaEscena();
    Editor().AccionaEscena(escena);
    Control().EdicionDeActividad().CargaFondo();
    Pulsa(QStringLiteral("elegirGaleria"));
    QFileDialog* dialogo = platform::FileBrowser::dialog();
    ASSERT_NE(dialogo, nullptr);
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
    bool paquete;
    LimitesHijo limites;
    // The path typed into the panel; none to accept the one it offers, the earlier file.
    const char* destino;
};

class EscrituraFallidaTest : public ArchivoTest, public testing::WithParamInterface<CasoEscrituraFallida> {
protected:
    // Writes the earlier file twice, so that it has a backup, then changes the novel.
    void PreparaAnterior()
    {
        Edita();
        Pulsa(QStringLiteral("cerrarInformacion"));
        Escena* escena = CreaConTitulo(QStringLiteral("Shore"));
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
        EsperaCopia();
        ASSERT_TRUE(Editor().TieneCambiosSinGuardar());
        ASSERT_TRUE(QFile::exists(NovelasVisuales::_->recuperacion.Ruta()));
        ASSERT_TRUE(QFile::exists(Ruta(GetParam().paquete ? "book.old.kolmax" : "tale.old.kolma")));
    }

    // What the child checks, as its exit code: 0 when all holds.
    int EscribeYComprueba()
    {
        if (GetParam().paquete)
            AbrePaquete();
        else
            Pulsa(QStringLiteral("menuGuardar"));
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
    if (HasFatalFailure())
        return;
    const QMap<QString, QByteArray> antes = Archivos();
    EXPECT_EQ(CorreEnHijo(GetParam().limites, [this] { return EscribeYComprueba(); }), 0);
    EXPECT_EQ(Archivos(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Fallos, EscrituraFallidaTest,
    testing::Values(CasoEscrituraFallida{"novel_on_a_full_disk", false, {.bytesPorArchivo = 64}, nullptr},
                    CasoEscrituraFallida{"novel_into_a_missing_folder", false, {}, "missing/tale"},
                    CasoEscrituraFallida{"package_on_a_full_disk", true, {.bytesPorArchivo = 64}, nullptr},
                    CasoEscrituraFallida{"package_into_a_missing_folder", true, {}, "missing/book"}),
    [](const testing::TestParamInfo<CasoEscrituraFallida>& caso) { return std::string(caso.param.nombre); });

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
    ASSERT_TRUE(QFile::exists(NovelasVisuales::_->recuperacion.Ruta()));
    platform::Log::clear();
    Pulsa(QStringLiteral("menuGuardar"));
    Pulsa(QStringLiteral("aceptarArchivo"));
    EXPECT_FALSE(Panel().widget().isVisible());
    EXPECT_FALSE(Editor().TieneCambiosSinGuardar());
    EXPECT_FALSE(QFile::exists(NovelasVisuales::_->recuperacion.Ruta()));
    const QStringList errores = ErroresDelRegistro();
    ASSERT_EQ(errores.size(), 1) << errores.join(u'\n').toStdString();
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral("Saved without a backup ") + Ruta("tale.kolma")));
    const Documento::LecturaNovela lectura =
        Documento::TextoNovela::Lee(QString::fromUtf8(BytesDe(Ruta("tale.kolma"))), Llave());
    ASSERT_TRUE(lectura.tabla);
}

// A path the panel refuses before anything is written: one line, the panel open, and no file made.
struct CasoRutaRechazada {
    const char* nombre;
    const char* abre;
    // The path typed, under the test's folder; "<data>" stands for the data folder.
    const char* escrita;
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
    const QStringList datosAntes =
        QDir(platform::Directories::data()).entryList(QDir::AllEntries | QDir::Hidden);
    if (std::string(caso.abre) == "botonReproducir") {
        Control().Inicia();
        Paso();
    } else if (std::string(caso.abre) == "publicacionEmpaquetar") {
        Pulsa(QStringLiteral("menuPublicar"));
    }
    Pulsa(QString::fromLatin1(caso.abre));
    const QString escrita = QString::fromLatin1(caso.escrita);
    platform::Log::clear();
    Acepta(escrita.startsWith(QStringLiteral("<data>")) ? platform::Directories::data() + escrita.mid(6)
                                                        : Ruta(caso.escrita));
    EXPECT_TRUE(AvisoDice(caso.clave));
    EXPECT_TRUE(Panel().widget().isVisible());
    EXPECT_EQ(ErroresDelRegistro().size(), 1) << ErroresDelRegistro().join(u'\n').toStdString();
    step_frames(3);
    EXPECT_EQ(Archivos(), antes);
    EXPECT_EQ(QDir(platform::Directories::data()).entryList(QDir::AllEntries | QDir::Hidden), datosAntes);
    EXPECT_NE(Control().estado, NovelasVisuales::reproduciendo);
    // The next acceptance of a good path clears the line.
    Acepta(Ruta("fine"));
    EXPECT_FALSE(AvisoVisible());
}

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

TEST_F(ArchivoTest, TheSavePanelOffersTheNovelsOwnFileAndANewNovelANameOfItsOwn)
{
    const QString sinTitulo =
        QDir(platform::Directories::documents()).filePath(QStringLiteral("untitled.kolma"));
    Edita();
    EscribeNovela();
    ASSERT_TRUE(Editor().GuardaNovela(Ruta("tale.kolma"), QString(), Llave(), false));
    ASSERT_TRUE(Editor().GuardaNovela(Ruta("other.kolma"), QString(), Llave(), false));
    Pulsa(QStringLiteral("menuGuardar"));
    EXPECT_EQ(Campo(), sinTitulo);
    Pulsa(QStringLiteral("cerrarArchivo"));

    // A novel loaded from a file is saved back to it.
    Editor().Limpia();
    Control().ruta->texto = Ruta("tale.kolma");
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
    for (Quelt::Valor& escena : *escenas)
        escena.tabla()->Pon(Documento::TablaEscena::identidad, 7);
    const platform::Expected<QString> texto = escrito.Escribe(Llave());
    ASSERT_TRUE(texto);
    EscribeBytes(Ruta("twins.kolma"), texto->toUtf8());
    Editor().Limpia();

    Control().ruta->texto = Ruta("twins.kolma");
    Pulsa(QStringLiteral("menuCargar"));
    platform::Log::clear();
    Pulsa(QStringLiteral("aceptarArchivo"));
    ASSERT_TRUE(step_until([&] { return Editor().CuentaEscenas() == 3; }));
    // The first keeps its identity; the others take identities no scene holds.
    EXPECT_EQ(Editor().EscenaEn(1)->Identidad(), 7);
    const QSet<qint32> identidades{Editor().EscenaEn(1)->Identidad(), Editor().EscenaEn(2)->Identidad(),
                                   Editor().EscenaEn(3)->Identidad()};
    EXPECT_EQ(identidades.size(), 3);
    EXPECT_EQ(Editor().EscenaEn(1)->Valores().titulo, QStringLiteral("Shore"));
    EXPECT_EQ(Editor().EscenaEn(1)->Siguiente(0), Editor().EscenaEn(2));
    EXPECT_EQ(ErroresDelRegistro().size(), 1) << ErroresDelRegistro().join(u'\n').toStdString();
    EXPECT_TRUE(Panel().widget().isVisible());
    EXPECT_TRUE(AvisoDice("SceneIdentitiesRenewed"));
}

TEST_F(ArchivoTest, TheCompanionShowsOfASavedFileWhatTheEditorHeld)
{
    Edita();
    EscribeNovela();
    Editor().PoneCabecera(&Documento::CabeceraNovela::titulo, QStringLiteral("Sea"));
    Editor().EscenaEn(1)->PoneEtiqueta(0, QStringLiteral("Climb"));
    Pulsa(QStringLiteral("menuGuardar"));
    Acepta(Ruta("tale"));
    QProcess companero;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("KOLMA_LLAVE1"), Control().Ajustes().llave1);
    entorno.insert(QStringLiteral("KOLMA_LLAVE2"), Control().Ajustes().llave2);
    companero.setProcessEnvironment(entorno);
    companero.start(QStringLiteral(KOLMA_BINARY_DIR "/bin/kolma-cli"),
                    {QStringLiteral("show"), Ruta("tale.kolma")});
    ASSERT_TRUE(companero.waitForFinished(20000));
    ASSERT_EQ(companero.exitCode(), 0) << companero.readAllStandardError().toStdString();
    const QString json = QString::fromUtf8(companero.readAllStandardOutput());
    EXPECT_TRUE(json.contains(QStringLiteral("\"title\": \"Sea\""))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"start\": 1"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"title\": \"Shore\""))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("{\"to\": 1, \"label\": \"Climb\"}"))) << json.toStdString();
}

} // namespace
