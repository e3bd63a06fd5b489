/*
 * Each case builds a small novel, runs RevisionNovela::Revisa on it and compares the whole list of
 * findings, in order, with the expected one. The fixture supplies real picture and sound files and
 * the function that turns a stored path into a place to look. Findings are first converted to
 * Esperado, which compares and prints as plain values. One test covers the kinds of finding, and
 * the other two follow variables and loops along the routes through a novel.
 */
#include "document/revisionnovela.h"

#include "tests/document/modelo_de_prueba.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using Documento::Hallazgo;
using Documento::RevisionNovela;

using Documento::TipoHallazgo;
using Documento::UbicacionRecurso;

namespace {

// A finding as the check's output shows it: kind, scene, detail, and the exit and its target.
struct Esperado {
    // The text RevisionNovela::Clase gives for the kind, such as "unreachable", so the cases also
    // fix those words.
    QString clase;
    qint32 escena = 0;
    // The defaults from here on let a row leave out what its kind doesn't use: {"unreachable", 1}
    // expects an empty detail, no exit and no target.
    QString detalle = {};
    std::optional<qint32> salida = {};
    std::optional<qint32> destino = {};

    // Compares every member, so a finding with an unexpected detail, exit or target fails the case
    // too.
    bool operator==(const Esperado& otro) const = default;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as Esperado. An
// absent exit or target prints as -1.
void PrintTo(const Esperado& esperado, std::ostream* salida)
{
    *salida << esperado.clase.toStdString() << " @" << esperado.escena << " "
            << esperado.detalle.toStdString() << " exit " << esperado.salida.value_or(-1) << " to "
            << esperado.destino.value_or(-1);
}

// Pictures and sounds live in a temporary folder: "ok.png" (10 x 10), "ok.wav", "wide.png"
// (2049 x 1), "high.png" (1 x 2049) and "edge.png" (2048 x 2048), beside a text "notes.png" and
// a link "passwd.ogg" to /etc/passwd; stored paths are relative to it, and web addresses are
// left alone.
class RevisionNovelaTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no case is judged against an
    // incomplete folder.
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        for (const auto& [nombre, ancho, alto] : {std::tuple{"ok.png", 10, 10},
                                                  {"wide.png", 2049, 1},
                                                  {"high.png", 1, 2049},
                                                  {"edge.png", 2048, 2048}}) {
            // A new QImage holds uninitialized pixels, hence the fill before saving. The file
            // format follows from the .png suffix.
            QImage imagen(ancho, alto, QImage::Format_RGB32);
            imagen.fill(Qt::blue);
            ASSERT_TRUE(imagen.save(carpeta.filePath(QString::fromUtf8(nombre))));
        }
        // Both QFile objects close when SetUp returns, which writes their buffered bytes to disk
        // before a case reads them.
        QFile sonido(carpeta.filePath(QStringLiteral("ok.wav")));
        ASSERT_TRUE(sonido.open(QIODevice::WriteOnly));
        sonido.write(LoopbackServer::wav(10));
        QFile notas(carpeta.filePath(QStringLiteral("notes.png")));
        ASSERT_TRUE(notas.open(QIODevice::WriteOnly));
        notas.write("my bank account: 1234\n");
        // The link has a sound's suffix but leads to a text file, so a check that trusted the name
        // would miss it.
        ASSERT_TRUE(
            QFile::link(QStringLiteral("/etc/passwd"), carpeta.filePath(QStringLiteral("passwd.ogg"))));
    }

    // Runs the check on a novel and keeps the findings in the order reported. The expected lists
    // rely on that order: scenes ascend, and one scene can have several findings in a row.
    std::vector<Esperado> Revisa(const std::vector<Documento::DatosEscena>& escenas,
                                 std::optional<qint32> inicio) const
    {
        const QDir base(carpeta.path());
        // Stands in for the program's own way of finding resources. A path starting with "https:"
        // is reported as a web resource with no file; any other is joined to the temporary folder
        // whether or not it exists, since noticing a missing file is the check's task.
        const auto localiza = [&base](const QString& guardada) {
            if (guardada.startsWith(QStringLiteral("https:")))
                return UbicacionRecurso{UbicacionRecurso::Tipo::red, {}};
            return UbicacionRecurso{UbicacionRecurso::Tipo::archivo, base.filePath(guardada)};
        };
        std::vector<Esperado> encontrados;
        for (const Hallazgo& hallazgo : RevisionNovela::Revisa(*Pruebas::Modelo(escenas, inicio), localiza))
            encontrados.push_back({RevisionNovela::Clase(hallazgo.tipo), hallazgo.escena, hallazgo.detalle,
                                   hallazgo.salida, hallazgo.destino});
        return encontrados;
    }

