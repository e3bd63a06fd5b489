/*
 * Runs the play command on small stories and checks its exit code, standard output and standard
 * error. Before each test a five-scene tale is written as JSON and built into tale.kolma, which
 * the plays then open, so the build has to succeed first. A reading follows exits from the start
 * scene, using up the given answers and choices, until it meets an ending, a puzzle or a scene for
 * which nothing was given. With --explore the story is searched for its endings instead, and each
 * is reported with the arguments that lead there.
 */
#include "tests/cli/corrida.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Pruebas::Corre;
using Pruebas::Corrida;

// A pier, a question for the name, a door chosen in random order, a lamp puzzle, and an attic
// nothing leads to; identities run apart from positions.
class Recorre : public Pruebas::CarpetaCli {
public:
    void SetUp() override
    {
        // "to" holds a position, not an id: the Door's exit 1 goes to position 3, which is scene
        // #23. Exits 0 and 2 of the Door have neither target nor label and are not offered; exit 3
        // has a label and no target, so it is offered and ends the story. That leaves options 2
        // and 4, numbers the tests below depend on.
        Escribe("tale.json", R"({"title": "Tale", "start": 0, "scenes": [
            {"id": 50, "title": "Pier", "exits": [{"to": 1}]},
            {"id": 41, "title": "Name", "activity": "question", "narrator": "Keeper", "dialogue": "Who are you?",
             "variable": "name", "exits": [{"to": 2}]},
            {"id": 32, "title": "Door", "activity": "choice", "narrator": "Keeper", "dialogue": "Come in, %name%?",
             "randomOrder": true,
             "exits": [{"to": null}, {"to": 3, "label": "Yes, %name% will"}, {"to": null},
                       {"to": null, "label": "No"}]},
            {"id": 23, "title": "Lamp", "activity": "puzzle"},
            {"id": 14, "title": "Attic", "exits": [{"to": 0}]}]})");
        const Corrida construida = Corre({"build", Ruta("tale.json"), "-o", Ruta("tale.kolma")});
        ASSERT_EQ(construida.salida, 0) << construida.errores.toStdString();
    }
};

// The spaces around "  Ana " are trimmed before the name replaces %name% in both dialogue and
// label. The Door's options are expected in exit order although the scene asks for random order,
// and scenes with a single exit go on without using up a choice.
TEST_F(Recorre, ReadsTheRouteWithTheAnswerPutInAndStopsAtThePuzzle)
{
    // The editor's option 2 is exit 1.
    for (const QStringList& eleccion : {QStringList{"--choose", "1"}, QStringList{"--option", "2"}}) {
        const Corrida corrida =
            Corre(QStringList{"play", Ruta("tale.kolma"), "--answer", "  Ana "} + eleccion);

        EXPECT_EQ(corrida.salida, 0) << corrida.errores.toStdString();
        EXPECT_EQ(corrida.salidaEstandar, QByteArray("scene #50 (position 0) \"Pier\"\n"
                                                     "  \u2026\n"
                                                     "  option 1 (exit 0): Continue\n"
                                                     "  -> option 1 (exit 0)\n"
                                                     "scene #41 (position 1) \"Name\"\n"
                                                     "  Keeper: Who are you?\n"
                                                     "  option 1 (exit 0): Answer\n"
                                                     "  answer: Ana\n"
                                                     "  -> option 1 (exit 0)\n"
                                                     "scene #32 (position 2) \"Door\"\n"
                                                     "  Keeper: Come in, Ana?\n"
                                                     "  option 2 (exit 1): Yes, Ana will\n"
                                                     "  option 4 (exit 3): No\n"
                                                     "  -> option 2 (exit 1)\n"
                                                     "scene #23 (position 3) \"Lamp\"\n"
                                                     "  \u2026\n"
                                                     "a puzzle: the reading stops here\n"))
            << eleccion.join(' ').toStdString();
        // Unused answers or choices would be reported here, so an empty text also shows that both
        // were consumed.
        EXPECT_TRUE(corrida.errores.isEmpty()) << corrida.errores.toStdString();
    }
}

