/*
 * Runs the built command in separate processes to turn a small novel into a package and to look at
 * what comes out. A novel written as JSON goes through build, the result through pack, and the
 * package is then read back with show or, once, with an ordinary unzip. The shared fixture lays
 * out the novel and its media in a temporary folder, and the parameterized tests write a novel of
 * their own around one unsuitable picture. Refusals are checked by exit code, by message and by
 * what is left on disk.
 */
#include "tests/cli/corrida.h"
#include "tests/support/printers.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Pruebas::Corre;
using Pruebas::Corrida;

// Bytes that open as a picture and as sounds do, with a word of their own after the signature.
const QByteArray mar("\x89PNG\r\n\x1a\nsea picture");
// Both sounds are 16 bytes long, so a size in the listing cannot tell them apart; only their
// contents can.
const QByteArray olas("OggS waves sound");
const QByteArray gaviotas("OggS gulls sound");

// Each test gets a fresh temporary folder from the base class, so a test that needs the novel
// calls EscribeNovela first.
class Empaqueta : public Pruebas::CarpetaCli {
public:
    // Three scenes: two share a picture, one named relative to the novel file and one by its file
    // URI; each has a sound of its own, one in a folder above the novel.
    void EscribeNovela()
    {
        Escribe("novel/img/sea.png", mar);
        Escribe("novel/waves.ogg", olas);
        Escribe("music/gulls.ogg", gaviotas);
        // The second spelling of the same picture: an absolute, encoded URI where scene 0 writes
        // img/sea.png. Pack has to resolve both to one path for the entries to be numbered as the
        // tests expect.
        const QByteArray uri = QUrl::fromLocalFile(Ruta("novel/img/sea.png")).toEncoded();
        Escribe("novel/sea.json", R"({"title": "Sea", "start": 0, "scenes": [
            {"id": 0, "picture": "img/sea.png", "sound": "waves.ogg", "exits": [{"to": 1}]},
            {"id": 1, "picture": ")" + uri +
                                      R"(", "sound": "../music/gulls.ogg"},
            {"id": 2}]})");
        // ASSERT can only be used in a function that returns void, so the helper reports a failed
        // build itself instead of returning the run.
        const Corrida construida = Corre({"build", Ruta("novel/sea.json"), "-o", Ruta("novel/sea.kolma")});
        ASSERT_EQ(construida.salida, 0) << construida.errores.toStdString();
    }
};

TEST_F(Empaqueta, EachDistinctPathBecomesOneNumberedEntryAndTheNovelIsPublished)
{
    EscribeNovela();
    const Corrida empaquetada = Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("out/sea.kolmax")});
    ASSERT_EQ(empaquetada.salida, 1) << "the folder out/ does not exist";
    // Nothing but the folder changes between the two identical commands, so the success below
    // shows that the missing folder caused the failure above, and that pack does not create it.
    QDir().mkpath(Ruta("out"));
    const Corrida corrida = Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("out/sea.kolmax")});
    ASSERT_EQ(corrida.salida, 0) << corrida.errores.toStdString();

    const Corrida mostrada = Corre({"show", Ruta("out/sea.kolmax")});
    ASSERT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
    const QByteArray& json = mostrada.salidaEstandar;
    EXPECT_TRUE(json.contains("\"published\": true,"));
    EXPECT_TRUE(json.contains("\"protected\": false,"));
    // Scenes 0 and 1 both show entry 0, although one named it by relative path and the other by
    // URI. The sounds follow as 1 and 2 in scene order.
    EXPECT_EQ(json.count("\"picture\": \"0\","), 2);
    EXPECT_TRUE(json.contains("\"sound\": \"1\","));
    EXPECT_TRUE(json.contains("\"sound\": \"2\","));
    // The sizes expected are 19, 16 and 16 bytes. The closing bracket belongs to the searched
    // text, so a fourth numbered entry, such as a second copy of the picture, would fail here.
    EXPECT_TRUE(json.contains(
        QStringLiteral("{\"name\": \"0\", \"size\": %1},\n    {\"name\": \"1\", \"size\": %2},\n"
                       "    {\"name\": \"2\", \"size\": %3}\n  ]")
            .arg(mar.size())
            .arg(olas.size())
            .arg(gaviotas.size())
            .toUtf8()))
        << json.toStdString();
    EXPECT_TRUE(json.contains("{\"to\": 1, \"label\": null}"));

    // An independent tool opens the package, so a mistake shared by the command's own writer and
    // reader would still show. The test needs unzip on the path.
    QTemporaryDir extraccion;
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-q", Ruta("out/sea.kolmax"), "-d", extraccion.path()});
    ASSERT_TRUE(unzip.waitForFinished());
    // Entry "_" holds the novel's text, whose header lines are readable without a key. Indexes
    // count from zero, so these are its fourth and eighth lines.
    QFile texto(extraccion.filePath("_"));
    ASSERT_TRUE(texto.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = texto.readAll().split('\n');
    EXPECT_EQ(lineas[3], QByteArray("PUBLISHED WORK, EDITING IS NOT ALLOWED"));
    EXPECT_EQ(lineas[7], QByteArray("novel: Sea"));
    QFile gaviotas(extraccion.filePath("2"));
    ASSERT_TRUE(gaviotas.open(QIODevice::ReadOnly));
    // The local file hides the constant of the same name, hence the leading colons. This
    // comparison proves that entry 2 is the gulls and not the equally long waves.
    EXPECT_EQ(gaviotas.readAll(), ::gaviotas);
}

