/*
 * Table rows and fixed inputs check the rules for one scene: which exits its activity offers, how
 * stored variables enter its text, and where a new option goes. The rules are called directly,
 * with labels, variables and random generator passed in, so no novel has to be built.
 */
#include "document/reglasescena.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <set>

using Documento::ReglasEscena;
using Quelt::DiccionarioOrdenado;

namespace {

TEST(ReglasEscena, EachActivityOffersTheExitsThePlayerShows)
{
    const struct {
        TipoActividad actividad;
        ReglasEscena::Etiquetas etiquetas;
        // Exit numbers, not labels. A choice without labels falls back to exit 0, and a puzzle
        // offers none even when labelled.
        std::vector<qint32> ofrecidas;
    } casos[] = {
        {TipoActividad::narracion, {"", "Left", "", "", "Right"}, {0}},
        {TipoActividad::pregunta, {"", "", "Other"}, {0}},
        {TipoActividad::eleccion, {"", "Left", "", "Right", ""}, {1, 3}},
        {TipoActividad::eleccion, {}, {0}},
        {TipoActividad::rompecabezas, {"Solved"}, {}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ReglasEscena::SalidasOfrecidas(caso.actividad, caso.etiquetas), caso.ofrecidas)
            << int(caso.actividad);
}

TEST(ReglasEscena, VariablesAreReplacedInTheOrderTheyWereFirstStored)
{
    // Insertion order b, c, a is the order of the replacement passes, so it decides the result
    // below.
    DiccionarioOrdenado<QString> variables;
    variables.insert(QStringLiteral("b"), QStringLiteral("%c%"));
    variables.insert(QStringLiteral("c"), QStringLiteral("sea"));
    variables.insert(QStringLiteral("a"), QStringLiteral("%b%"));
    // a's value brings in %b% after b's pass has run, so it stays; b's brings %c%, which c's
    // later pass replaces. Names are exact and case-sensitive; an unknown one stays.
    EXPECT_EQ(ReglasEscena::ReemplazaVariables(QStringLiteral("%a% %b% %C% %d% 100%"), variables),
              QStringLiteral("%b% sea %C% %d% 100%"));
    EXPECT_EQ(ReglasEscena::DialogoMostrado(QString(), variables), QString(QChar(0x2026)));
    EXPECT_EQ(ReglasEscena::DialogoMostrado(QStringLiteral("To the %c%"), variables),
              QStringLiteral("To the sea"));
}

TEST(ReglasEscena, OptionsKeepExitOrderUnlessRandomWhichUsesEveryMove)
{
    // The fixed seed repeats the same draws on each run, so the count at the end doesn't depend on
    // luck.
    QRandomGenerator azar(7);
    std::set<ReglasEscena::Movimiento> aleatorios;
    for (int vez = 0; vez < 60; ++vez) {
        EXPECT_EQ(ReglasEscena::MueveOpcion(false, azar), ReglasEscena::Movimiento::alPrincipio);
        aleatorios.insert(ReglasEscena::MueveOpcion(true, azar));
    }
    EXPECT_EQ(aleatorios.size(), 3u);
}

} // namespace
