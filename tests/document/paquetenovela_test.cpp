#include "document/paquetenovela.h"

#include "document/rutasnovela.h"
#include "document/tablaescena.h"
#include "document/tablanovela.h"
#include "document/textonovela.h"
#include "platform/log.h"
#include "tests/document/tablas_novela.h"
#include "tests/support/fetch_fixture.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using Quelt::PaqueteNovela;

namespace {

const QString llave = Quelt::TextoNovela::Llave(QStringLiteral("Tq7·#LupRk;.mwd?"), QStringLiteral("secret"),
                                                QStringLiteral("·hiyGrtN=+[)kb.>"));

class PaqueteNovelaTest : public testing::Test {
protected:
    void SetUp() override { platform::Log::clear(); }

    QString Ruta(const QString& nombre) const { return carpeta.filePath(nombre); }

    void EscribeArchivo(const QString& nombre, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(Ruta(nombre)).path());
        QFile archivo(Ruta(nombre));
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
    }

    QByteArray LeeArchivo(const QString& ruta) const
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("(missing)");
    }

    // Two scenes sharing one picture, each with a sound of its own, routed into a package the way
    // the editor takes its data: pictures before sounds, scenes in order.
    QString TextoDeDosEscenas(Quelt::DiccionarioOrdenado<QString>& rutas)
    {
        const QString paquete = Ruta("book.kolmax");
        const QString mar = QUrl::fromLocalFile(Ruta("img/sea.png")).toString();
        QList<Pruebas::EscenaDePrueba> escenas;
        for (const char* sonido : {"waves.ogg", "gulls.ogg"}) {
            escenas.append(Pruebas::Escena(escenas.size(), Quelt::RutasNovela::Enruta(paquete, mar, &rutas),
                                           Quelt::RutasNovela::Enruta(paquete, Ruta(sonido), &rutas)));
        }
        const Quelt::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate(2024, 3, 7)};
        return *Quelt::TextoNovela::Escribe(Pruebas::TablaNovela(escenas, 0, true), {}, firma,
                                            Quelt::UsoNovela::paquete, Quelt::Proteccion::libre, llave);
    }

    QTemporaryDir carpeta;
};

TEST_F(PaqueteNovelaTest, SharedPicturesBecomeOneEntryAndTheExtractedNovelFindsEachByName)
{
    EscribeArchivo("img/sea.png", "sea picture");
    EscribeArchivo("waves.ogg", "waves sound");
    EscribeArchivo("gulls.ogg", "gulls sound");
    Quelt::DiccionarioOrdenado<QString> rutas;
    const QString texto = TextoDeDosEscenas(rutas);
    ASSERT_EQ(rutas.size(), 3);
    const auto recursos = PaqueteNovela::LeeRecursos(rutas);
    ASSERT_TRUE(recursos) << recursos.error().toStdString();
    ASSERT_TRUE(PaqueteNovela::Escribe(Ruta("book.kolmax"), {}, texto, *recursos));

    const auto extraido = PaqueteNovela::Extrae(Ruta("book.kolmax"), Ruta("cache"));
    ASSERT_TRUE(extraido) << extraido.error().toStdString();
    QStringList nombres;
    for (const platform::ZipEntryInfo& entrada : extraido->entradas)
        nombres.append(entrada.name);
    EXPECT_EQ(nombres, QStringList({"_", "0", "1", "2"}));
    EXPECT_EQ(LeeArchivo(extraido->rutaTexto), texto.toUtf8());

    const Quelt::LecturaNovela lectura =
        Quelt::TextoNovela::Lee(QString::fromUtf8(LeeArchivo(extraido->rutaTexto)), llave);
    ASSERT_TRUE(lectura.tabla);
    EXPECT_EQ(lectura.uso, Quelt::UsoNovela::paquete);
    const Quelt::Lista& escenas = *(*lectura.tabla)[Quelt::TablaNovela::escenas].lista();
    const QStringList esperados = {"sea picture", "waves sound", "sea picture", "gulls sound"};
    QStringList hallados;
    for (const Quelt::Valor& escena : escenas) {
        for (const QString& clave : {Quelt::TablaEscena::rutaImagen, Quelt::TablaEscena::rutaSonido}) {
            const std::optional<QString> ruta =
                Quelt::RutasNovela::Resuelve(extraido->rutaTexto, (*escena.tabla())[clave].textoO());
            hallados.append(QString::fromUtf8(LeeArchivo(QUrl(ruta.value_or(QString())).toLocalFile())));
        }
    }
    EXPECT_EQ(hallados, esperados);
}

