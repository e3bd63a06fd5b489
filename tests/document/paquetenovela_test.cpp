/*
 * Checks the round trip of a novel through a zip package, using real files in a temporary folder.
 * Scene paths are first routed to short entry names, LeeRecursos then turns the routes into named
 * bytes, Escribe stores these beside the novel text, and Extrae unpacks them into a new folder
 * under a cache. Routes therefore have to be filled before resources are read. Other tests cover
 * refusals, which are judged by a file's bytes and by the use a scene makes of it. The last
 * fixture runs extraction on another thread and steps frames until the answer arrives.
 */
#include "document/paquetenovela.h"

#include "document/rutasnovela.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "platform/engine/log.h"
#include "tests/document/tablas_novela.h"
#include "tests/support/fetch_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using Documento::PaqueteNovela;

namespace {

// Texto writes with this key and the round-trip test reads with it, so both sides have to share
// the one value.
const QString llave = Documento::TextoNovela::Llave(
    QStringLiteral("Tq7·#LupRk;.mwd?"), QStringLiteral("secret"), QStringLiteral("·hiyGrtN=+[)kb.>"));

// GoogleTest builds a new fixture object for each test, so no test sees files left in the folder
// by another.
class PaqueteNovelaTest : public testing::Test {
public:
    // The log outlives a single test; without clearing it, lines from an earlier test would still
    // be there when a later one looks for its own.
    void SetUp() override { platform::Log::clear(); }

    QString Ruta(const QString& nombre) const { return carpeta.filePath(nombre); }

