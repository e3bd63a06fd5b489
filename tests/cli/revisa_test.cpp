/*
 * Runs the command-line program's check command on novels made in the fixture's folder and
 * compares its exit code, standard output and standard error with exact expected values. A test
 * writes its media first, then has the build command turn scene JSON into a .kolma file, and last
 * runs check on that file or on a package made from it. The tests expect exit code 0 for no
 * findings, 3 for findings, 1 for a file that cannot be read and 2 for bad arguments. Several
 * tests repeat the run with --json, so the text and JSON forms are held to the same findings.
 */
#include "tests/cli/corrida.h"
#include "tests/support/printers.h"

#include <QImage>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Pruebas::Corre;
using Pruebas::Corrida;

// Both helpers return void because the ASSERT macros need it. A failed ASSERT leaves only the
// helper, so the test that called it still runs on and may report follow-up failures.
class Revisa : public Pruebas::CarpetaCli {
public:
    void EscribeImagen(const QString& nombre, int ancho, int alto) const
    {
        // QImage::save creates no folders, so a name such as novel/img/ok.png needs its parent
        // made first.
        QDir().mkpath(QFileInfo(Ruta(nombre)).path());
        QImage imagen(ancho, alto, QImage::Format_RGB32);
        // A new QImage holds uninitialized pixels; filling it gives the saved file defined
        // content.
        imagen.fill(Qt::darkCyan);
        // No format is passed, so Qt picks it from the suffix of the name.
        ASSERT_TRUE(imagen.save(Ruta(nombre)));
    }

    // Builds novel/NAME.kolma from the scenes' JSON.
    void Construye(const QString& nombre, const QByteArray& escenas) const
    {
        // The scenes must be a whole JSON array, since they are spliced in as text. The start is a
        // position, not an identity: in the list below, 0 means the scene with identity 40.
        Escribe("novel/" + nombre + ".json", R"({"title": "Check", "start": 0, "scenes": )" + escenas + "}");
        // The .kolma lands beside its JSON in novel/, so a relative path such as img/ok.png means
        // novel/img/ok.png for both.
        const Corrida construida =
            Corre({"build", Ruta("novel/" + nombre + ".json"), "-o", Ruta("novel/" + nombre + ".kolma")});
        ASSERT_EQ(construida.salida, 0) << construida.errores.toStdString();
    }
};

// One scene for each kind of finding; the scene at position 4 is reached by nothing, and its web
// picture is not fetched. Identities run apart from positions.
const QByteArray todas = R"([
    {"id": 40, "title": "Start", "dialogue": "Hi %name%", "picture": "img/ok.png", "sound": "gone.ogg",
     "exits": [{"to": 1}, {"to": null}, {"to": null, "label": "Never"}]},
    {"id": 31, "title": "Ask", "activity": "question", "exits": [{"to": 2}]},
    {"id": 22, "title": "Pick", "activity": "choice", "exits": [{"to": 3}]},
    {"id": 13, "title": "Big", "picture": "img/big.png"},
    {"id": 4, "title": "Lost", "picture": "https://example.org/a.png", "exits": [{"to": 0}]}])";

