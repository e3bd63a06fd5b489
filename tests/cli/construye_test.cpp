/*
 * Runs the command-line tool on novels written to a folder and judges it by its exit code, its two
 * output streams and the files it leaves. The valid cases go through build, from JSON to a .kolma
 * file, and often back through show, so that the two commands check each other. Other checks read
 * the .kolma file itself, line by line: text header lines at fixed places and the encrypted
 * content last. The erroneous cases pin down the exit codes, 2 for bad input or arguments and 1
 * for a file that cannot be read or written, along with the message.
 */
#include "tests/cli/corrida.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

using Pruebas::Corre;
using Pruebas::Corrida;

// Every activity, a question variable, a random choice, a looping delayed sound, labels left
// none and set, exits to earlier and later scenes and one that leads nowhere.
const QByteArray novela = R"({
  "format": 3,
  "id": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
  "title": "Sea",
  "author": "Ana",
  "version": "1",
  "created": "2024-03-07",
  "updated": "2024-03-08",
  "published": false,
  "protected": false,
  "start": 1,
  "scenes": [
    {
      "id": 0,
      "position": [120.0, -40.5],
      "activity": "narration",
      "title": "",
      "narrator": "Ana",
      "dialogue": "Hello %name%!",
      "randomOrder": false,
      "variable": null,
      "picture": "img/sea.png",
      "sound": null,
      "soundDelay": 0.0,
      "soundLoop": false,
      "exits": [
        {"to": 2, "label": "Go on"},
        {"to": null, "label": null},
        {"to": null, "label": null},
        {"to": 1, "label": null},
        {"to": null, "label": null}
      ]
    },
    {
      "id": 5,
      "position": [0.1, 1e+30],
      "activity": "question",
      "title": "Name",
      "narrator": "",
      "dialogue": "Who are you?\nTell me.",
      "randomOrder": false,
      "variable": "name",
      "picture": "../Pictures/a b.png",
      "sound": "file:///music/waves.ogg",
      "soundDelay": 1.5,
      "soundLoop": true,
      "exits": [
        {"to": 0, "label": null},
        {"to": null, "label": null},
        {"to": null, "label": null},
        {"to": null, "label": null},
        {"to": null, "label": null}
      ]
    },
    {
      "id": 2,
      "position": [-3.0, 4.0],
      "activity": "choice",
      "title": "",
      "narrator": "",
      "dialogue": "Where to, %name%?",
      "randomOrder": true,
      "variable": null,
      "picture": null,
      "sound": null,
      "soundDelay": 0.0,
      "soundLoop": false,
      "exits": [
        {"to": 0, "label": "Back"},
        {"to": 3, "label": "Onwards"},
        {"to": null, "label": "Nowhere"},
        {"to": null, "label": null},
        {"to": null, "label": null}
      ]
    },
    {
      "id": 7,
      "position": [0.0, 0.0],
      "activity": "puzzle",
      "title": "",
      "narrator": "",
      "dialogue": "",
      "randomOrder": false,
      "variable": null,
      "picture": null,
      "sound": null,
      "soundDelay": 0.0,
      "soundLoop": false,
      "exits": [
        {"to": null, "label": null},
        {"to": null, "label": null},
        {"to": null, "label": null},
        {"to": null, "label": null},
        {"to": null, "label": null}
      ]
    }
  ]
}
)";

class Construye : public Pruebas::CarpetaCli {};

// The comparison is byte for byte, so `novela` has to be written just as show prints it: the order
// of the fields, the indentation, numbers such as 120.0 and 1e+30, and five exits in every scene.
// A change to show's layout needs the same change there.
TEST_F(Construye, BuildThenShowGivesBackTheSameNovelJson)
{
    // The scenes have the ids 0, 5, 2 and 7 while their exits lead to 0, 1, 2 and 3, so "to" is a
    // place in the list and not an id. "start" works the same way: 1 is the scene with id 5.
    // Mixing up the two would break this round trip.
    Escribe("sea.json", novela);
    const Corrida construida = Corre({"build", Ruta("sea.json"), "-o", Ruta("sea.kolma")});
    ASSERT_EQ(construida.salida, 0) << construida.errores.toStdString();
    EXPECT_TRUE(construida.salidaEstandar.isEmpty());
    const Corrida mostrada = Corre({"show", Ruta("sea.kolma")});
    ASSERT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
    // Only the day of saving differs.
    const QByteArray hoy = QDate::currentDate().toString(Qt::ISODate).toUtf8();
    // Build puts the current day in place of the "updated" date it is given, while "created" comes
    // back as it went in.
    QByteArray esperado = novela;
    esperado.replace("\"updated\": \"2024-03-08\"", "\"updated\": \"" + hoy + "\"");
    EXPECT_EQ(mostrada.salidaEstandar, esperado);
    // The same input gives the same output.
    EXPECT_EQ(Corre({"show", Ruta("sea.kolma")}).salidaEstandar, mostrada.salidaEstandar);
}