TEST_F(Recorre, JsonListsTheScenesInReadingOrder)
{
    const Corrida corrida = Corre({"play", Ruta("tale.kolma"), "--json", "--answer=Bo", "--choose=3"});

    EXPECT_EQ(corrida.salida, 0) << corrida.errores.toStdString();
    // ordered_json keeps the keys as the command wrote them, so dump() can be compared with
    // literal text; plain json would sort them.
    const auto json = nlohmann::ordered_json::parse(corrida.salidaEstandar.toStdString());
    ASSERT_EQ(json.size(), 3u);
    // "scene" is the position, 0, and not the id, 50. An exit without a label stays null here,
    // where the text output shows "Continue".
    EXPECT_EQ(json[0].dump(),
              R"({"scene":0,"narrator":"","dialogue":"…","options":[{"exit":0,"label":null}],)"
              R"("answer":null,"taken":0})");
    EXPECT_EQ(json[1]["answer"], "Bo");
    // Choice 3 takes exit 3, which has no target, so this last scene carries "end"; the first
    // scene above has no such key.
    EXPECT_EQ(json[2].dump(), R"({"scene":2,"narrator":"Keeper","dialogue":"Come in, Bo?","options":)"
                              R"([{"exit":1,"label":"Yes, Bo will"},{"exit":3,"label":"No"}],)"
                              R"("answer":null,"taken":3,"end":"end"})");

    // Where the reading stops short, the last scene says why and took no exit.
    const Corrida parada = Corre({"play", Ruta("tale.kolma"), "--json"});
    const auto detenida = nlohmann::ordered_json::parse(parada.salidaEstandar.toStdString());
    // Without an answer the reading passes the Pier and halts at the Name, hence two scenes. The
    // size is asserted because indexing a const array out of range is undefined.
    ASSERT_EQ(detenida.size(), 2u);
    EXPECT_EQ(detenida[1]["end"], "waits-for-answer");
    EXPECT_TRUE(detenida[1]["taken"].is_null());
}

TEST_F(Recorre, StopsWhereTheReaderIsAskedAndNothingIsGiven)
{
    // Leftovers are counted over choices and answers together: with "3,1" and a second answer,
    // exit 3 ends the story and leaves choice 1 and "Bo", so 2. They are reported but the code
    // stays 0. Choosing an exit the scene does not offer, such as option 3 (exit 2), gives code 2.
    const struct {
        QStringList argumentos;
        int salida;
        const char* ultimaLinea;
        const char* errores;
    } casos[] = {
        {{}, 0, "waits for an answer: --answer TEXT", ""},
        {{"--answer", "Ana"}, 0, "waits for a choice: --option one of 2, 4 (--choose one of 1, 3)", ""},
        {{"--answer", "Ana", "--choose", "3"}, 0, "the end", ""},
        {{"--answer", "Ana", "--option", "4"}, 0, "the end", ""},
        {{"--answer", "Ana", "--choose", "3,1", "--answer", "Bo"},
         0,
         "the end",
         "kolma-cli play: 2 of the choices and answers given were not used\n"},
        {{"--answer", "Ana", "--option=4,2", "--choose", "1"},
         0,
         "the end",
         "kolma-cli play: 2 of the choices and answers given were not used\n"},
        {{"--answer", "Ana", "--choose", "0"},
         2,
         "stops: the choice is no option this scene offers",
         "kolma-cli play: scene #32 (position 2) offers no option 1 (exit 0)\n"},
        {{"--answer", "Ana", "--option", "3"},
         2,
         "stops: the choice is no option this scene offers",
         "kolma-cli play: scene #32 (position 2) offers no option 3 (exit 2)\n"},
    };
    for (const auto& caso : casos) {
        const Corrida corrida = Corre(QStringList{"play", Ruta("tale.kolma")} + caso.argumentos);
        const QString nombre = caso.argumentos.join(' ');
        EXPECT_EQ(corrida.salida, caso.salida) << nombre.toStdString();
        // The newline in front makes the match cover the whole last line, not just its tail.
        EXPECT_TRUE(corrida.salidaEstandar.endsWith(QByteArray("\n") + caso.ultimaLinea + "\n"))
            << nombre.toStdString() << "\n"
            << corrida.salidaEstandar.toStdString();
        EXPECT_EQ(corrida.errores, QByteArray(caso.errores)) << nombre.toStdString();
    }
}