// From the start, exits lead through positions 0, 1, 2 and 3. Position 4 has an exit to 0, but
// nothing leads to it, hence unreachable. The question at position 1 names no variable, so nothing
// sets the name that the first dialogue uses.
TEST_F(Revisa, ListsEachFindingOnItsOwnLineNamingTheSceneAndExitsThree)
{
    EscribeImagen("novel/img/ok.png", 64, 64);
    // Only the width is over the limit: a side of 2048 passes and one of 2049 is refused in the
    // tests below, so one long side is enough.
    EscribeImagen("novel/img/big.png", 3000, 10);
    Construye("all", todas);

    const Corrida corrida = Corre({"check", Ruta("novel/all.kolma")});

    EXPECT_EQ(corrida.salida, 3) << corrida.errores.toStdString();
    // Findings follow the order of the scenes. Options count from one and exits from zero, so the
    // third exit reads "option 3 (exit 2)".
    EXPECT_EQ(corrida.salidaEstandar,
              "scene #40 (position 0) \"Start\": unset-variable: name\n"
              "scene #40 (position 0) \"Start\": missing-file: gone.ogg\n"
              "scene #40 (position 0) \"Start\": unused-label: option 3 (exit 2): Never\n"
              "scene #31 (position 1) \"Ask\": no-variable\n"
              "scene #22 (position 2) \"Pick\": no-options\n"
              "scene #13 (position 3) \"Big\": too-large: img/big.png\n"
              "scene #4 (position 4) \"Lost\": unreachable\n");
    // Findings belong to standard output; standard error stays empty although the exit code is not
    // 0.
    EXPECT_TRUE(corrida.errores.isEmpty()) << corrida.errores.toStdString();
}

TEST_F(Revisa, JsonGivesKindSceneTitleAndDetail)
{
    EscribeImagen("novel/img/ok.png", 64, 64);
    EscribeImagen("novel/img/big.png", 3000, 10);
    Construye("all", todas);

    const Corrida corrida = Corre({"check", "--json", Ruta("novel/all.kolma")});

    EXPECT_EQ(corrida.salida, 3) << corrida.errores.toStdString();
    // ordered_json keeps keys as they were written, so the dumps below also pin the order of the
    // keys.
    const auto json = nlohmann::ordered_json::parse(corrida.salidaEstandar.toStdString());
    // This must stop the test on a short list, because the indexes below are not bounds-checked.
    ASSERT_EQ(json.size(), 7u);
    EXPECT_EQ(json[0].dump(), R"({"kind":"unset-variable","scene":0,"title":"Start","detail":"name"})");
    // The scene key holds the position, 1, and not the identity, 31. A kind with nothing to add
    // gives a null detail.
    EXPECT_EQ(json[3].dump(), R"({"kind":"no-variable","scene":1,"title":"Ask","detail":null})");
    EXPECT_EQ(json[6].dump(), R"({"kind":"unreachable","scene":4,"title":"Lost","detail":null})");
}

TEST_F(Revisa, ASoundNovelExitsZeroWithNothingToSay)
{
    // 2048 on both sides is still accepted.
    EscribeImagen("novel/img/ok.png", 2048, 2048);
    Escribe("novel/sea.ogg", "OggS waves");
    // The question sets name before the choice uses it in its dialogue and in a label, every scene
    // is reached, and both choice exits are labelled. Taking away any of these would bring a
    // finding.
    Construye("sound", R"([{"id": 0, "picture": "img/ok.png", "sound": "sea.ogg", "exits": [{"to": 1}]},
                           {"id": 1, "activity": "question", "variable": "name", "exits": [{"to": 2}]},
                           {"id": 2, "activity": "choice", "dialogue": "Well, %name%?",
                            "exits": [{"to": null, "label": "Stay"}, {"to": 0, "label": "Again, %name%"}]}])");

    const Corrida texto = Corre({"check", Ruta("novel/sound.kolma")});
    EXPECT_EQ(texto.salida, 0) << texto.salidaEstandar.toStdString() << texto.errores.toStdString();
    EXPECT_TRUE(texto.salidaEstandar.isEmpty());
    // The option follows the path here and comes before it in the other tests; both places are
    // accepted.
    const Corrida json = Corre({"check", Ruta("novel/sound.kolma"), "--json"});
    EXPECT_EQ(json.salida, 0);
    // With no findings the JSON form still prints an empty array, so a reader can always parse it.
    EXPECT_EQ(json.salidaEstandar, "[]\n");
}

