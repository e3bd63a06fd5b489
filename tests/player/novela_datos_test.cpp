// The reading position through the editor of the real screen and a player reading from it.
#include "platform/log.h"
#include "player/novela.h"
#include "tests/editor/editor_panel.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

using Quelt::Tabla;
using Quelt::Valor;

// Joins a real editor to a player, so that TomaDatos and PoneDatos work on scenes that exist.
class NovelaDatosTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, which could not work with a screen that loaded
        // with errors.
        ASSERT_EQ(montaje.errores, QStringList());
        novela.editor = montaje.editor;
        // Editing a scene draws it on top, which changes the container's order.
        for (Escena*& escena : escenas)
            escena = montaje.editor->CreaEscena();
        // Making the scenes may log too; clearing last leaves only what the test body causes.
        platform::Log::clear();
    }

    EditorNovela& Editor() const { return *montaje.editor; }

    EditorPanel montaje{1280, 720};
    std::array<Escena*, 3> escenas{};
    QWidget panel;
    // Declared after panel because members are built in order and Novela needs the panel when it
    // is made.
    Novela& novela = *new Novela(panel);
};

TEST_F(NovelaDatosTest, ThePositionAndTheVariablesComeBackAfterTheyChanged)
{
    Editor().AccionaEscena(escenas[1]);
    novela.variables.insert(QStringLiteral("name"), QStringLiteral("Ana"));
    novela.variables.insert(QStringLiteral("mood"), QStringLiteral("calm"));
    const Tabla guardada = novela.TomaDatos();
    // The second scene made is stored as 1, counted from zero.
    EXPECT_EQ(guardada[QStringLiteral("e")], Valor(1));

    Editor().AccionaEscena(escenas[2]);
    novela.variables.insert(QStringLiteral("name"), QStringLiteral("Eva"));
    novela.variables.insert(QStringLiteral("weather"), QStringLiteral("rain"));
    ASSERT_TRUE(novela.PoneDatos(&guardada, 1));
    EXPECT_EQ(Editor().escenaActual.get(), escenas[1]);
    // Restoring replaces the whole set instead of merging: "weather", added after the save, is
    // gone, and the keys keep their saved order.
    EXPECT_EQ(novela.variables.keys(), (QStringList{QStringLiteral("name"), QStringLiteral("mood")}));
    EXPECT_EQ(*novela.variables.find(QStringLiteral("name")), QStringLiteral("Ana"));
    EXPECT_EQ(platform::Log::messages(),
              (QStringList{QStringLiteral(">>> 4"), QStringLiteral(">>> 5"), QStringLiteral(">>> 6"),
                           QStringLiteral(">>> 6"), QStringLiteral(">>> 6")}));
}

TEST_F(NovelaDatosTest, ARecordOfAnotherShapeChangesNothingAndOneOfNoSceneKeepsTheVariables)
{
    Editor().AccionaEscena(escenas[0]);
    novela.variables.insert(QStringLiteral("name"), QStringLiteral("Ana"));
    const Tabla sinEscena{{QStringLiteral("v"), Tabla{}}};
    // The scene number is valid here, but a variable holds the number 7 where text is expected,
    // and that alone makes the record fail.
    const Tabla numero{{QStringLiteral("e"), 0}, {QStringLiteral("v"), Tabla{{QStringLiteral("name"), 7}}}};
    for (const Tabla* danada : {&sinEscena, &numero}) {
        // A refused record must leave no half-done work. The empty table in sinEscena would clear
        // the variables if it were applied before the missing "e" was noticed.
        EXPECT_FALSE(novela.PoneDatos(danada, 1));
        EXPECT_EQ(Editor().escenaActual.get(), escenas[0]);
        EXPECT_EQ(novela.variables.size(), 1);
    }
    EXPECT_FALSE(novela.PoneDatos(nullptr, 1));
    // An old record holds nothing to restore.
    EXPECT_TRUE(novela.PoneDatos(&numero, 0));
    EXPECT_EQ(novela.variables.size(), 1);

    // 99 is past the three scenes. The record is still well formed, so it succeeds: no scene is
    // current and the variables are replaced.
    const Tabla ninguna{{QStringLiteral("e"), 99},
                        {QStringLiteral("v"), Tabla{{QStringLiteral("mood"), QStringLiteral("calm")}}}};
    ASSERT_TRUE(novela.PoneDatos(&ninguna, 1));
    EXPECT_EQ(Editor().escenaActual.get(), nullptr);
    EXPECT_EQ(novela.variables.keys(), QStringList{QStringLiteral("mood")});
    // Having no current scene is written as -1, so that it can't be mistaken for scene 0.
    EXPECT_EQ(novela.TomaDatos()[QStringLiteral("e")], Valor(-1));
}

} // namespace