    // A failed ASSERT_TRUE leaves only this helper, and the calling test carries on. The file is
    // closed, and its bytes flushed, when archivo goes out of scope, so a caller can read it back
    // at once.
    void EscribeArchivo(const QString& nombre, const QByteArray& bytes) const
    {
        // QFile creates no parent folders, so a name such as "img/sea.png" needs its "img" made
        // first.
        QDir().mkpath(QFileInfo(Ruta(nombre)).path());
        QFile archivo(Ruta(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
    }

    QByteArray LeeArchivo(const QString& ruta) const
    {
        QFile archivo(ruta);
        // The marker keeps a file that cannot be opened distinct from an empty one, so a
        // comparison fails with a readable value.
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(missing)");
    }

    // Two scenes sharing one picture, each with a sound of its own, routed into a package the way
    // the editor takes its data: pictures before sounds, scenes in order.
    Quelt::Tabla DosEscenas(Quelt::DiccionarioOrdenado<QString>& rutas)
    {
        const QString paquete = Ruta("book.kolmax");
        // The picture goes in as a file URL and the sounds as plain paths, so both spellings pass
        // through routing and reading.
        const QString mar = QUrl::fromLocalFile(Ruta("img/sea.png")).toString();
        QList<Pruebas::EscenaDePrueba> escenas;
        // The picture is routed again on the second turn but adds no route: two scenes with four
        // paths leave three routes. The scene number is the list's size before the append, so 0
        // and then 1.
        for (const char* sonido : {"waves.ogg", "gulls.ogg"}) {
            escenas.append(Pruebas::Escena(escenas.size(),
                                           Documento::RutasNovela::Enruta(paquete, mar, &rutas),
                                           Documento::RutasNovela::Enruta(paquete, Ruta(sonido), &rutas)));
        }
        return Pruebas::TablaNovela(escenas, 0, true);
    }

    static QString Texto(const Quelt::Tabla& novela)
    {
        const Documento::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate(2024, 3, 7)};
        // The result is dereferenced unchecked, so the novel passed in has to be one that Escribe
        // accepts.
        return *Documento::TextoNovela::Escribe(novela, {}, firma, Documento::UsoNovela::paquete,
                                                Documento::Proteccion::libre, llave);
    }

    // Deletes the folder and its contents when the fixture is destroyed, so paths from Ruta must
    // not be used after the test.
    QTemporaryDir carpeta;
};

const QByteArray mar = LoopbackServer::png(3, 3);
// The two sounds get different lengths so that their bytes differ and a swapped pair would show.
// They are WAV data although the tests save them as .ogg.
const QByteArray olas = LoopbackServer::wav(10);
const QByteArray gaviotas = LoopbackServer::wav(20);

TEST_F(PaqueteNovelaTest, SharedPicturesBecomeOneEntryAndTheExtractedNovelFindsEachByName)
{
    EscribeArchivo("img/sea.png", mar);
    EscribeArchivo("waves.ogg", olas);
    EscribeArchivo("gulls.ogg", gaviotas);
    Quelt::DiccionarioOrdenado<QString> rutas;
    const Quelt::Tabla novela = DosEscenas(rutas);
    const QString texto = Texto(novela);
    ASSERT_EQ(rutas.size(), 3);
    const auto recursos = PaqueteNovela::LeeRecursos(novela, rutas);
    ASSERT_TRUE(recursos) << recursos.error().toStdString();
    // The second argument is the backup path; it is empty here because no earlier package exists.
    ASSERT_TRUE(PaqueteNovela::Escribe(Ruta("book.kolmax"), {}, texto, *recursos));

    const auto extraido = PaqueteNovela::Extrae(Ruta("book.kolmax"), Ruta("cache"));
    ASSERT_TRUE(extraido) << extraido.error().toStdString();
    QStringList nombres;
    for (const platform::ZipEntryInfo& entrada : extraido->entradas)
        nombres.append(entrada.name);
    // "_" is the entry holding the novel text and comes first; the rest are the route names in
    // order.
    EXPECT_EQ(nombres, QStringList({"_", "0", "1", "2"}));
    EXPECT_EQ(LeeArchivo(extraido->rutaTexto), texto.toUtf8());

    const Documento::LecturaNovela lectura =
        Documento::TextoNovela::Lee(QString::fromUtf8(LeeArchivo(extraido->rutaTexto)), llave);
    ASSERT_TRUE(lectura.tabla);
    EXPECT_EQ(lectura.uso, Documento::UsoNovela::paquete);
    const Quelt::Lista& escenas = *(*lectura.tabla)[Documento::TablaNovela::escenas].lista();
    // Picture then sound for scene 0, then the same for scene 1. The picture is expected twice
    // though the package holds it once.
    const QList<QByteArray> esperados = {mar, olas, mar, gaviotas};
    QList<QByteArray> hallados;
    for (const Quelt::Valor& escena : escenas) {
        for (const QString& clave :
             {Documento::TablaEscena::rutaImagen, Documento::TablaEscena::rutaSonido}) {
            // The scene now holds an entry name, which is resolved against the place of the
            // extracted text. If that fails, the empty path cannot be opened and "(missing)" lands
            // in the list, so the comparison fails.
            const std::optional<QString> ruta =
                Documento::RutasNovela::Resuelve(extraido->rutaTexto, (*escena.tabla())[clave].textoO());
            hallados.append(LeeArchivo(QUrl(ruta.value_or(QString())).toLocalFile()));
        }
    }
    EXPECT_EQ(hallados, esperados);
}

TEST_F(PaqueteNovelaTest, AnUnreadableResourceWritesNoPackageAndLeavesTheEarlierOneWhole)
{
    EscribeArchivo("img/sea.png", mar);
    EscribeArchivo("waves.ogg", olas);
    EscribeArchivo("book.kolmax", "earlier package");
    Quelt::DiccionarioOrdenado<QString> rutas;
    // "gulls.ogg" is routed but was never written, so reading stops with an error that names it.
    const auto recursos = PaqueteNovela::LeeRecursos(DosEscenas(rutas), rutas);
    ASSERT_FALSE(recursos);
    EXPECT_TRUE(recursos.error().contains(QStringLiteral("gulls.ogg"))) << recursos.error().toStdString();
    EXPECT_EQ(LeeArchivo(Ruta("book.kolmax")), QByteArray("earlier package"));
}

TEST_F(PaqueteNovelaTest, AWebAddressTakesTheBytesFetchedForItAndIsNotReadOtherwise)
{
    EscribeArchivo("waves.ogg", olas);
    const QString direccion = QStringLiteral("https://example.org/sea.png");
    Quelt::DiccionarioOrdenado<QString> rutas;
    rutas.insert(direccion, QStringLiteral("0"));
    rutas.insert(Ruta("waves.ogg"), QStringLiteral("1"));
    const Quelt::Tabla novela =
        Pruebas::TablaNovela({Pruebas::Escena(0, QStringLiteral("0"), QStringLiteral("1"))}, 0, true);
    // With no fetched bytes passed, the address is refused with an error instead of being
    // downloaded here.
    const auto sinTraer = PaqueteNovela::LeeRecursos(novela, rutas);
    ASSERT_FALSE(sinTraer);
    EXPECT_TRUE(
        sinTraer.error().contains(direccion + QStringLiteral(": a web address is fetched before packing")));
    // The map is keyed by the address exactly as it stands in the routes; the local sound still
    // comes from disk.
    const auto recursos =
        PaqueteNovela::LeeRecursos(novela, rutas, QHash<QString, QByteArray>{{direccion, mar}});
    ASSERT_TRUE(recursos) << recursos.error().toStdString();
    ASSERT_EQ(recursos->size(), 2);
    EXPECT_EQ((*recursos)[0].name, QStringLiteral("0"));
    EXPECT_EQ((*recursos)[0].bytes, mar);
    EXPECT_EQ((*recursos)[1].bytes, olas);
}

// One scene titled "Harbour" whose picture or sound is the file or address under test.
struct CasoAjeno {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* nombre;
    // Where the scene's path leads: a file written into the folder, a link, or an address.
    std::function<QString(PaqueteNovelaTest&)> prepara;
    // Picks the slot of the scene that receives the path, and with it the kind of content the file
    // must have.
    bool esImagen;
    QHash<QString, QByteArray> traidos;
    // The refusal names the scene and this path; empty when the file is taken.
    const char* rechazo;
};

class PaqueteAjenoTest : public PaqueteNovelaTest, public testing::WithParamInterface<CasoAjeno> {};

TEST_P(PaqueteAjenoTest, APathIsTakenOnlyForThePictureOrSoundItsScenesUseItFor)
{
    const CasoAjeno& caso = GetParam();
    // Runs inside the test because the temporary folder does not exist yet when the cases are
    // listed.
    const QString ruta = caso.prepara(*this);
    Quelt::DiccionarioOrdenado<QString> rutas;
    // An acceptable picture fills scene 0, so the path under test belongs to scene 1 and a refusal
    // has to name the right scene.
    rutas.insert(QStringLiteral("https://example.org/opening.png"), QStringLiteral("0"));
    rutas.insert(ruta, QStringLiteral("1"));
    Pruebas::EscenaDePrueba primera = Pruebas::Escena(0, QStringLiteral("0"));
    Pruebas::EscenaDePrueba puerto = caso.esImagen ? Pruebas::Escena(1, QStringLiteral("1"))
                                                   : Pruebas::Escena(1, std::nullopt, QStringLiteral("1"));
    // The title holds a line break, while the expected message shows "Harbour at dusk": the break
    // becomes a space and the error stays on one line.
    Quelt::Tabla novela = Pruebas::TablaNovela({primera, puerto}, 0, true);
    (*novela[Documento::TablaNovela::escenas].lista())[1].tabla()->Pon(Documento::TablaEscena::titulo,
                                                                       QStringLiteral("Harbour\nat dusk"));
    // Copied because the parameter is const and the opening picture's bytes have to be added.
    QHash<QString, QByteArray> traidos = caso.traidos;
    traidos.insert(QStringLiteral("https://example.org/opening.png"), mar);

    const auto recursos = PaqueteNovela::LeeRecursos(novela, rutas, traidos);
    if (!*caso.rechazo) {
        ASSERT_TRUE(recursos) << recursos.error().toStdString();
        // The opening picture and the file under test.
        EXPECT_EQ(recursos->size(), 2);
        return;
    }
    ASSERT_FALSE(recursos);
    // DIR stands for the temporary folder, whose path is known only once the test runs.
    const QString esperado = QStringLiteral("scene 1 \"Harbour at dusk\": ") +
                             QString::fromUtf8(caso.rechazo).replace(QStringLiteral("DIR"), carpeta.path());
    EXPECT_EQ(recursos.error(), esperado);
}

QString Escrito(PaqueteNovelaTest& prueba, const char* nombre, const QByteArray& bytes)
{
    prueba.EscribeArchivo(QString::fromUtf8(nombre), bytes);
    return prueba.Ruta(QString::fromUtf8(nombre));
}

QString Enlace(PaqueteNovelaTest& prueba, const QString& destino, const char* nombre)
{
    const QString ruta = prueba.Ruta(QString::fromUtf8(nombre));
    // EXPECT is used because ASSERT returns without a value, which a function returning QString
    // does not allow.
    EXPECT_TRUE(QFile::link(destino, ruta));
    return ruta;
}

const QString direccionHtml = QStringLiteral("https://example.org/harbour.png");

// The accepted cases show that neither a lacking extension nor a link is a reason to refuse, while
// the refused ones show that a fitting name does not help unfitting bytes. For a link the message
// gives the link's own path, and for a file URL the plain local path.
INSTANTIATE_TEST_SUITE_P(
    PaqueteNovela, PaqueteAjenoTest,
    testing::Values(
        CasoAjeno{"SystemFile",
                  [](auto&) { return QStringLiteral("/etc/passwd"); },
                  true,
                  {},
                  "/etc/passwd is no picture the player shows"},
        CasoAjeno{"SystemFileAsFileAddress",
                  [](auto&) { return QStringLiteral("file:///etc/passwd"); },
                  false,
                  {},
                  "/etc/passwd is no sound the player plays"},
        CasoAjeno{"TextNamedAsAPicture",
                  [](auto& prueba) { return Escrito(prueba, "x.png", "root:x:0:0:root:/root:/bin/bash\n"); },
                  true,
                  {},
                  "DIR/x.png is no picture the player shows"},
        CasoAjeno{"LinkToASystemFile",
                  [](auto& prueba) { return Enlace(prueba, QStringLiteral("/etc/passwd"), "harbour.png"); },
                  true,
                  {},
                  "DIR/harbour.png is no picture the player shows"},
        CasoAjeno{"SoundWhereAPictureIsShown",
                  [](auto& prueba) { return Escrito(prueba, "bell.png", olas); },
                  true,
                  {},
                  "DIR/bell.png is no picture the player shows"},
        CasoAjeno{"PictureWhereASoundPlays",
                  [](auto& prueba) { return Escrito(prueba, "bell.ogg", mar); },
                  false,
                  {},
                  "DIR/bell.ogg is no sound the player plays"},
        CasoAjeno{"FetchedPageInPlaceOfAPicture",
                  [](auto&) { return direccionHtml; },
                  true,
                  {{direccionHtml, "<!DOCTYPE html><html><body>Not found</body></html>"}},
                  "https://example.org/harbour.png is no picture the player shows"},
        CasoAjeno{"PictureWithoutItsExtension",
                  [](auto& prueba) { return Escrito(prueba, "harbour", mar); },
                  true,
                  {},
                  ""},
        CasoAjeno{
            "LinkToASound",
            [](auto& prueba) { return Enlace(prueba, Escrito(prueba, "sounds/bell.wav", olas), "bell"); },
            false,
            {},
            ""}),
    [](const testing::TestParamInfo<CasoAjeno>& info) { return info.param.nombre; });

TEST_F(PaqueteNovelaTest, TheFilesOutsideTheNovelsFolderAreThoseItsLinksLeadOutOf)
{
    EscribeArchivo("novel/img/sea.png", mar);
    EscribeArchivo("novel/waves.ogg", olas);
    EscribeArchivo("elsewhere/gulls.ogg", gaviotas);
    EscribeArchivo("novel-old/bell.ogg", olas);
    // The two links cross: one lies in the novel's folder and leads out, the other lies outside
    // and leads in. Only the first counts as outside, since the target decides.
    ASSERT_TRUE(QFile::link(Ruta("elsewhere/gulls.ogg"), Ruta("novel/gulls.ogg")));
    ASSERT_TRUE(QFile::link(Ruta("novel/waves.ogg"), Ruta("elsewhere/waves.ogg")));
    Quelt::DiccionarioOrdenado<QString> rutas;
    for (const QString& ruta :
         {QUrl::fromLocalFile(Ruta("novel/img/sea.png")).toString(), Ruta("novel/gulls.ogg"),
          QStringLiteral("/etc/passwd"), QStringLiteral("https://example.org/sea.png"),
          Ruta("elsewhere/waves.ogg"), Ruta("novel-old/bell.ogg"), Ruta("novel/missing.png")})
        rutas.insert(ruta, QString::number(rutas.size()));
    // Canonical paths are needed because links are followed, including one in the temporary
    // folder's own path. The files must already exist, or the result is empty.
    const QString dentro = QFileInfo(Ruta("elsewhere/gulls.ogg")).canonicalFilePath();
    const QString vieja = QFileInfo(Ruta("novel-old/bell.ogg")).canonicalFilePath();
    // A plain path and a file URL with a trailing slash have to give the same answer. "novel-old"
    // is listed although its name begins with "novel", so comparing bare text prefixes would not
    // do.
    for (const QString& carpetaNovela : {Ruta("novel"), QUrl::fromLocalFile(Ruta("novel") + u'/').toString()})
        EXPECT_EQ(PaqueteNovela::ArchivosFuera(rutas, carpetaNovela),
                  QStringList({dentro, QStringLiteral("/etc/passwd"), vieja}))
            << carpetaNovela.toStdString();
    // With no folder of its own, a novel takes every local file from outside.
    EXPECT_EQ(PaqueteNovela::ArchivosFuera(rutas, Ruta("not made")).size(), 6);
}

TEST_F(PaqueteNovelaTest, WritingCopiesTheEarlierPackageToTheBackupPath)
{
    EscribeArchivo("book.kolmax", "earlier package");
    ASSERT_TRUE(
        PaqueteNovela::Escribe(Ruta("book.kolmax"), Ruta("book.old.kolmax"), QStringLiteral("text"), {}));
    EXPECT_EQ(LeeArchivo(Ruta("book.old.kolmax")), QByteArray("earlier package"));
    const auto extraido = PaqueteNovela::Extrae(Ruta("book.kolmax"), Ruta("cache"));
    ASSERT_TRUE(extraido);
    EXPECT_EQ(LeeArchivo(extraido->rutaTexto), QByteArray("text"));
    EXPECT_TRUE(platform::Log::messages().contains(QStringLiteral("Saved file ") + Ruta("book.kolmax")));
}

TEST_F(PaqueteNovelaTest, EachExtractionHasAFolderOfItsOwnAndAFailedOneLeavesNothing)
{
    ASSERT_TRUE(PaqueteNovela::Escribe(Ruta("one.kolmax"), {}, QStringLiteral("first novel"), {}));
    // A valid zip with a picture but no "_" entry, so it is refused for its contents and not its
    // format.
    ASSERT_TRUE(platform::ZipArchive::write(Ruta("no-text.kolmax"), {{"0", "picture"}}));
    EscribeArchivo("not-a-zip.kolmax", "KOLMA – Visual Novel Engine\n");

    const auto primero = PaqueteNovela::Extrae(Ruta("one.kolmax"), Ruta("cache"));
    const auto segundo = PaqueteNovela::Extrae(Ruta("one.kolmax"), Ruta("cache"));
    ASSERT_TRUE(primero && segundo);
    EXPECT_NE(primero->carpeta, segundo->carpeta);
    // Both folders are direct children of the cache, which the count at the end of the test relies
    // on.
    EXPECT_EQ(QFileInfo(primero->carpeta).dir().absolutePath(), QDir(Ruta("cache")).absolutePath());

    // A package without "_" must not play the novel of the package read before it.
    for (const char* rechazado : {"no-text.kolmax", "not-a-zip.kolmax", "missing.kolmax"}) {
        // Cleared on every turn so that the single line expected below belongs to this package.
        platform::Log::clear();
        const auto fallido = PaqueteNovela::Extrae(Ruta(rechazado), Ruta("cache"));
        ASSERT_FALSE(fallido) << rechazado;
        ASSERT_EQ(platform::Log::lines().size(), 1);
        EXPECT_EQ(platform::Log::lines()[0].level, platform::LogLevel::error);
        EXPECT_TRUE(platform::Log::lines()[0].message.startsWith(QStringLiteral("Refused package ") +
                                                                 Ruta(rechazado)));
        EXPECT_TRUE(platform::Log::lines()[0].message.endsWith(fallido.error()));
    }
    // The two successful extractions remain; the three refusals added no folder.
    EXPECT_EQ(QDir(Ruta("cache")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

// Extraction on a thread of its own, answered on the interface thread in a later frame.
class ExtraccionAparteTest : public FetchFixture {
protected:
    struct Respuesta {
        // The outer optional tells whether an answer came, the inner Expected whether extraction
        // succeeded.
        std::optional<platform::Expected<Documento::PaqueteExtraido>> extraido;
        QThread* hilo = nullptr;
    };

    Respuesta Extrae(const QString& paquete)
    {
        // Shared with the callback, which keeps the object alive even if it runs after this
        // function has returned.
        auto respuesta = std::make_shared<Respuesta>();
        PaqueteNovela::ExtraeAparte(paquete, cache(),
                                    [respuesta](platform::Expected<Documento::PaqueteExtraido> hecho) {
                                        respuesta->extraido = std::move(hecho);
                                        respuesta->hilo = QThread::currentThread();
                                    });
        EXPECT_FALSE(respuesta->extraido) << "the answer never comes inside the call";
        // The answer is delivered while frames are stepped, so blocking this thread instead would
        // hold it back.
        EXPECT_TRUE(step_until([&] { return respuesta->extraido.has_value(); }));
        return *respuesta;
    }

    QString cache() const { return folder.filePath("cache"); }
    // Every file written under the cache folder.
    QStringList EnCache() const
    {
        QStringList archivos;
        // Hidden files are included so that a partly written dotfile would show too. Empty folders
        // are not reported, and a cache that does not exist gives an empty list.
        QDirIterator it(cache(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            archivos.append(it.next());
        return archivos;
    }
};

TEST_F(ExtraccionAparteTest, APackageComesOutOnTheInterfaceThreadAndADeclaredBombWritesNothing)
{
    const QString paquete = folder.filePath("book.kolmax");
    const QString bomba = folder.filePath("bomb.kolmax");
    ASSERT_TRUE(platform::ZipArchive::write(paquete, {{"_", "novel text"}, {"0", "picture"}}));
    // 4 << 20 is 4,194,304 zero bytes, which compress to a tiny fraction, so the entry's size is
    // far out of proportion to the package.
    ASSERT_TRUE(platform::ZipArchive::write(bomba, {{"_", "novel text"}, {"0", QByteArray(4 << 20, '\0')}}));

    const Respuesta leida = Extrae(paquete);
    EXPECT_EQ(leida.hilo, QThread::currentThread());
    ASSERT_TRUE(*leida.extraido) << leida.extraido->error().toStdString();
    QFile texto((*leida.extraido)->rutaTexto);
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    EXPECT_EQ(texto.readAll(), QByteArray("novel text"));
    // Removes the good extraction so that a file found in the cache later can only come from the
    // refused package.
    ASSERT_TRUE(QDir((*leida.extraido)->carpeta).removeRecursively());

    platform::Log::clear();
    const Respuesta rechazada = Extrae(bomba);
    ASSERT_FALSE(*rechazada.extraido);
    EXPECT_TRUE(rechazada.extraido->error().contains("times over"))
        << rechazada.extraido->error().toStdString();
    EXPECT_EQ(EnCache(), QStringList());
    EXPECT_EQ(log(), QStringList{QStringLiteral("Refused package ") + bomba + QStringLiteral(": ") +
                                 rechazada.extraido->error()});
}

} // namespace
