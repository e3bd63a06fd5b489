/*
 * Small novels are built as vectors of scenes, where a scene's index is the number that exits
 * point to, and are then read or explored. The reading cases hand RecorridoNovela::Lee fixed
 * choices and answers and compare the scenes visited, the text shown and the reason the reading
 * stopped. The exploring case gives RecorridoNovela::Explora a depth limit and compares the
 * endings found and the scenes left unreached. The helper functions fill in just the fields each
 * kind of scene needs, so a case shows its route and little else.
 */
#include "document/recorridonovela.h"

#include "tests/document/modelo_de_prueba.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using Documento::FinLectura;
using Documento::Lectura;
using Documento::RecorridoNovela;

namespace {

// Stands for an exit without a target, and in the exploring case for an ending that took no exit.
constexpr std::nullopt_t ninguna = std::nullopt;

// Sets exit 0 alone and leaves the activity at its default, which the reader treats as a
// narration.
Documento::DatosEscena Narracion(std::optional<qint32> siguiente)
{
    return {.siguientes = {siguiente}};
}

// Targets and labels are matched by position: label 1 belongs to exit 1. A blank label keeps its
// exit from being offered, even if it has a target.
Documento::DatosEscena Eleccion(Documento::DatosEscena::Siguientes siguientes,
                                Documento::DatosEscena::Etiquetas etiquetas)
{
    return {.actividad = TipoActividad::eleccion, .siguientes = siguientes, .etiquetas = etiquetas};
}

Documento::DatosEscena Pregunta(std::optional<qint32> siguiente, QString variable)
{
    return {.actividad = TipoActividad::pregunta,
            .variablePregunta = std::move(variable),
            .siguientes = {siguiente}};
}

// Reduces a reading to its route. Repeated visits stay in, so a loop shows as 0, 1, 0, 1.
std::vector<qint32> Escenas(const Lectura& lectura)
{
    std::vector<qint32> escenas;
    for (const Documento::PasoLectura& paso : lectura.pasos)
        escenas.push_back(paso.escena);
    return escenas;
}

TEST(RecorridoNovela, AReadingShowsWhatTheReaderSeesWithTheAnswersPutIn)
{
    // Its name uses the variable one scene before the question stores it, to show that the
    // replacement depends on how far the reading has got.
    Documento::DatosEscena bienvenida = Narracion(1);
    bienvenida.nombre = QStringLiteral("%name%");
    // Exits 1 and 3 have labels and 0 and 2 are blank, so exit numbers and positions in the list
    // of options differ. The second label spells the variable with a capital, which must not match
    // "name".
    Documento::DatosEscena cruce =
        Eleccion({ninguna, 3, ninguna, ninguna}, {"", "Home, %name%", "", "Sea %Name%"});
    cruce.nombre = QStringLiteral("%name%");
    cruce.dialogo = QStringLiteral("Where, %name%?");
    Documento::DatosEscena despedida = Narracion(ninguna);
    despedida.dialogo = QStringLiteral("Bye %name%");
    const auto modelo =
        Pruebas::Modelo({bienvenida, Pregunta(2, QStringLiteral("name")), cruce, despedida}, 0);

    // Scene 1 takes the one answer and scene 2 the one choice. The answer has blanks around it and
    // is stored trimmed, as "Ana".
    const Lectura lectura = RecorridoNovela::Lee(*modelo, {1}, {QStringLiteral("  Ana \t")});

    EXPECT_EQ(Escenas(lectura), (std::vector<qint32>{0, 1, 2, 3}));
    EXPECT_EQ(lectura.fin, FinLectura::fin);
    // Before the answer the name shows as written; an empty dialogue is an ellipsis.
    EXPECT_EQ(lectura.pasos[0].nombre, QStringLiteral("%name%"));
    EXPECT_EQ(lectura.pasos[0].dialogo, QString(QChar(0x2026)));
    // A narration still offers one way on, its exit 0, but with no label of its own.
    ASSERT_EQ(lectura.pasos[0].opciones.size(), 1u);
    EXPECT_EQ(lectura.pasos[0].opciones[0].etiqueta, std::nullopt);
    EXPECT_EQ(lectura.pasos[1].respuesta, QStringLiteral("Ana"));
    EXPECT_EQ(lectura.pasos[2].nombre, QStringLiteral("Ana"));
    EXPECT_EQ(lectura.pasos[2].dialogo, QStringLiteral("Where, Ana?"));
    ASSERT_EQ(lectura.pasos[2].opciones.size(), 2u);
    // An option carries its exit number rather than its place in the list: the second option here
    // is exit 3.
    EXPECT_EQ(lectura.pasos[2].opciones[0].salida, 1);
    EXPECT_EQ(lectura.pasos[2].opciones[0].etiqueta, QStringLiteral("Home, Ana"));
    EXPECT_EQ(lectura.pasos[2].opciones[1].salida, 3);
    EXPECT_EQ(lectura.pasos[2].opciones[1].etiqueta, QStringLiteral("Sea %Name%"));
    EXPECT_EQ(lectura.pasos[2].salidaTomada, 1);
    EXPECT_EQ(lectura.pasos[3].dialogo, QStringLiteral("Bye Ana"));
    // The last scene's exit 0 counts as taken although it leads nowhere; that is what ends the
    // reading with FinLectura::fin.
    EXPECT_EQ(lectura.pasos[3].salidaTomada, 0);
}

// Each row reaches a different stop or a neighbouring case that must not stop there. The choice of
// an exit not offered has options on exits 0 and 2 and picks 1: as a list position that would be
// valid, but choices are exit numbers, so the result is eleccionAjena.
TEST(RecorridoNovela, AReadingStopsWhereTheReaderCannotGoOn)
{
    const struct {
        const char* caso;
        std::vector<Documento::DatosEscena> novela;
        std::optional<qint32> inicio;
        // Used up one per visit to a choice. With {1, 0} and a scene that leads back to itself,
        // the third visit finds none left, so the scene is listed three times and the reading ends
        // in sinEleccion.
        std::vector<qint32> elecciones;
        QStringList respuestas;
        // The scene where the reading stops is part of the route, even when the reader can't leave
        // it.
        std::vector<qint32> escenas;
        // A loop counts as circulo just when nothing in it asks the reader anything: 0, 1, 2 stops
        // as 2 leads back to 1. With a question in the loop, the answers x and y carry the reading
        // round twice, and the third visit to the question ends it with sinRespuesta.
        FinLectura fin;
    } casos[] = {
        {"an exit to nowhere", {Narracion(1), Narracion(ninguna)}, 0, {}, {}, {0, 1}, FinLectura::fin},
        {"a chosen exit to nowhere",
         {Eleccion({0}, {"Again", "Leave"})},
         0,
         {0, 1},
         {},
         {0, 0},
         FinLectura::fin},
        {"an unlabelled choice's Continue",
         {Eleccion({1}, {}), Narracion(ninguna)},
         0,
         {0},
         {},
         {0, 1},
         FinLectura::fin},
        {"a puzzle",
         {Narracion(1), {.actividad = TipoActividad::rompecabezas, .siguientes = {0}}},
         0,
         {},
         {},
         {0, 1},
         FinLectura::rompecabezas},
        {"a choice with no choice left",
         {Eleccion({0, 0}, {"A", "B"})},
         0,
         {1, 0},
         {},
         {0, 0, 0},
         FinLectura::sinEleccion},
        {"a question with no answer left",
         {Pregunta(1, QStringLiteral("a")), Pregunta(ninguna, QStringLiteral("b"))},
         0,
         {},
         {QStringLiteral("x")},
         {0, 1},
         FinLectura::sinRespuesta},
        {"a choice of an exit the scene does not offer",
         {Eleccion({1, 1, 1}, {"A", "", "C"}), Narracion(ninguna)},
         0,
         {1},
         {},
         {0},
         FinLectura::eleccionAjena},
        {"narrations that go round for ever",
         {Narracion(1), Narracion(2), Narracion(1)},
         0,
         {},
         {},
         {0, 1, 2},
         FinLectura::circulo},
        {"a round the reader is asked on goes on while there are answers",
         {Narracion(1), Pregunta(0, QStringLiteral("a"))},
         0,
         {},
         {QStringLiteral("x"), QStringLiteral("y")},
         {0, 1, 0, 1, 0, 1},
         FinLectura::sinRespuesta},
        {"a novel without scenes", {}, std::nullopt, {}, {}, {}, FinLectura::vacia},
    };
    for (const auto& caso : casos) {
        const Lectura lectura = RecorridoNovela::Lee(*Pruebas::Modelo(caso.novela, caso.inicio),
                                                     caso.elecciones, caso.respuestas);
        EXPECT_EQ(Escenas(lectura), caso.escenas) << caso.caso;
        EXPECT_EQ(lectura.fin, caso.fin) << caso.caso;
    }
}

TEST(RecorridoNovela, ExploringFindsEveryEndingWithinTheDepthAndTheScenesNoRouteReaches)
{
    // 0 chooses 1, 2 or nowhere; 1 leads on to 3, which ends; 2 is a puzzle; 4 leads into
    // the novel but nothing leads to it.
    const auto modelo = Pruebas::Modelo({Eleccion({1, 2, ninguna}, {"A", "B", "C"}),
                                         Narracion(3),
                                         {.actividad = TipoActividad::rompecabezas},
                                         Narracion(ninguna),
                                         Narracion(0)},
                                        0);
    // Flattens each ending into a tuple of scene, exit, depth and choices, so whole lists can be
    // compared in order with ==.
    const auto desenlaces = [&](qint32 profundidad) {
        std::vector<std::tuple<qint32, std::optional<qint32>, qint32, std::vector<qint32>>> vistos;
        for (const Documento::Desenlace& desenlace :
             RecorridoNovela::Explora(*modelo, profundidad).desenlaces)
            vistos.emplace_back(desenlace.escena, desenlace.salida, desenlace.profundidad,
                                desenlace.elecciones);
        return vistos;
    };
    using Desenlace = std::tuple<qint32, std::optional<qint32>, qint32, std::vector<qint32>>;
    // Depth counts the scenes on the route, the first included. Leaving by exit 2 ends in scene 0
    // at depth 1; exit 1 reaches the puzzle at depth 2, which ends without an exit; exit 0 passes
    // through 1 to scene 3 at depth 3.
    EXPECT_EQ(desenlaces(10), (std::vector<Desenlace>{{0, 2, 1, {2}}, {2, ninguna, 2, {1}}, {3, 0, 3, {0}}}));
    EXPECT_EQ(RecorridoNovela::Explora(*modelo, 10).sinAlcanzar, (std::vector<qint32>{4}));
    // A limit of 2 stops short of scene 3, so its ending is absent.
    EXPECT_EQ(desenlaces(2), (std::vector<Desenlace>{{0, 2, 1, {2}}, {2, ninguna, 2, {1}}}));
    // Scene 3 now counts as unreached as well, so this list means "not within the depth" and not
    // "by no route at all".
    EXPECT_EQ(RecorridoNovela::Explora(*modelo, 2).sinAlcanzar, (std::vector<qint32>{3, 4}));
}

} // namespace