// The depth counts scenes read, the ending included: Pier, Name and Door make 3, and the Lamp
// makes 4. The Attic has an exit to the Pier, but nothing leads to it, so it stays unreached
// however deep the search goes.
TEST_F(Recorre, ExploringListsTheEndingsWithTheirChoicesAndTheScenesNotReached)
{
    const Corrida texto = Corre({"play", Ruta("tale.kolma"), "--explore"});
    EXPECT_EQ(texto.salida, 0) << texto.errores.toStdString();
    EXPECT_EQ(
        texto.salidaEstandar,
        "endings:\n"
        "  scene #32 (position 2) \"Door\": option 4 (exit 3) leads nowhere, 3 scenes in: --option 4 "
        "(--choose 3) --answer TEXT\n"
        "  scene #23 (position 3) \"Lamp\": a puzzle, 4 scenes in: --option 2 (--choose 1) --answer TEXT\n"
        "not reached in 1000 scenes:\n"
        "  scene #14 (position 4) \"Attic\"\n");

    // A depth of 3 stops before the Lamp, the fourth scene, so its ending disappears and position
    // 3 joins position 4 in "unreached". "choose" holds exits counted from 0, and "answers" is how
    // many answers the route needs.
    const Corrida json = Corre({"play", Ruta("tale.kolma"), "--explore", "--depth", "3", "--json"});
    EXPECT_EQ(json.salida, 0) << json.errores.toStdString();
    EXPECT_EQ(nlohmann::ordered_json::parse(json.salidaEstandar.toStdString()).dump(),
              R"({"endings":[{"scene":2,"id":32,"title":"Door","kind":"end","exit":3,"depth":3,"choose":[3],)"
              R"("answers":1}],"unreached":[3,4]})");
}

// The arguments an ending's route names read that route to its end, answers included.
TEST_F(Recorre, EachEndingsRouteReadsToItAndARoundWithNoWayOutIsNamed)
{
    // The Maze sends both exits to the Corridor, which leads back to the Maze, so nobody gets out
    // after choosing exit 0 at the Fork. The search has to report that round as an ending at the
    // Maze, three scenes in, instead of running on. The four scenes are reached, which leaves the
    // last list empty under its heading.
    Escribe("round.json", R"({"title": "Round", "start": 0, "scenes": [
        {"id": 7, "title": "Gate", "activity": "question", "variable": "who", "exits": [{"to": 1}]},
        {"id": 8, "title": "Fork", "activity": "choice",
         "exits": [{"to": 2, "label": "Maze"}, {"to": null, "label": "Home"}]},
        {"id": 9, "title": "Maze", "activity": "choice",
         "exits": [{"to": 3, "label": "Left"}, {"to": 3, "label": "Right"}]},
        {"id": 10, "title": "Corridor", "exits": [{"to": 2}]}]})");
    ASSERT_EQ(Corre({"build", Ruta("round.json"), "-o", Ruta("round.kolma")}).salida, 0);

    const Corrida explorada = Corre({"play", Ruta("round.kolma"), "--explore"});
    EXPECT_EQ(explorada.salida, 0) << explorada.errores.toStdString();
    EXPECT_EQ(
        explorada.salidaEstandar,
        "endings:\n"
        "  scene #8 (position 1) \"Fork\": option 2 (exit 1) leads nowhere, 2 scenes in: --option 2 "
        "(--choose 1) --answer TEXT\n"
        "  scene #9 (position 2) \"Maze\": no way out: every route from here goes round for ever, 3 scenes "
        "in: --option 1 (--choose 0) --answer TEXT\n"
        "not reached in 1000 scenes:\n");
    const auto json = nlohmann::ordered_json::parse(
        Corre({"play", Ruta("round.kolma"), "--explore", "--json"}).salidaEstandar.toStdString());
    ASSERT_EQ(json["endings"].size(), 2u);
    EXPECT_EQ(json["endings"][1]["kind"], "no-way-out");
    EXPECT_EQ(json["endings"][1]["title"], "Maze");

    // Uses the first ending's arguments as printed, with the word TEXT itself as the answer. The
    // option comes before the answer although the question is read first: choices and answers are
    // drawn on separately, so their order relative to each other does not matter.
    const Corrida leida = Corre({"play", Ruta("round.kolma"), "--option", "2", "--answer", "TEXT"});
    EXPECT_EQ(leida.salida, 0) << leida.errores.toStdString();
    EXPECT_TRUE(leida.salidaEstandar.endsWith("\nthe end\n")) << leida.salidaEstandar.toStdString();
    EXPECT_TRUE(leida.errores.isEmpty()) << leida.errores.toStdString();
}