TEST_F(PaqueteNovelaTest, AnUnreadableResourceWritesNoPackageAndLeavesTheEarlierOneWhole)
{
    EscribeArchivo("img/sea.png", "sea picture");
    EscribeArchivo("waves.ogg", "waves sound");
    EscribeArchivo("book.kolmax", "earlier package");
    Quelt::DiccionarioOrdenado<QString> rutas;
    TextoDeDosEscenas(rutas);
    const auto recursos = PaqueteNovela::LeeRecursos(rutas);
    ASSERT_FALSE(recursos);
    EXPECT_TRUE(recursos.error().contains(QStringLiteral("gulls.ogg"))) << recursos.error().toStdString();
    EXPECT_EQ(LeeArchivo(Ruta("book.kolmax")), QByteArray("earlier package"));
}

TEST_F(PaqueteNovelaTest, AWebAddressTakesTheBytesFetchedForItAndIsNotReadOtherwise)
{
    EscribeArchivo("waves.ogg", "waves sound");
    const QString direccion = QStringLiteral("https://example.org/sea.png");
    Quelt::DiccionarioOrdenado<QString> rutas;
    rutas.insert(direccion, QStringLiteral("0"));
    rutas.insert(Ruta("waves.ogg"), QStringLiteral("1"));
    const auto sinTraer = PaqueteNovela::LeeRecursos(rutas);
    ASSERT_FALSE(sinTraer);
    EXPECT_TRUE(
        sinTraer.error().contains(direccion + QStringLiteral(": a web address is fetched before packing")));
    const auto recursos =
        PaqueteNovela::LeeRecursos(rutas, QHash<QString, QByteArray>{{direccion, "fetched picture"}});
    ASSERT_TRUE(recursos) << recursos.error().toStdString();
    ASSERT_EQ(recursos->size(), 2);
    EXPECT_EQ((*recursos)[0].name, QStringLiteral("0"));
    EXPECT_EQ((*recursos)[0].bytes, QByteArray("fetched picture"));
    EXPECT_EQ((*recursos)[1].bytes, QByteArray("waves sound"));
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
    ASSERT_TRUE(platform::ZipArchive::write(Ruta("no-text.kolmax"), {{"0", "picture"}}));
    EscribeArchivo("not-a-zip.kolmax", "KOLMA – Visual Novel Engine\n");

    const auto primero = PaqueteNovela::Extrae(Ruta("one.kolmax"), Ruta("cache"));
    const auto segundo = PaqueteNovela::Extrae(Ruta("one.kolmax"), Ruta("cache"));
    ASSERT_TRUE(primero && segundo);
    EXPECT_NE(primero->carpeta, segundo->carpeta);
    EXPECT_EQ(QFileInfo(primero->carpeta).dir().absolutePath(), QDir(Ruta("cache")).absolutePath());

    // A package without "_" must not play the novel of the package read before it.
    for (const char* rechazado : {"no-text.kolmax", "not-a-zip.kolmax", "missing.kolmax"}) {
        platform::Log::clear();
        const auto fallido = PaqueteNovela::Extrae(Ruta(rechazado), Ruta("cache"));
        ASSERT_FALSE(fallido) << rechazado;
        ASSERT_EQ(platform::Log::lines().size(), 1);
        EXPECT_EQ(platform::Log::lines()[0].level, platform::LogLevel::error);
        EXPECT_TRUE(platform::Log::lines()[0].message.startsWith(QStringLiteral("Refused package ") +
                                                                 Ruta(rechazado)));
        EXPECT_TRUE(platform::Log::lines()[0].message.endsWith(fallido.error()));
    }
    EXPECT_EQ(QDir(Ruta("cache")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

// Extraction on a thread of its own, answered on the interface thread in a later frame.
class ExtraccionAparteTest : public FetchFixture {
protected:
    struct Respuesta {
        std::optional<platform::Expected<Quelt::PaqueteExtraido>> extraido;
        QThread* hilo = nullptr;
    };

    Respuesta Extrae(const QString& paquete)
    {
        auto respuesta = std::make_shared<Respuesta>();
        PaqueteNovela::ExtraeAparte(paquete, cache(),
                                    [respuesta](platform::Expected<Quelt::PaqueteExtraido> hecho) {
                                        respuesta->extraido = std::move(hecho);
                                        respuesta->hilo = QThread::currentThread();
                                    });
        EXPECT_FALSE(respuesta->extraido) << "the answer never comes inside the call";
        EXPECT_TRUE(step_until([&] { return respuesta->extraido.has_value(); }));
        return *respuesta;
    }

    QString cache() const { return folder.filePath("cache"); }
    // Every file written under the cache folder.
    QStringList EnCache() const
    {
        QStringList archivos;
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
    ASSERT_TRUE(platform::ZipArchive::write(bomba, {{"_", "novel text"}, {"0", QByteArray(4 << 20, '\0')}}));

    const Respuesta leida = Extrae(paquete);
    EXPECT_EQ(leida.hilo, QThread::currentThread());
    ASSERT_TRUE(*leida.extraido) << leida.extraido->error().toStdString();
    QFile texto((*leida.extraido)->rutaTexto);
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    EXPECT_EQ(texto.readAll(), QByteArray("novel text"));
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