TEST_F(Revisa, AFileThatIsNoPictureOrSoundIsNotMediaWhateverItsName)
{
    Escribe("novel/img/sea.png", "my bank account: 1234\n");
    // QFile::link makes a symbolic link, so waves.ogg opens a text file that lies outside the
    // novel's folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), Ruta("novel/waves.ogg")));
    Construye("leak", R"([{"id": 0, "title": "Sea", "picture": "img/sea.png", "sound": "waves.ogg"}])");

    const Corrida texto = Corre({"check", Ruta("novel/leak.kolma")});
    EXPECT_EQ(texto.salida, 3) << texto.errores.toStdString();
    // The exact comparison also shows that only the path is printed, with nothing of what the file
    // holds.
    EXPECT_EQ(texto.salidaEstandar, "scene #0 (position 0) \"Sea\": not-media: img/sea.png\n"
                                    "scene #0 (position 0) \"Sea\": not-media: waves.ogg\n");
    const Corrida json = Corre({"check", "--json", Ruta("novel/leak.kolma")});
    EXPECT_EQ(json.salida, 3);
    EXPECT_EQ(nlohmann::ordered_json::parse(json.salidaEstandar.toStdString())[1].dump(),
              R"({"kind":"not-media","scene":0,"title":"Sea","detail":"waves.ogg"})");
}

TEST_F(Revisa, APackageIsCheckedAgainstItsOwnEntries)
{
    EscribeImagen("novel/img/ok.png", 64, 64);
    // 2049 is one pixel over the limit, this time in height.
    EscribeImagen("novel/img/big.png", 64, 2049);
    Construye("book", R"([{"id": 0, "picture": "img/ok.png", "exits": [{"to": 1}]},
                          {"id": 1, "title": "Tall", "picture": "img/big.png"}])");
    const Corrida empaquetada = Corre({"pack", Ruta("novel/book.kolma"), "-o", Ruta("book.kolmax")});
    ASSERT_EQ(empaquetada.salida, 0) << empaquetada.errores.toStdString();
    // With the source folder gone, the pictures can come only from the package's own entries.
    QDir(Ruta("novel")).removeRecursively();

    const Corrida corrida = Corre({"check", Ruta("book.kolmax")});

    EXPECT_EQ(corrida.salida, 3) << corrida.errores.toStdString();
    // The detail is the entry's name inside the package: img/ok.png became 0 and img/big.png
    // became 1.
    EXPECT_EQ(corrida.salidaEstandar, "scene #1 (position 1) \"Tall\": too-large: 1\n");
}

TEST_F(Revisa, AFileIsNamedByThePathAsTheNovelStoresIt)
{
    const QString lejos = Ruta("elsewhere/gone.ogg");
    // None of these files exists, so each spelling gives one missing-file finding. The dots, the
    // space, the percent sequence and the file URL must all come back as typed.
    const QStringList rutas = {"./img/gone.png", "my pic.png", "img/../img/\u00f1 b.png",
                               "a%20b.ogg",      lejos,        "file://" + lejos};
    QByteArray escenas = "[";
    // Each scene leads to the next and the last to null, so no scene is unreachable. QString::arg
    // fills the lowest-numbered marker, so the %20 brought in by a path does not disturb %4, which
    // is filled after it.
    for (qsizetype numero = 0; numero < rutas.size(); ++numero)
        escenas += QStringLiteral(R"(%1{"id": %2, "picture": "%3", "exits": [{"to": %4}]})")
                       .arg(numero ? "," : "")
                       .arg(numero)
                       .arg(rutas[numero])
                       .arg(numero + 1 < rutas.size() ? QString::number(numero + 1) : QStringLiteral("null"))
                       .toUtf8();
    Construye("typed", escenas + "]");

    const Corrida texto = Corre({"check", Ruta("novel/typed.kolma")});
    const Corrida json = Corre({"check", "--json", Ruta("novel/typed.kolma")});

    EXPECT_EQ(texto.salida, 3) << texto.errores.toStdString();
    QString esperado;
    // The path is filled in last, so a percent sign in it is not taken for a marker. One arg call
    // fills both %1 places.
    for (qsizetype numero = 0; numero < rutas.size(); ++numero)
        esperado +=
            QStringLiteral("scene #%1 (position %1) \"\": missing-file: %2\n").arg(numero).arg(rutas[numero]);
    EXPECT_EQ(QString::fromUtf8(texto.salidaEstandar), esperado);
    const auto lista = nlohmann::ordered_json::parse(json.salidaEstandar.toStdString());
    ASSERT_EQ(lista.size(), size_t(rutas.size()));
    for (qsizetype numero = 0; numero < rutas.size(); ++numero)
        EXPECT_EQ(lista[size_t(numero)]["detail"], rutas[numero].toStdString());
}

