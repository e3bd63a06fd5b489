// Stories in Twee 3 into novel files and back, through the real companion and real files.
#include "tests/cli/corrida.h"
#include "tests/support/printers.h"

#include <QCryptographicHash>
#include <QDate>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Pruebas::Corre;
using Pruebas::Corrida;

// A story as another tool would write it: text before the first passage, special and code
// passages, every link form, too many links, a link to no passage and story-format markup.
const QByteArray faro = R"(Notes before the first passage belong to none.
:: StoryTitle
Lighthouse

:: StoryData
{
  "ifid": "3B1D1C1E-0A4B-4C5D-8E6F-7A8B9C0D1E2F",
  "format": "Any",
  "format-version": "1.0.0",
  "start": "Shore"
}

:: StoryInit
<<set $lamp to true>>

:: Code [script]
window.lamp = true;

:: Looks [stylesheet]
body { color: navy; }

:: Gate [wet] {"position":"100,50","size":"100,100"}
Four ways out.
[[North]]
[[Go east->East]] [[West<-Go west]]
[[Go south|South]]

:: Shore {"position":"-20.5,300"}
Waves. The lamp is (if: $lamp)[lit].
[[1->Gate]] [[2->Gate]] [[3->Gate]]
[[4->Gate]] [[5->Gate]] [[6->Gate]] [[7->Gate]]

:: North
You reach [[the rocks->Rocks]].

:: East
The end.

:: West
The end.

:: South
The end.
)";

// Judges novel files through the show command's JSON instead of their bytes, so a test depends on
// what a novel holds and not on how it is stored.
class Twee : public Pruebas::CarpetaCli {
public:
    Json Muestra(const QString& nombre) const
    {
        const Corrida mostrada = Corre({"show", Ruta(nombre)});
        // ASSERT cannot be used in a function that returns a value. A failed show is recorded
        // here, and the parse below then throws if the output is no JSON.
        EXPECT_EQ(mostrada.salida, 0) << mostrada.errores.toStdString();
        return Json::parse(mostrada.salidaEstandar.toStdString());
    }

    // Each scene on one line: activity, title, position, dialogue, then each exit that leads
    // somewhere or has a label, as "exit:label->position".
    static std::vector<std::string> Escenas(const Json& novela)
    {
        // The lines come in position order, so the number after an arrow is also an index into the
        // returned list.
        std::vector<std::string> escenas;
        for (const Json& escena : novela["scenes"]) {
            // The title is printed bare and must be a string, since get throws on null. Position
            // and dialogue are dumped as JSON, which escapes line breaks and so keeps each scene
            // on one line.
            std::string linea = escena["activity"].get<std::string>() + " " +
                                escena["title"].get<std::string>() + " " + escena["position"].dump() + " " +
                                escena["dialogue"].dump();
            // show must write all five exits even when they are empty, since indexing a const
            // array checks no bounds.
            for (size_t salida = 0; salida < 5; ++salida) {
                const Json& exit = escena["exits"][salida];
                // An exit with a label but no target is kept, as in 0:"the rocks"->null. Only an
                // exit with neither is left out.
                if (!exit["to"].is_null() || !exit["label"].is_null()) {
                    // Appended piece by piece: GCC's optimiser warns wrongly on a sum of temporaries here.
                    linea += ' ';
                    linea += std::to_string(salida);
                    linea += ':';
                    // dump tells a missing label, null, from an empty one, which prints as a pair
                    // of quotes.
                    linea += exit["label"].dump();
                    linea += "->";
                    linea += exit["to"].dump();
                }
            }
            escenas.push_back(linea);
        }
        return escenas;
    }
};