// The companion reads and writes a novel through the model the application saves from: a novel the
// application wrote, shown and built again, is the same file but for the day it was saved.
TEST_F(Construye, TheSampleNovelShownAndBuiltAgainIsTheSameFileButForTheDay)
{
    const QString muestra = QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro/faro.kolma");
    const Corrida mostrada = Corre({"show", muestra});
    ASSERT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
    // What show printed goes to build untouched, so anything show left out or rounded would turn
    // up as a difference in the final comparison.
    Escribe("faro.json", mostrada.salidaEstandar);
    const Corrida construida = Corre({"build", Ruta("faro.json"), "-o", Ruta("faro.kolma")});
    ASSERT_EQ(construida.salida, 0) << construida.errores.toStdString();

    QFile original(muestra);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QList<QByteArray> esperadas = original.readAll().split('\n');
    const QDate hoy = QDate::currentDate();
    for (QByteArray& linea : esperadas) {
        if (linea.startsWith("(c) 2016-"))
            linea = "(c) 2016-" + QByteArray::number(hoy.year()) + " Quelt";
        else if (linea.startsWith("updated: "))
            linea = "updated: " + hoy.toString(Qt::ISODate).toUtf8();
    }
    // Splitting at line feeds loses nothing, so equal lists mean equal files, down to whether a
    // line feed ends them.
    EXPECT_EQ(Lee("faro.kolma").split('\n'), esperadas);
}

// Three files are built from the same scenes: a plain one, one whose JSON sets the flag, and one
// given --password while its JSON says false. The plain one is the reference for the other two.
TEST_F(Construye, APasswordOrTheProtectedFlagMarksTheHeaderAndTheFileStillReadsWithoutIt)
{
    QByteArray protegida = novela;
    protegida.replace("\"protected\": false", "\"protected\": true");
    Escribe("marked.json", protegida);
    Escribe("sea.json", novela);
    ASSERT_EQ(Corre({"build", Ruta("sea.json"), "-o", Ruta("plain.kolma")}).salida, 0);
    ASSERT_EQ(Corre({"build", Ruta("marked.json"), "-o", Ruta("marked.kolma")}).salida, 0);
    ASSERT_EQ(Corre({"build", Ruta("sea.json"), "-o", Ruta("password.kolma"), "--password", "secret"}).salida,
              0);
    // The content is whatever follows the last line feed. It has to be equal in all three files,
    // which shows that neither the flag nor the password takes part in how it is written.
    const QByteArray lineaCifrada = Lee("plain.kolma").split('\n').last();
    for (const char* nombre : {"marked.kolma", "password.kolma"}) {
        const QList<QByteArray> lineas = Lee(nombre).split('\n');
        // Index 3 is the fourth line of the header, the place where the mark is expected.
        EXPECT_EQ(lineas[3], QByteArray("PASSWORD PROTECTED")) << nombre;
        EXPECT_EQ(lineas.last(), lineaCifrada) << nombre;
        // Show gets no password here and must still print the novel. For password.kolma the flag
        // comes back true although its JSON said false, so the option alone sets it.
        const Corrida mostrada = Corre({"show", Ruta(nombre)});
        ASSERT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
        EXPECT_TRUE(mostrada.salidaEstandar.contains("\"protected\": true,")) << nombre;
    }
    EXPECT_FALSE(Lee("plain.kolma").contains("PASSWORD"));
}

TEST_F(Construye, AMissingIdAndCreationDateAreMadeAndScenesNeedOnlyTheirId)
{
    // "start" is 0 although the only scene has the id 3, as it counts places in the list.
    Escribe("short.json", R"({"title": "Short", "start": 0, "scenes": [{"id": 3}]})");
    ASSERT_EQ(Corre({"build", Ruta("short.json"), "-o", Ruta("short.kolma")}).salida, 0);
    const QList<QByteArray> lineas = Lee("short.kolma").split('\n');
    // Four characters for "id: " and 64 for the id that was made, the length of the one in
    // `novela`.
    EXPECT_EQ(lineas[5].size(), 4 + 64);
    // A missing version keeps its line with an empty value, so the lines after it do not move up.
    EXPECT_EQ(lineas[8], QByteArray("version: "));
    EXPECT_EQ(lineas[9], "created: " + QDate::currentDate().toString(Qt::ISODate).toUtf8());
    const Corrida mostrada = Corre({"show", Ruta("short.kolma")});
    // Fields left out are printed with their defaults, and the exits that were not given appear as
    // empty ones.
    EXPECT_TRUE(mostrada.salidaEstandar.contains(R"("position": [0.0, 0.0],)"));
    EXPECT_TRUE(mostrada.salidaEstandar.contains(R"({"to": null, "label": null})"));
}

