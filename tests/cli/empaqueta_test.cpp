/*
 * Packs a small novel with its pictures and sounds into one archive and inspects the result by two
 * routes: the program's own show command, and the external unzip tool, which has to be installed.
 * The fixture lays out the media and builds the novel; each test then packs it under a different
 * condition. Media paths become entry numbers in the package, and the tests follow those numbers
 * back to the bytes.
 */
#include "tests/cli/corrida.h"
#include "tests/support/printers.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Pruebas::Corre;
using Pruebas::Corrida;

class Empaqueta : public Pruebas::CarpetaCli {
public:
    // Three scenes: two share a picture, one named relative to the novel file and one by its file
    // URI; each has a sound of its own, one in a folder above the novel.
    void EscribeNovela()
    {
        // Each of the three contents is 11 bytes long, which is the size expected for every
        // numbered entry in the listing.
        Escribe("novel/img/sea.png", "sea picture");
        Escribe("novel/waves.ogg", "waves sound");
        Escribe("music/gulls.ogg", "gulls sound");
        // The encoded form keeps the address valid within the JSON text whatever characters the
        // temporary path has. It points to the same file as img/sea.png, so packing has to resolve
        // both before comparing them.
        const QByteArray uri = QUrl::fromLocalFile(Ruta("novel/img/sea.png")).toEncoded();
        Escribe("novel/sea.json", R"({"title": "Sea", "start": 0, "scenes": [
            {"id": 0, "picture": "img/sea.png", "sound": "waves.ogg", "exits": [{"to": 1}]},
            {"id": 1, "picture": ")" + uri +
                                      R"(", "sound": "../music/gulls.ogg"},
            {"id": 2}]})");
        const Corrida construida = Corre({"build", Ruta("novel/sea.json"), "-o", Ruta("novel/sea.kolma")});
        ASSERT_EQ(construida.salida, 0) << construida.errores.toStdString();
    }
};

// Follows the numbering: the shared picture is 0, the first scene's sound is 1 and the second
// scene's sound is 2.
TEST_F(Empaqueta, EachDistinctPathBecomesOneNumberedEntryAndTheNovelIsPublished)
{
    EscribeNovela();
    // The first attempt is meant to fail: pack does not create the folder of its output file. The
    // same command succeeds once the folder is there.
    const Corrida empaquetada = Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("out/sea.kolmax")});
    ASSERT_EQ(empaquetada.salida, 1) << "the folder out/ does not exist";
    QDir().mkpath(Ruta("out"));
    const Corrida corrida = Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("out/sea.kolmax")});
    ASSERT_EQ(corrida.salida, 0) << corrida.errores.toStdString();

    const Corrida mostrada = Corre({"show", Ruta("out/sea.kolmax")});
    ASSERT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
    const QByteArray& json = mostrada.salidaEstandar;
    EXPECT_TRUE(json.contains("\"published\": true,"));
    EXPECT_TRUE(json.contains("\"protected\": false,"));
    // Two scenes show the same number, so the picture was stored once although it was named in two
    // ways.
    EXPECT_EQ(json.count("\"picture\": \"0\","), 2);
    EXPECT_TRUE(json.contains("\"sound\": \"1\","));
    EXPECT_TRUE(json.contains("\"sound\": \"2\","));
    // The fragment runs to the end of the list, so a fourth numbered entry after these would make
    // it fail.
    EXPECT_TRUE(json.contains("{\"name\": \"0\", \"size\": 11},\n    {\"name\": \"1\", \"size\": 11},\n"
                              "    {\"name\": \"2\", \"size\": 11}\n  ]"))
        << json.toStdString();
    EXPECT_TRUE(json.contains("{\"to\": 1, \"label\": null}"));

    // Extracting with another program shows that the package is an ordinary zip archive, not
    // merely something show can read.
    QTemporaryDir extraccion;
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-q", Ruta("out/sea.kolmax"), "-d", extraccion.path()});
    ASSERT_TRUE(unzip.waitForFinished());
    QFile texto(extraccion.filePath("_"));
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = texto.readAll().split('\n');
    EXPECT_EQ(lineas[3], QByteArray("PUBLISHED WORK, EDITING IS NOT ALLOWED"));
    EXPECT_EQ(lineas[7], QByteArray("novel: Sea"));
    // Entry 2 must hold the sound from the folder above the novel, which ties the number to the
    // right bytes.
    QFile gaviotas(extraccion.filePath("2"));
    ASSERT_TRUE(gaviotas.open(QIODevice::ReadOnly));
    EXPECT_EQ(gaviotas.readAll(), QByteArray("gulls sound"));
}

TEST_F(Empaqueta, AMissingSoundWritesNoPackageAndTheEarlierOneStaysWhole)
{
    EscribeNovela();
    // The sound disappears after the build, so pack is the command that has to notice it.
    ASSERT_TRUE(QFile::remove(Ruta("music/gulls.ogg")));
    // Stands at the output path beforehand; a pack that opened its target before reading all media
    // would destroy it.
    Escribe("sea.kolmax", "earlier package");
    const Corrida corrida = Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("sea.kolmax")});
    EXPECT_EQ(corrida.salida, 1);
    EXPECT_TRUE(corrida.errores.contains("gulls.ogg")) << corrida.errores.toStdString();
    EXPECT_EQ(Lee("sea.kolmax"), QByteArray("earlier package"));
}

TEST_F(Empaqueta, APasswordMarksThePackageAsProtected)
{
    EscribeNovela();
    // Gives the password in the joined form, option and value in one argument.
    ASSERT_EQ(Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("sea.kolmax"), "--password=secret"}).salida,
              0);
    const Corrida mostrada = Corre({"show", Ruta("sea.kolmax")});
    ASSERT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
    EXPECT_TRUE(mostrada.salidaEstandar.contains("\"protected\": true,"));
}

} // namespace