TEST_F(Twee, ImportTakesEveryLinkFormSkipsSpecialPassagesAndReportsWhatItCutOrCouldNotPlace)
{
    Escribe("faro.twee", faro);

    const Corrida importada = Corre({"import", Ruta("faro.twee"), "-o", Ruta("faro.kolma")});

    // Code 3 means that the novel was written and that something was reported; Muestra reads the
    // written file below.
    EXPECT_EQ(importada.salida, 3) << importada.errores.toStdString();
    // Skipped passages come first, then the findings of each scene in order. StoryTitle and
    // StoryData are used without a report. Shore has 7 links and a scene holds 5 exits, so the
    // last 2 are cut.
    EXPECT_EQ(importada.salidaEstandar,
              "passage \"StoryInit\": skipped-passage: a special passage\n"
              "passage \"Code\": skipped-passage: tagged script\n"
              "passage \"Looks\": skipped-passage: tagged stylesheet\n"
              "scene #1 (position 1) \"Shore\": format-markup: (if:\n"
              "scene #1 (position 1) \"Shore\": too-many-links: 7 links, the last 2 cut\n"
              "scene #2 (position 2) \"North\": missing-passage: option 1 (exit 0) to "
              "\"Rocks\"\n");
    EXPECT_TRUE(importada.errores.isEmpty()) << importada.errores.toStdString();
    const Json novela = Muestra("faro.kolma");
    EXPECT_EQ(novela["title"], "Lighthouse");
    // The identity is the MD5 of the story's identifier exactly as written, in lower-case hex, so
    // importing the story again gives the same novel identity.
    EXPECT_EQ(novela["id"],
              QCryptographicHash::hash("3B1D1C1E-0A4B-4C5D-8E6F-7A8B9C0D1E2F", QCryptographicHash::Md5)
                  .toHex()
                  .toStdString());
    // Only story passages become scenes: Gate is 0 and Shore is 1, although special and code
    // passages stand before both.
    EXPECT_EQ(novela["start"], 1);
    // A passage with links becomes a choice and one without becomes narration. Links leave the
    // dialogue, so "You reach [[the rocks->Rocks]]." keeps "You reach ." and a labelled exit to
    // nowhere. Story-format markup stays in the text. A passage without a position gets 0,0.
    EXPECT_EQ(
        Escenas(novela),
        (std::vector<std::string>{
            R"(choice Gate [100.0,50.0] "Four ways out." 0:"North"->2 1:"Go east"->3 2:"Go west"->4 3:"Go south"->5)",
            R"(choice Shore [-20.5,300.0] "Waves. The lamp is (if: $lamp)[lit]." 0:"1"->0 1:"2"->0 2:"3"->0 3:"4"->0 4:"5"->0)",
            R"(choice North [0.0,0.0] "You reach ." 0:"the rocks"->null)",
            R"(narration East [0.0,0.0] "The end.")",
            R"(narration West [0.0,0.0] "The end.")",
            R"(narration South [0.0,0.0] "The end.")",
        }));
}

TEST_F(Twee, TheStartIsTheFirstStoryPassageWhereStoryDataNamesNone)
{
    // This special passage stands before First, so a start of 0 shows that it takes no position.
    const QByteArray especial = "\n:: StoryInit\nSetup.\n";
    const QByteArray pasajes = "\n:: First\nHello.\n[[Next]]\n\n:: Next\nBye.\n";
    struct Caso {
        QByteArray datos;
        int salida;
        QByteArray hallazgos;
    };
    // Each case exits with 3 because StoryInit is always reported. The first case shows that
    // leaving out the start is no finding by itself, while a start that names no passage and a
    // missing StoryData each add one.
    const std::vector<Caso> casos = {
        {":: StoryData\n{\"ifid\": \"D2A0C5E4-1111-4222-8333-444455556666\"}\n", 3,
         "passage \"StoryInit\": skipped-passage: a special passage\n"},
        {":: StoryData\n{\"ifid\": \"D2A0C5E4-1111-4222-8333-444455556666\", \"start\": \"Gone\"}\n", 3,
         "passage \"StoryInit\": skipped-passage: a special passage\n"
         "passage \"StoryData\": missing-passage: start \"Gone\"\n"},
        {"", 3,
         "passage \"StoryInit\": skipped-passage: a special passage\n"
         "passage \"StoryData\": no-ifid\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.datos.toStdString());
        // The same two file names serve every case, so each import from the second on replaces an
        // earlier novel.
        Escribe("start.twee", caso.datos + especial + pasajes);
        const Corrida importada = Corre({"import", Ruta("start.twee"), "-o", Ruta("start.kolma")});
        EXPECT_EQ(importada.salida, caso.salida) << importada.errores.toStdString();
        EXPECT_EQ(importada.salidaEstandar, caso.hallazgos);
        const Json novela = Muestra("start.kolma");
        EXPECT_EQ(novela["start"], 0);
        EXPECT_EQ(Escenas(novela), (std::vector<std::string>{R"(choice First [0.0,0.0] "Hello." 0:"Next"->1)",
                                                             R"(narration Next [0.0,0.0] "Bye.")"}));
    }

    // Without StoryInit and with an identifier present, nothing is left to report and the code is
    // 0. The header also lacks the space after its colons and is still recognised.
    Escribe("plain.twee", "::StoryData\n{\"ifid\": \"D2A0C5E4-1111-4222-8333-444455556666\"}\n" + pasajes);
    const Corrida limpia = Corre({"import", Ruta("plain.twee"), "-o", Ruta("plain.kolma")});
    EXPECT_EQ(limpia.salida, 0) << limpia.salidaEstandar.toStdString() << limpia.errores.toStdString();
    EXPECT_TRUE(limpia.salidaEstandar.isEmpty());
}

// Every activity, a narrator, a question's variable, a random choice, a looping and a delayed
// sound, pictures in the novel's folder, labels on empty exits and none on linked ones, labels
// and titles holding the marks of links and headers, repeated, empty and reserved titles, a
// dialogue with a link's brackets, a header's marks and trailing space, and a start scene that
// is not the first.
const QByteArray novela = R"({
  "id": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
  "title": "Sea", "author": "Ana", "version": "2", "created": "2024-03-07", "start": 2,
  "scenes": [
    {"id": 4, "position": [120.0, -40.5], "activity": "narration", "title": "Shore", "narrator": "Ana",
     "dialogue": "Hello %name%!\n:: not a header\nSee [[this]] ", "picture": "img/sea.png",
     "sound": "sound/sea.ogg", "soundDelay": 1.5, "soundLoop": false,
     "exits": [{"to": 1}, {"to": null}, {"to": null}, {"to": 3, "label": "never shown"}]},
    {"id": 9, "position": [0.1, 1e+30], "activity": "question", "title": "Shore", "variable": "name",
     "picture": "img/sea.png", "soundLoop": true, "exits": [{"to": 2}]},
    {"id": 2, "position": [-3.0, 4.0], "activity": "choice", "title": "Where -> [to]|now", "randomOrder": true,
     "dialogue": "Where to, %name%?",
     "exits": [{"to": null, "label": "Stay"}, {"to": 0, "label": " Back  "}, {"to": 3, "label": "On [[x]] ->"},
               {"to": 1}]},
    {"id": 0, "activity": "puzzle", "title": "", "dialogue": "Solve it.", "exits": [{"to": 1, "label": "Done"}]},
    {"id": 7, "title": "StoryInit", "dialogue": "The end."}
  ]
})";