TEST_F(Recorre, BadArgumentsExitTwoAndAnUnreadableFileOne)
{
    // Options run from 1 to 5 and choices from 0 to 4, so 0 and 6 are refused for the one, -1 and
    // 5 for the other. A single bad item spoils its list, as in "1,x", and --depth is refused
    // without --explore.
    const struct {
        QStringList argumentos;
        int salida;
    } casos[] = {
        {{"play", Ruta("tale.kolma"), "--choose", "1,x"}, 2},
        {{"play", Ruta("tale.kolma"), "--choose", "5"}, 2},
        {{"play", Ruta("tale.kolma"), "--choose", "-1"}, 2},
        {{"play", Ruta("tale.kolma"), "--option", "0"}, 2},
        {{"play", Ruta("tale.kolma"), "--option", "6"}, 2},
        {{"play", Ruta("tale.kolma"), "--option", "2,x"}, 2},
        {{"play", Ruta("tale.kolma"), "--option"}, 2},
        {{"play", Ruta("tale.kolma"), "--answer"}, 2},
        {{"play", Ruta("tale.kolma"), "--explore", "--depth", "0"}, 2},
        {{"play", Ruta("tale.kolma"), "--depth", "3"}, 2},
        {{"play", Ruta("tale.kolma"), "--fast"}, 2},
        {{"play", Ruta("missing.kolma")}, 1},
    };
    for (const auto& caso : casos) {
        const Corrida corrida = Corre(caso.argumentos);
        EXPECT_EQ(corrida.salida, caso.salida) << caso.argumentos.join(' ').toStdString();
        // Refusal comes before any scene is printed, unlike a number within range that the scene
        // does not offer, which gives code 2 after part of the reading.
        EXPECT_TRUE(corrida.salidaEstandar.isEmpty()) << caso.argumentos.join(' ').toStdString();
    }
}

// Both numberings have to be explained because they differ by one: --option 2 and --choose 1 name
// the same exit.
TEST_F(Recorre, TheHelpNamesBothWaysOfCountingExits)
{
    const QByteArray juega = Corre({"play", "--help"}).salidaEstandar;
    for (const char* texto : {"--option", "from 1 to 5", "--choose", "from 0 to 4", "option N (exit N-1)"})
        EXPECT_TRUE(juega.contains(texto)) << texto;
    EXPECT_TRUE(Corre({"show", "--help"}).salidaEstandar.contains(R"("to" are positions in "scenes")"));
}

} // namespace