TEST_F(Empaqueta, AMissingSoundWritesNoPackageAndTheEarlierOneStaysWhole)
{
    EscribeNovela();
    // The sound goes away only after the build, so the novel file still names it and pack is the
    // one to find it missing.
    ASSERT_TRUE(QFile::remove(Ruta("music/gulls.ogg")));
    Escribe("sea.kolmax", "earlier package");
    const Corrida corrida = Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("sea.kolmax")});
    EXPECT_EQ(corrida.salida, 1);
    EXPECT_TRUE(corrida.errores.contains("gulls.ogg")) << corrida.errores.toStdString();
    // Lee gives empty bytes for a file that is absent, so this one check covers a package that was
    // deleted, emptied or overwritten.
    EXPECT_EQ(Lee("sea.kolmax"), QByteArray("earlier package"));
}

// The application opens a package by its name, so a package named otherwise could not be read.
TEST_F(Empaqueta, ANameWithoutThePackageExtensionIsRefusedAndNamesTheExpectedOne)
{
    EscribeNovela();
    const Corrida corrida = Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("sea")});
    EXPECT_EQ(corrida.salida, 2);
    // The whole message is compared: the name it proposes is the one given with .kolmax added at
    // its end.
    EXPECT_EQ(corrida.errores, QStringLiteral("kolma-cli pack: a package's name ends in .kolmax: -o %1\n")
                                   .arg(Ruta("sea.kolmax"))
                                   .toUtf8());
    // Neither name may exist: the command must not write under the refused name, nor choose the
    // proposed one by itself.
    EXPECT_FALSE(QFile::exists(Ruta("sea")));
    EXPECT_FALSE(QFile::exists(Ruta("sea.kolmax")));
}

TEST_F(Empaqueta, APasswordMarksThePackageAsProtected)
{
    EscribeNovela();
    ASSERT_EQ(Corre({"pack", Ruta("novel/sea.kolma"), "-o", Ruta("sea.kolmax"), "--password=secret"}).salida,
              0);
    // No password is given to show, which still reports the flag. The unprotected counterpart is
    // checked in the first test.
    const Corrida mostrada = Corre({"show", Ruta("sea.kolmax")});
    ASSERT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
    EXPECT_TRUE(mostrada.salidaEstandar.contains("\"protected\": true,"));
}

// A scene titled "Harbour" whose picture is what the case writes; nothing else of the machine
// goes into a package.
struct Ajeno {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* nombre;
    // Puts the case's files in place and returns the text to write as the scene's picture.
    std::function<QString(Empaqueta&)> prepara;
    // The path as the message prints it. DIR stands for the temporary folder, whose name is not
    // known until the test runs.
    const char* ruta;
};

// Empaqueta already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EmpaquetaAjeno : public Empaqueta, public testing::WithParamInterface<Ajeno> {};

TEST_P(EmpaquetaAjeno, AFileThatIsNoPictureIsRefusedInOneLineAndNothingIsWritten)
{
    // Must run before the JSON is written, since the JSON carries what it returns.
    const QString picture = GetParam().prepara(*this);
    Escribe("novel/waves.ogg", olas);
    Escribe("novel/harbour.json", R"({"title": "Sea", "start": 0, "scenes": [
        {"id": 0, "sound": "waves.ogg", "exits": [{"to": 1}]},
        {"id": 1, "title": "Harbour", "picture": ")" +
                                      picture.toUtf8() + R"("}]})");
    // Build accepts all of these pictures; it is pack that looks at the file behind the name.
    ASSERT_EQ(Corre({"build", Ruta("novel/harbour.json"), "-o", Ruta("novel/harbour.kolma")}).salida, 0);
    Escribe("harbour.kolmax", "earlier package");

    const Corrida corrida = Corre({"pack", Ruta("novel/harbour.kolma"), "-o", Ruta("harbour.kolmax")});
    EXPECT_EQ(corrida.salida, 1);
    const QString ruta = QString::fromUtf8(GetParam().ruta).replace(QStringLiteral("DIR"), carpeta.path());
    EXPECT_EQ(corrida.errores, (QStringLiteral("kolma-cli pack: scene 1 \"Harbour\": ") + ruta +
                                QStringLiteral(" is no picture the player shows\n"))
                                   .toUtf8());
    EXPECT_EQ(Lee("harbour.kolmax"), QByteArray("earlier package"));
    // Only files directly in the folder are listed, so novel/ does not appear, while a
    // half-written package left beside the old one would.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files), QStringList({"harbour.kolmax"}));
}

INSTANTIATE_TEST_SUITE_P(Casos, EmpaquetaAjeno,
                         testing::Values(Ajeno{"SystemFile",
                                               [](Empaqueta&) { return QStringLiteral("/etc/passwd"); },
                                               "/etc/passwd"},
                                         Ajeno{"TextNamedAsAPicture",
                                               [](Empaqueta& prueba) {
                                                   // The name ends in .png but the contents are text,
                                                   // so accepting by extension would fail this case.
                                                   prueba.Escribe("novel/x.png",
                                                                  "root:x:0:0:root:/root:/bin/bash\n");
                                                   return QStringLiteral("x.png");
                                               },
                                               "DIR/novel/x.png"},
                                         Ajeno{"LinkToASystemFile",
                                               [](Empaqueta& prueba) {
                                                   QDir().mkpath(prueba.Ruta("novel/img"));
                                                   // The link has a picture's name and leads to a text
                                                   // file. The message is expected to name the link,
                                                   // not its target.
                                                   EXPECT_TRUE(QFile::link(QStringLiteral("/etc/passwd"),
                                                                           prueba.Ruta("novel/img/sea.png")));
                                                   return QStringLiteral("img/sea.png");
                                               },
                                               "DIR/novel/img/sea.png"}),
                         [](const testing::TestParamInfo<Ajeno>& info) { return info.param.nombre; });

} // namespace