// Every character but the line feed stands in a header line as it is: a carriage return, the
// other line and page breaks of Unicode, a NUL.
TEST_F(Construye, HeaderTextsKeepEveryOtherCharacter)
{
    // In a raw string the compiler leaves the backslashes alone, so the file holds JSON escapes
    // and it is the tool that turns them into characters.
    Escribe("odd.json", R"({"title": "Sea\r", "author": "Ana\u2028Bo\u0085", "version": "1\t\u000b\f\u0000",
                            "start": 0, "scenes": [{"id": 0}]})");
    const Corrida construida = Corre({"build", Ruta("odd.json"), "-o", Ruta("odd.kolma")});
    ASSERT_EQ(construida.salida, 0) << construida.errores.toStdString();
    // Fourteen pieces mean thirteen line feeds; a break added or lost by one of these characters
    // would change the number.
    EXPECT_EQ(Lee("odd.kolma").split('\n').size(), 14);
    const Corrida mostrada = Corre({"show", Ruta("odd.kolma")});
    ASSERT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
    EXPECT_TRUE(mostrada.salidaEstandar.contains(R"("title": "Sea\r",)"))
        << mostrada.salidaEstandar.toStdString();
    // This literal is not raw, so it holds the two characters themselves: show prints U+2028 and
    // U+0085 as they are, while the control characters in the title and the version come back as
    // escapes.
    EXPECT_TRUE(mostrada.salidaEstandar.contains("\"author\": \"Ana\u2028Bo\u0085\","));
    EXPECT_TRUE(mostrada.salidaEstandar.contains(R"("version": "1\t\u000b\f\u0000",)"));
    EXPECT_TRUE(mostrada.salidaEstandar.contains(R"("protected": false,)"));
}

// One malformed novel and a piece of the message it must cause, mostly the path of the field
// followed by what was expected there.
struct CasoErroneo {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* nombre;
    QByteArray json;
    const char* campo;
};

// CarpetaCli already brings the test base class, so the parameter comes from WithParamInterface;
// TestWithParam would bring that base a second time.
class JsonNovelaErronea : public Pruebas::CarpetaCli, public testing::WithParamInterface<CasoErroneo> {};

TEST_P(JsonNovelaErronea, ExitsTwoNamingTheFieldAndWritesNothing)
{
    Escribe("bad.json", GetParam().json);
    const Corrida corrida = Corre({"build", Ruta("bad.json"), "-o", Ruta("bad.kolma")});
    EXPECT_EQ(corrida.salida, 2);
    EXPECT_TRUE(corrida.errores.contains(GetParam().campo)) << corrida.errores.toStdString();
    // One line feed means a message of one line, even when the name of the offending field holds a
    // line feed itself; that name is printed with the escape \n.
    EXPECT_EQ(corrida.errores.count('\n'), 1);
    EXPECT_FALSE(QFile::exists(Ruta("bad.kolma")));
}