TEST_F(Revisa, ALinkOnAnExitTheSceneNeverShowsIsAFindingAndItsTargetStaysUnreached)
{
    // Narration offers only its first exit here, so exit 3 of Start counts for nothing and Far
    // stays unreached. The choice does not offer its unlabelled exit 1, and the puzzle does not
    // offer exit 0.
    Construye("links",
              R"([{"id": 9, "title": "Start", "exits": [{"to": 1}, {"to": null}, {"to": null}, {"to": 2}]},
                           {"id": 8, "title": "Pick", "activity": "choice",
                            "exits": [{"to": null, "label": "Stay"}, {"to": 0}]},
                           {"id": 7, "title": "Far", "activity": "puzzle", "exits": [{"to": 0}]}])");

    const Corrida texto = Corre({"check", Ruta("novel/links.kolma")});
    EXPECT_EQ(texto.salida, 3) << texto.errores.toStdString();
    EXPECT_EQ(texto.salidaEstandar,
              "scene #9 (position 0) \"Start\": unoffered-exit: option 4 (exit 3) to scene #7 (position 2)\n"
              "scene #8 (position 1) \"Pick\": unoffered-exit: option 2 (exit 1) to scene #9 (position 0)\n"
              "scene #7 (position 2) \"Far\": unreachable\n"
              "scene #7 (position 2) \"Far\": unoffered-exit: option 1 (exit 0) to scene #9 (position 0)\n");

    const Corrida json = Corre({"check", "--json", Ruta("novel/links.kolma")});
    EXPECT_EQ(json.salida, 3) << json.errores.toStdString();
    // The raw string needs its own delimiter because the detail ends in a parenthesis followed by
    // a quote, which would close a plain raw string early.
    EXPECT_EQ(
        nlohmann::ordered_json::parse(json.salidaEstandar.toStdString())[0].dump(),
        R"json({"kind":"unoffered-exit","scene":0,"title":"Start","detail":"option 4 (exit 3) to scene #7 (position 2)"})json");
}

TEST_F(Revisa, AnUnreadableFileExitsOneAndBadArgumentsTwo)
{
    Escribe("broken.kolma", "not a novel");
    // Code 1 covers a file that is absent and one that is no novel; code 2 covers a missing path
    // and an unknown option.
    const struct {
        QStringList argumentos;
        int salida;
    } casos[] = {
        {{"check", Ruta("missing.kolma")}, 1},
        {{"check", Ruta("broken.kolma")}, 1},
        {{"check"}, 2},
        {{"check", Ruta("broken.kolma"), "--deep"}, 2},
    };
    for (const auto& caso : casos) {
        const Corrida corrida = Corre(caso.argumentos);
        EXPECT_EQ(corrida.salida, caso.salida) << caso.argumentos.join(' ').toStdString();
        // A failed run prints nothing on standard output, so a caller cannot mistake an error for
        // findings.
        EXPECT_TRUE(corrida.salidaEstandar.isEmpty()) << caso.argumentos.join(' ').toStdString();
        EXPECT_TRUE(corrida.errores.startsWith("kolma-cli check: ")) << corrida.errores.toStdString();
    }
}

} // namespace