    // GoogleTest builds a new fixture for each test, so each gets its own folder, removed with its
    // contents when the fixture is destroyed.
    QTemporaryDir carpeta;
};

// Sets exit 0 and the dialogue. The activity keeps its default, which is checked as a narration.
Documento::DatosEscena Narracion(std::optional<qint32> siguiente, QString dialogo = {})
{
    return {.dialogo = std::move(dialogo), .siguientes = {siguiente}};
}

// Rows set just the fields that matter; an exit left out has no target. Unreachable scenes are
// still checked for files and labels, which is why some rows expect "unreachable" and another
// finding for the same scene.
TEST_F(RevisionNovelaTest, EachKindIsFoundOnANovelMadeForIt)
{
    const struct {
        const char* caso;
        // In the first row just exit 1 of the choice has a label, so exits 0 and 2 are reported as
        // unoffered and their targets 1 and 3 are not reached. Scene 4 is a puzzle that nothing
        // leads to; its exit 0 is unoffered as well, which leaves scene 5 unreachable.
        std::vector<Documento::DatosEscena> escenas;
        // Empty for the novel without scenes, which has no scene to start at and yields no
        // findings.
        std::optional<qint32> inicio;
        // An unoffered exit names its exit number and then its target: {"unoffered-exit", 0, {},
        // 2, 3} is exit 2 of scene 0, aimed at scene 3. An unused label gives its text as the
        // detail and its exit, without a target.
        std::vector<Esperado> esperados;
    } casos[] = {
        {"a scene no exit leads to, and one only a puzzle's or an unlabelled exit would reach",
         {{.actividad = TipoActividad::eleccion, .siguientes = {1, 2, 3}, .etiquetas = {"", "Left"}},
          Narracion(std::nullopt),
          Narracion(std::nullopt),
          Narracion(std::nullopt),
          {.actividad = TipoActividad::rompecabezas, .siguientes = {5}},
          Narracion(std::nullopt)},
         0,
         {{"unoffered-exit", 0, {}, 0, 1},
          {"unoffered-exit", 0, {}, 2, 3},
          {"unreachable", 1},
          {"unreachable", 3},
          {"unreachable", 4},
          {"unoffered-exit", 4, {}, 0, 5},
          {"unreachable", 5}}},
        {"a narration's exit 1 and a question's exit 3 are never offered, and their target is not reached",
         {{.siguientes = {1, 2}},
          {.actividad = TipoActividad::pregunta,
           .variablePregunta = "n",
           .siguientes = {std::nullopt, {}, {}, 2}},
          Narracion(std::nullopt)},
         0,
         {{"unoffered-exit", 0, {}, 1, 2}, {"unoffered-exit", 1, {}, 3, 2}, {"unreachable", 2}}},
        {"a target that an offered exit also reaches stays reached; a labelled exit to it is offered",
         {{.actividad = TipoActividad::eleccion, .siguientes = {1, 1, 1}, .etiquetas = {"", "", "Go"}},
          {.siguientes = {std::nullopt, 0}}},
         0,
         {{"unoffered-exit", 0, {}, 0, 1}, {"unoffered-exit", 0, {}, 1, 1}, {"unoffered-exit", 1, {}, 1, 0}}},
        {"a name shown before the question that stores it, and one no question stores",
         {Narracion(1, "Hello %name%"),
          {.actividad = TipoActividad::pregunta, .variablePregunta = "name", .siguientes = {2}},
          {.nombre = "%name%", .dialogo = "%name% and %mood% and %Name%", .siguientes = {}}},
         0,
         {{"unset-variable", 0, "name"}, {"unset-variable", 2, "mood"}, {"unset-variable", 2, "Name"}}},
        {"a question on one branch stores the name for the scene both branches meet, the other does not",
         {{.actividad = TipoActividad::eleccion, .siguientes = {1, 2}, .etiquetas = {"Ask", "Skip"}},
          {.actividad = TipoActividad::pregunta, .variablePregunta = "name", .siguientes = {2}},
          {.etiquetas = {"Bye %name%"}}},
         0,
         {{"maybe-unset-variable", 2, "name"}}},
        {"labels: a choice's shown label uses a name, a narration's unused one does not count",
         {{.actividad = TipoActividad::eleccion,
           .siguientes = {std::nullopt, 1},
           .etiquetas = {"", "Go, %who%"}},
          {.etiquetas = {"", "%ghost%"}}},
         0,
         {{"unset-variable", 0, "who"}, {"unused-label", 1, "%ghost%", 1}}},
        {"pictures and sounds that lead to no file; a web address and files that exist are fine",
         {{.rutaImagen = "gone.png", .rutaSonido = "ok.wav"},
          {.rutaImagen = "https://example.org/sea.png", .rutaSonido = "gone.ogg"},
          {.rutaImagen = "ok.png", .rutaSonido = "https://example.org/sea.ogg"}},
         0,
         {{"missing-file", 0, "gone.png"},
          {"unreachable", 1},
          {"missing-file", 1, "gone.ogg"},
          {"unreachable", 2}}},
        {"files that hold no picture or sound of the kind the scene uses them for, whatever their names",
         {{.rutaImagen = "notes.png", .rutaSonido = "passwd.ogg", .siguientes = {1}},
          {.rutaImagen = "ok.wav", .rutaSonido = "ok.png", .siguientes = {2}},
          {.rutaImagen = "wide.png", .rutaSonido = "ok.wav"}},
         0,
         {{"not-media", 0, "notes.png"},
          {"not-media", 0, "passwd.ogg"},
          {"not-media", 1, "ok.wav"},
          {"not-media", 1, "ok.png"},
          {"too-large", 2, "wide.png"}}},
        {"a choice without labels offers one Continue",
         {{.actividad = TipoActividad::eleccion, .siguientes = {1}}, Narracion(std::nullopt)},
         0,
         {{"no-options", 0}}},
        {"a question without a variable loses its answer",
         {{.actividad = TipoActividad::pregunta}},
         0,
         {{"no-variable", 0}}},
        {"labels on exits the scene's type never shows",
         {{.etiquetas = {"Go on", "", "", "", "Never"}},
          {.actividad = TipoActividad::pregunta, .variablePregunta = "n", .etiquetas = {"", "Nor this"}},
          {.actividad = TipoActividad::rompecabezas, .etiquetas = {"Solved"}}},
         0,
         {{"unused-label", 0, "Never", 4},
          {"unreachable", 1},
          {"unused-label", 1, "Nor this", 1},
          {"unreachable", 2},
          {"unused-label", 2, "Solved", 0}}},
        {"pictures past 2048 a side, not at it",
         {{.rutaImagen = "wide.png", .siguientes = {1}},
          {.rutaImagen = "high.png", .siguientes = {2}},
          {.rutaImagen = "edge.png"}},
         0,
         {{"too-large", 0, "wide.png"}, {"too-large", 1, "high.png"}}},
        {"a novel without scenes", {}, std::nullopt, {}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Revisa(caso.escenas, caso.inicio), caso.esperados) << caso.caso;
}

// A name shown in a scene falls into one of three states: stored on every route there, which gives
// no finding; on some, "maybe-unset-variable"; on none, "unset-variable". A question shows its
// text before it stores the answer, so its own name counts as unset on a first visit.
TEST_F(RevisionNovelaTest, ANameIsSetWhereARouteFromItsQuestionLeadsAndOnlyThere)
{
    // A question that keeps "a" and shows dialogo.
    const auto pregunta = [](std::optional<qint32> siguiente, QString dialogo) {
        return Documento::DatosEscena{.actividad = TipoActividad::pregunta,
                                      .dialogo = std::move(dialogo),
                                      .variablePregunta = QStringLiteral("a"),
                                      .siguientes = {siguiente}};
    };
    const struct {
        const char* caso;
        std::vector<Documento::DatosEscena> escenas;
        std::optional<qint32> inicio;
        // In the second row the route is 0, 1, 2, 1 and so on. Scene 1 is entered from 0 without
        // the name and from 2 with it, hence "maybe"; scene 2 follows the question and is fine.
        // The "no-way-out" sits at scene 0, which is outside the loop but already can't lead to an
        // ending.
        std::vector<Esperado> esperados;
    } casos[] = {
        // These rounds never end, and the first time round a question shows its name empty.
        {"a question that leads back to itself has its answer the second time round",
         {pregunta(0, "%a%")},
         0,
         {{"maybe-unset-variable", 0, "a"}, {"no-way-out", 0}}},
        {"a question whose round passes through another scene",
         {Narracion(1, "%a%"), pregunta(2, "%a%"), Narracion(1, "%a%")},
         0,
         {{"unset-variable", 0, "a"}, {"no-way-out", 0}, {"maybe-unset-variable", 1, "a"}}},
        {"a question no route leads back to shows the name unset; the round after it has it",
         {pregunta(1, "%a%"), Narracion(2, "%a%"), Narracion(1, "%a%")},
         0,
         {{"unset-variable", 0, "a"}, {"no-way-out", 0}}},
        {"a round before the question does not have it, the scene after both does",
         {Narracion(1, "%a%"),
          {.actividad = TipoActividad::eleccion,
           .dialogo = "%a%",
           .siguientes = {0, 2},
           .etiquetas = {"Back", "On"}},
          pregunta(3, "%a%"),
          Narracion(std::nullopt, "%a%")},
         0,
         {{"unset-variable", 0, "a"}, {"unset-variable", 1, "a"}, {"unset-variable", 2, "a"}}},
        {"an unreachable question stores nothing",
         {Narracion(std::nullopt, "%a%"), pregunta(0, "")},
         0,
         {{"unset-variable", 0, "a"}, {"unreachable", 1}}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Revisa(caso.escenas, caso.inicio), caso.esperados) << caso.caso;
}

// Choices let routes split, meet and loop, so these cases check how the states of a name combine
// where routes join, and whether a loop can be left.
TEST_F(RevisionNovelaTest, SomeRoutesLeaveANameUnsetAndSomeRoundsNeverEnd)
{
    // Labels each exit it is given, also those without a target, so all of them are offered. An
    // offered exit to nowhere is a way to end the reading, which is what sets a loop that ends
    // apart from one that doesn't.
    const auto eleccion = [](std::vector<std::optional<qint32>> siguientes, QString dialogo = {}) {
        Documento::DatosEscena escena{.actividad = TipoActividad::eleccion, .dialogo = std::move(dialogo)};
        // Targets are written by index into the scene's own exits, so a case must not list more
        // than a scene has.
        for (size_t salida = 0; salida < siguientes.size(); ++salida) {
            escena.siguientes[salida] = siguientes[salida];
            escena.etiquetas[salida] = QStringLiteral("Option %1").arg(salida + 1);
        }
        return escena;
    };
    // Takes the variable's name because some cases need two questions that store different ones.
    const auto pregunta = [](qint32 siguiente, QString variable) {
        return Documento::DatosEscena{.actividad = TipoActividad::pregunta,
                                      .variablePregunta = std::move(variable),
                                      .siguientes = {siguiente}};
    };
    const struct {
        const char* caso;
        std::vector<Documento::DatosEscena> escenas;
        // An empty list asserts that nothing is reported. Where one branch stores a and the other
        // b, the scene where they meet lacks b on the first route and a on the second, so both are
        // "maybe". In the round of choices without a way out, scenes 1, 2 and 3 can't reach an
        // ending, but just scene 1, where the reader enters, is named.
        std::vector<Esperado> esperados;
    } casos[] = {
        {"both branches store the name before they meet",
         {eleccion({1, 2}), pregunta(3, "a"), pregunta(3, "a"), Narracion(std::nullopt, "%a%")},
         {}},
        {"each branch stores another name: both are unset on a route",
         {eleccion({1, 2}), pregunta(3, "a"), pregunta(3, "b"), Narracion(std::nullopt, "%a% %b%")},
         {{"maybe-unset-variable", 3, "a"}, {"maybe-unset-variable", 3, "b"}}},
        {"a round of choices that loops back past the question still has it each time",
         {pregunta(1, "a"), eleccion({2, std::nullopt}, "%a%"), Narracion(1, "%a%")},
         {}},
        {"a loop back to before the question leaves the name unset the first time only",
         {eleccion({1, std::nullopt}, "%a%"), pregunta(0, "a")},
         {{"maybe-unset-variable", 0, "a"}}},
        {"a round of choices with no way out is named where the reader enters it",
         {eleccion({1, std::nullopt}), eleccion({2, 3}), eleccion({1, 3}), Narracion(2)},
         {{"no-way-out", 1}}},
        {"a round with one way out ends", {eleccion({1}), eleccion({2}), eleccion({1, std::nullopt})}, {}},
        {"a puzzle ends a reading",
         {Narracion(1), eleccion({0, 2}), {.actividad = TipoActividad::rompecabezas}},
         {}},
    };
    // Each of these novels starts at scene 0 and every scene can be reached from there, so no
    // "unreachable" finding mixes with those under test.
    for (const auto& caso : casos)
        EXPECT_EQ(Revisa(caso.escenas, 0), caso.esperados) << caso.caso;
}

} // namespace
