/*
 * Checks how a novel's table is turned into a graph of scenes. The first test reads a valid table
 * and compares the fields; the second spoils one value at a time and expects an error that names
 * the place. Scenes are addressed by their position in the list, so the start and the exits must
 * lie within it.
 */
#include "document/grafonovela.h"

#include "tests/document/tablas_novela.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <functional>

using Quelt::GrafoNovela;
using Quelt::Tabla;
using Quelt::Valor;

namespace {

TEST(GrafoNovela, ReadsTheScenesTextsActivityPathsAndExitsOfANovelTable)
{
    Pruebas::EscenaDePrueba primera = Pruebas::Escena(0, QStringLiteral("img/sea.png"));
    // In the table -1 marks an exit without a target; the graph holds it as nullopt.
    primera.siguientes = {1, -1, -1, 0, -1};
    primera.etiquetas = {QStringLiteral("Go"), std::nullopt, std::nullopt, QStringLiteral("Back"),
                         std::nullopt};
    // The 7 is passed on purpose as something other than the position, 1, by which the start
    // refers to this scene.
    Pruebas::EscenaDePrueba segunda = Pruebas::Escena(7, std::nullopt, QStringLiteral("sea.ogg"));
    segunda.actividad = 1;

    const platform::Expected<GrafoNovela> grafo =
        GrafoNovela::Lee(Pruebas::TablaNovela({primera, segunda}, 1));

    ASSERT_TRUE(grafo) << grafo.error().toStdString();
    EXPECT_EQ(grafo->inicio, 1);
    ASSERT_EQ(grafo->escenas.size(), 2u);
    const Quelt::EscenaGrafo& escena = grafo->escenas[0];
    EXPECT_EQ(escena.nombre, QStringLiteral("Ana"));
    EXPECT_EQ(escena.dialogo, QStringLiteral("Hello %name%!"));
    EXPECT_EQ(escena.rutaImagen, QStringLiteral("img/sea.png"));
    EXPECT_EQ(escena.rutaSonido, std::nullopt);
    EXPECT_EQ(escena.siguientes,
              (std::array<std::optional<qint32>, 5>{1, std::nullopt, std::nullopt, 0, std::nullopt}));
    // Missing labels come out as empty strings, unlike missing targets and paths, which stay
    // nullopt.
    EXPECT_EQ(escena.etiquetas, (Quelt::ReglasEscena::Etiquetas{"Go", "", "", "Back", ""}));
    EXPECT_EQ(grafo->escenas[1].actividad, TipoActividad::eleccion);
    EXPECT_EQ(grafo->escenas[1].rutaSonido, QStringLiteral("sea.ogg"));
}

TEST(GrafoNovela, ATableItCannotReadFailsNamingTheSceneAndTheKey)
{
    // Builds a valid novel of two scenes and lets the caller change the second one in place, so
    // each case has a single fault and its error must name scene 1.
    const auto escena = [](const std::function<void(Tabla&)>& cambia) {
        Tabla novela = Pruebas::TablaNovela({Pruebas::Escena(0), Pruebas::Escena(1)});
        cambia(*(*novela.Toma(Quelt::TablaNovela::escenas)->lista())[1].tabla());
        return novela;
    };
    const struct {
        const char* caso;
        Tabla novela;
        const char* error;
    } casos[] = {
        {"an unknown activity", escena([](Tabla& t) { t.Pon(Quelt::TablaEscena::actividad, 4); }),
         "scene 1: \"a\" is not an activity from 0 to 3"},
        {"an exit past the last scene", escena([](Tabla& t) {
             // The list has the right length; only the 2 is wrong, as two scenes have positions 0
             // and 1.
             t.Pon(Quelt::TablaEscena::siguientes, Quelt::Lista{2, -1, -1, -1, -1});
         }),
         "scene 1: \"ls\" is not a list of scene positions"},
        {"four labels", escena([](Tabla& t) {
             // The labels are empty values, which are allowed, so the count of four is the fault.
             t.Pon(Quelt::TablaEscena::etiquetas, Quelt::Lista{Valor(), Valor(), Valor(), Valor()});
         }),
         "scene 1: \"le\" is not a list of five labels"},
        {"no exits", escena([](Tabla& t) { t.Quita(Quelt::TablaEscena::siguientes); }),
         "scene 1: \"ls\" is not a list of five exit targets"},
        {"a start past the last scene", Pruebas::TablaNovela({Pruebas::Escena(0)}, 1),
         "\"ei\" is not the position of a scene"},
    };
    for (const auto& caso : casos) {
        const platform::Expected<GrafoNovela> grafo = GrafoNovela::Lee(caso.novela);
        ASSERT_FALSE(grafo) << caso.caso;
        // The whole message is compared, including the short key it quotes from the table.
        EXPECT_EQ(grafo.error(), QString::fromUtf8(caso.error)) << caso.caso;
    }
}

} // namespace