// Some cases sit on a boundary. 18446744073709551615 is 2^64 - 1, which cut to 32 bits would pass
// as -1. 1e300 fits a double but not a single (about 3.4e38), so it parses and fails at its field;
// 1e400 is past a double too and fails in the parser. Byte 53 is the last digit of that 1e400,
// counting from 1: 48 characters come before the number and it has five. With a single scene, 0 is
// the one valid place, so a "start" or "to" of 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    KolmaCli, JsonNovelaErronea,
    testing::Values(
        CasoErroneo{"NotJson", "{\"scenes\": [", "bad JSON at byte"},
        CasoErroneo{"NotAnObject", "[]", "the top: expected a novel object"},
        CasoErroneo{"NoScenes", R"({"start": 0})", "scenes: expected a list of at least one scene"},
        CasoErroneo{"NoStart", R"({"scenes": [{"id": 0}]})", "start: expected a 32-bit integer"},
        CasoErroneo{"StartOutside", R"({"start": 1, "scenes": [{"id": 0}]})", "start: expected the position"},
        CasoErroneo{"IdPastSixtyFourBits", R"({"start": 0, "scenes": [{"id": 18446744073709551615}]})",
                    "scenes[0].id: expected a 32-bit integer"},
        CasoErroneo{"SceneWithoutId", R"({"start": 0, "scenes": [{"title": "x"}]})", "scenes[0].id"},
        CasoErroneo{"TitleNotText", R"({"title": 7, "start": 0, "scenes": [{"id": 0}]})",
                    "title: expected a text"},
        CasoErroneo{"UnknownActivity", R"({"start": 0, "scenes": [{"id": 0, "activity": "dance"}]})",
                    "scenes[0].activity"},
        CasoErroneo{"PositionOfThree", R"({"start": 0, "scenes": [{"id": 0, "position": [1, 2, 3]}]})",
                    "scenes[0].position"},
        CasoErroneo{"SingleOutOfRange", R"({"start": 0, "scenes": [{"id": 0, "soundDelay": 1e300}]})",
                    "scenes[0].soundDelay"},
        CasoErroneo{"ExitToNoScene", R"({"start": 0, "scenes": [{"id": 0, "exits": [{"to": 1}]}]})",
                    "scenes[0].exits[0].to"},
        CasoErroneo{"SixExits", R"({"start": 0, "scenes": [{"id": 0, "exits": [{},{},{},{},{},{}]}]})",
                    "scenes[0].exits: expected a list of at most five exits"},
        CasoErroneo{"LabelNotText", R"({"start": 0, "scenes": [{"id": 0, "exits": [{"label": false}]}]})",
                    "scenes[0].exits[0].label"},
        CasoErroneo{"UnknownField", R"({"start": 0, "scenes": [{"id": 0, "colour": "red"}]})",
                    "scenes[0].colour: unknown field"},
        CasoErroneo{"UnknownFieldWithALineFeed", R"({"start": 0, "scenes": [{"id": 0, "col\nour": "red"}]})",
                    R"(scenes[0].col\nour: unknown field)"},
        CasoErroneo{"SameIdTwice", R"({"start": 0, "scenes": [{"id": 4}, {"id": 4}]})",
                    "scenes[1].id: the id 4 is taken by scenes[0]"},
        CasoErroneo{"NumberPastADouble", R"({"start": 0, "scenes": [{"id": 0, "soundDelay": 1e400}]})",
                    "bad JSON at byte 53: number out of range at line 1, column 53"},
        // A line feed would write a header line of its own: a protection mark, another id.
        CasoErroneo{"LineFeedInTitle",
                    R"({"title": "Sea\nPASSWORD PROTECTED", "start": 0, "scenes": [{"id": 0}]})",
                    "title: expected a text without a line feed"},
        CasoErroneo{"LineFeedInAuthor", R"({"author": "Ana\n", "start": 0, "scenes": [{"id": 0}]})",
                    "author: expected a text without a line feed"},
        CasoErroneo{"LineFeedInVersion", R"({"version": "1\nid: other", "start": 0, "scenes": [{"id": 0}]})",
                    "version: expected a text without a line feed"},
        CasoErroneo{"LineFeedInId", R"({"id": "\nabc", "start": 0, "scenes": [{"id": 0}]})",
                    "id: expected a text without a line feed"},
        CasoErroneo{"LineFeedInCreated", R"({"created": "2024\n", "start": 0, "scenes": [{"id": 0}]})",
                    "created: expected a text without a line feed"}),
    [](const testing::TestParamInfo<CasoErroneo>& info) { return info.param.nombre; });

TEST_F(Construye, BadArgumentsExitTwoAndAMissingInputExitsOne)
{
    // The input is a good novel, so the build cases that use it can fail only for their arguments
    // or their output path.
    Escribe("sea.json", novela);
    // This test writes no sea.kolma, yet the show and pack cases that name it expect 2 and not 1:
    // the arguments are judged before the input is opened. The "no folder" case expects 1 because
    // build does not create a missing folder for its output.
    const struct {
        QStringList argumentos;
        int salida;
        const char* motivo;
    } casos[] = {
        {{"build", Ruta("sea.json")}, 2, "needs -o FILE"},
        {{"build", "-o", Ruta("x.kolma")}, 2, "needs an input file"},
        {{"build", Ruta("sea.json"), "-o"}, 2, "-o needs a value"},
        {{"build", Ruta("sea.json"), "-o", Ruta("x.kolma"), "--colour", "red"}, 2, "unknown option --colour"},
        {{"build", Ruta("missing.json"), "-o", Ruta("x.kolma")}, 1, "cannot read"},
        {{"build", Ruta("sea.json"), "-o", Ruta("no folder/x.kolma")}, 1, "cannot write"},
        {{"show"}, 2, "needs an input file"},
        {{"show", Ruta("sea.kolma"), "--password", "x"}, 2, "unknown option --password"},
        {{"pack", Ruta("sea.kolma")}, 2, "needs -o FILE"},
    };
    for (const auto& caso : casos) {
        const Corrida corrida = Corre(caso.argumentos);
        // The joined arguments tell which row failed, as all rows share this one test and a failed
        // check does not stop the loop.
        EXPECT_EQ(corrida.salida, caso.salida) << caso.argumentos.join(' ').toStdString();
        EXPECT_TRUE(corrida.errores.contains(caso.motivo)) << corrida.errores.toStdString();
    }
}

} // namespace