// Export must write enough into the story for import to rebuild every field of every scene. Any
// report from the import, or any difference in what show prints, fails the test.
TEST_F(Twee, EachActivityExportedAndImportedAgainIsTheSameNovel)
{
    Escribe("novel/sea.json", novela);
    ASSERT_EQ(Corre({"build", Ruta("novel/sea.json"), "-o", Ruta("novel/sea.kolma")}).salida, 0);
    // Export does not create folders. A folder apart from the novel's forces the media paths to be
    // rewritten, from img/sea.png to ../novel/img/sea.png.
    QDir().mkpath(Ruta("story"));

    const Corrida exportada = Corre({"export", Ruta("novel/sea.kolma"), "-o", Ruta("story/sea.twee")});
    ASSERT_EQ(exportada.salida, 0) << exportada.errores.toStdString();
    const QByteArray historia = Lee("story/sea.twee");
    // Repeated, empty and reserved titles are told apart by the identity; paths are the story's.
    for (const char* parte : {":: Shore #4 [narration] {\"position\":\"120,-40.5\",\"id\":4,",
                              "\"picture\":\"../novel/img/sea.png\",\"sound\":\"../novel/sound/sea.ogg\"",
                              ":: Shore #9 [question]", ":: Where - (to)/now [choice]", ":: #0 [puzzle]",
                              ":: StoryInit #7 [narration]", "\n[[On [[x] ] ->->#0]]\n[[Shore #9]]\n",
                              "\"start\": \"Where - (to)/now\""})
        EXPECT_TRUE(historia.contains(parte)) << parte << "\n" << historia.toStdString();

    // The result goes back into the novel's folder, so its relative paths can equal those of
    // sea.kolma.
    const Corrida importada = Corre({"import", Ruta("story/sea.twee"), "-o", Ruta("novel/again.kolma")});
    EXPECT_EQ(importada.salida, 0) << importada.salidaEstandar.toStdString()
                                   << importada.errores.toStdString();
    // The indented dump puts each value on its own line, which makes a mismatch easy to find.
    EXPECT_EQ(Muestra("novel/again.kolma").dump(2), Muestra("novel/sea.kolma").dump(2));
}

TEST_F(Twee, TheSameStoryGivesTheSameBytesOnAnyDay)
{
    Escribe("faro.twee", faro);
    // Code 3 is expected, since this story always has findings; the novel is written all the same.
    ASSERT_EQ(Corre({"import", Ruta("faro.twee"), "-o", Ruta("one.kolma")}).salida, 3);
    ASSERT_EQ(Corre({"import", Ruta("faro.twee"), "-o", Ruta("two.kolma")}).salida, 3);

    EXPECT_EQ(Lee("one.kolma"), Lee("two.kolma"));
    // Two runs on one day would match even if the file held the date, so its absence is checked
    // apart.
    EXPECT_FALSE(
        Lee("one.kolma").contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1()));
}

