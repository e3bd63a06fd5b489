// The reading position of a player reading a novel's model.
#include "document/modelonovela.h"
#include "platform/engine/log.h"
#include "player/novela.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

using Quelt::Tabla;
using Quelt::Valor;

// A Novela reading a model with three scenes. modelo is declared before panel, so it is destroyed
// after it.
class NovelaDatosTest : public testing::Test {
protected:
    void SetUp() override
    {
        novela.PoneModelo(modelo);
        for (qint32& escena : escenas)
            escena = modelo.CreaEscena();
        // Cleared last, so that messages() holds only what the test itself causes.
        platform::Log::clear();
    }

    Documento::ModeloNovela modelo;
    std::array<qint32, 3> escenas{};
    QWidget panel;
    Novela& novela = *new Novela(panel);
};

TEST_F(NovelaDatosTest, ThePositionAndTheVariablesComeBackAfterTheyChanged)
{
    novela.PoneActual(escenas[1]);
    novela.PoneVariable(QStringLiteral("name"), QStringLiteral("Ana"));
    novela.PoneVariable(QStringLiteral("mood"), QStringLiteral("calm"));
    // The record is a table with the reading position under "e" and the variables under "v".
    const Tabla guardada = novela.TomaDatos();
    EXPECT_EQ(guardada[QStringLiteral("e")], Valor(1));

    // The position moves, one variable gets another value and a new one appears, so the restore
    // has to undo each sort of change.
    novela.PoneActual(escenas[2]);
    novela.PoneVariable(QStringLiteral("name"), QStringLiteral("Eva"));
    novela.PoneVariable(QStringLiteral("weather"), QStringLiteral("rain"));
    // The second argument is the version of the record.
    ASSERT_TRUE(novela.PoneDatos(&guardada, 1));
    EXPECT_EQ(novela.Actual(), escenas[1]);
    // "weather" is gone, so a restore replaces the variables and does not merge them. The keys
    // come in the order they were set, not sorted.
    EXPECT_EQ(novela.Variables().keys(), (QStringList{QStringLiteral("name"), QStringLiteral("mood")}));
    EXPECT_EQ(*novela.Variables().find(QStringLiteral("name")), QStringLiteral("Ana"));
    EXPECT_EQ(platform::Log::messages(),
              (QStringList{QStringLiteral(">>> 4"), QStringLiteral(">>> 5"), QStringLiteral(">>> 6"),
                           QStringLiteral(">>> 6"), QStringLiteral(">>> 6")}));
}

TEST_F(NovelaDatosTest, ARecordOfAnotherShapeChangesNothingAndOneOfNoSceneKeepsTheVariables)
{
    novela.PoneActual(escenas[0]);
    novela.PoneVariable(QStringLiteral("name"), QStringLiteral("Ana"));
    // The first record lacks "e"; the second has a number where the text of a variable is
    // expected. Either one must be refused as a whole, leaving both the position and the variable
    // as set above.
    const Tabla sinEscena{{QStringLiteral("v"), Tabla{}}};
    const Tabla numero{{QStringLiteral("e"), 0}, {QStringLiteral("v"), Tabla{{QStringLiteral("name"), 7}}}};
    for (const Tabla* danada : {&sinEscena, &numero}) {
        EXPECT_FALSE(novela.PoneDatos(danada, 1));
        EXPECT_EQ(novela.Actual(), escenas[0]);
        EXPECT_EQ(novela.Variables().size(), 1);
    }
    EXPECT_FALSE(novela.PoneDatos(nullptr, 1));
    // An old record holds nothing to restore.
    EXPECT_TRUE(novela.PoneDatos(&numero, 0));
    EXPECT_EQ(novela.Variables().size(), 1);

    // No scene of the three matches 99. The record is still accepted: the position becomes empty,
    // "name" gives way to "mood", and an empty position is written back as -1.
    const Tabla ninguna{{QStringLiteral("e"), 99},
                        {QStringLiteral("v"), Tabla{{QStringLiteral("mood"), QStringLiteral("calm")}}}};
    ASSERT_TRUE(novela.PoneDatos(&ninguna, 1));
    EXPECT_EQ(novela.Actual(), std::nullopt);
    EXPECT_EQ(novela.Variables().keys(), QStringList{QStringLiteral("mood")});
    EXPECT_EQ(novela.TomaDatos()[QStringLiteral("e")], Valor(-1));

    // A scene removed while it was read is read no more.
    novela.PoneActual(escenas[2]);
    // Nothing tells the Novela directly about the removal; the next record must hold -1 all the
    // same.
    ASSERT_TRUE(modelo.QuitaEscena(escenas[2]));
    EXPECT_EQ(novela.TomaDatos()[QStringLiteral("e")], Valor(-1));
}

} // namespace