TEST_F(Twee, ExportRefusesAPublishedNovelInOneLine)
{
    // There are two ways to be published: by the novel's own flag, as here, and by being packed,
    // as open.kolma is below. Both must be refused.
    Escribe("sea.json", R"({"title": "Sea", "published": true, "start": 0, "scenes": [{"id": 0}]})");
    ASSERT_EQ(Corre({"build", Ruta("sea.json"), "-o", Ruta("sea.kolma")}).salida, 0);
    Escribe("open.json", R"({"title": "Sea", "start": 0, "scenes": [{"id": 0}]})");
    ASSERT_EQ(Corre({"build", Ruta("open.json"), "-o", Ruta("open.kolma")}).salida, 0);
    ASSERT_EQ(Corre({"pack", Ruta("open.kolma"), "-o", Ruta("open.kolmax")}).salida, 0);

    for (const char* publicada : {"sea.kolma", "open.kolmax"}) {
        const Corrida corrida = Corre({"export", Ruta(publicada), "-o", Ruta("sea.twee")});
        EXPECT_EQ(corrida.salida, 1) << publicada;
        EXPECT_EQ(corrida.errores,
                  "kolma-cli export: " + Ruta(publicada).toUtf8() + ": a published novel is not exported\n");
        // The refusal must come without an output file being left behind.
        EXPECT_FALSE(QFile::exists(Ruta("sea.twee")));
    }
}

TEST_F(Twee, BadArgumentsExitTwoAndWhatCannotBeReadOrWrittenExitsOne)
{
    Escribe("faro.twee", faro);
    Escribe("open.json", R"({"title": "Sea", "start": 0, "scenes": [{"id": 0, "dialogue": "Hello"}]})");
    ASSERT_EQ(Corre({"build", Ruta("open.json"), "-o", Ruta("open.kolma")}).salida, 0);
    // Loose text, a title and a stylesheet are all present, yet none of them is a story passage,
    // so import has nothing to make a scene of.
    Escribe("empty.twee", "No passage here.\n:: StoryTitle\nNothing\n\n:: Looks [stylesheet]\nbody {}\n");
    Escribe("earlier.kolma", "the earlier file");
    struct Caso {
        QStringList argumentos;
        int salida;
        const char* motivo;
    };
    // Names that hold a dot are turned into paths in the test's folder and all other words are
    // passed as they stand. A new case must therefore give its files a dot and its options none.
    const std::vector<Caso> casos = {
        {{"import", "faro.twee"}, 2, "needs -o FILE"},
        {{"import", "faro.twee", "-o", "x.kolma", "--json"}, 2, "unknown option --json"},
        {{"import", "faro.twee", "open.kolma", "-o", "x.kolma"}, 2, "takes one input file"},
        {{"export", "open.kolma", "-o", "x.twee", "--password", "p"}, 2, "unknown option --password"},
        {{"export", "open.kolma"}, 2, "needs -o FILE"},
        {{"import", "gone.twee", "-o", "x.kolma"}, 1, "cannot read"},
        {{"import", "empty.twee", "-o", "x.kolma"}, 1, "holds no story passage"},
        {{"export", "gone.kolma", "-o", "x.twee"}, 1, "cannot read"},
        {{"export", "faro.twee", "-o", "x.twee"}, 1, "faro.twee"},
        {{"import", "faro.twee", "-o", "missing/x.kolma"}, 1, "cannot write"},
        {{"export", "open.kolma", "-o", "missing/x.twee"}, 1, "cannot write"},
    };
    for (const Caso& caso : casos) {
        QStringList argumentos;
        for (const QString& argumento : caso.argumentos)
            argumentos << (argumento.contains(u'.') ? Ruta(argumento) : argumento);
        SCOPED_TRACE(argumentos.join(u' ').toStdString());
        const Corrida corrida = Corre(argumentos);
        EXPECT_EQ(corrida.salida, caso.salida);
        EXPECT_EQ(corrida.errores.count('\n'), 1) << corrida.errores.toStdString();
        EXPECT_TRUE(corrida.errores.contains(caso.motivo)) << corrida.errores.toStdString();
        // This holds for every case because no case may create either file; one that did would
        // make the later ones fail too.
        EXPECT_FALSE(QFile::exists(Ruta("x.kolma")) || QFile::exists(Ruta("x.twee")));
    }

    // On a full disk, an earlier file keeps every byte.
    for (const QStringList& argumentos :
         {QStringList{"import", Ruta("faro.twee"), "-o", Ruta("earlier.kolma")},
          QStringList{"export", Ruta("open.kolma"), "-o", Ruta("earlier.kolma")}}) {
        // No file may grow past 64 bytes here, so the new output fails partway. The target exists
        // already and must keep its old content, which a direct overwrite would have lost.
        const Corrida corrida = Pruebas::CorreConLimite(argumentos, 64);
        EXPECT_EQ(corrida.salida, 1) << corrida.errores.toStdString();
        EXPECT_TRUE(corrida.errores.contains("cannot write")) << corrida.errores.toStdString();
        EXPECT_EQ(Lee("earlier.kolma"), "the earlier file");
    }
}

} // namespace
