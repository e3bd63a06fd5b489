/*
 * Searches for scenes through the novel menu as an author would, with key events sent to its
 * field, and checks the outcome in the editor. A search that finds something makes the scene
 * current and centres it, Enter on the same text moves on to the next match, and a label beside
 * the field tells the position or that nothing was found. The editor's search is also called
 * directly for texts that must change nothing, and the last test covers the shortcut that opens
 * the menu.
 */
#include "editor/busquedaescenas.h"

#include "editor/escena.h"
#include "platform/screens/localization.h"
#include "tests/editor/editor_fixture.h"

#include <QLabel>

#include <functional>

namespace {

class BusquedaEscenasTest : public EditorFixture {
protected:
    // The novel menu's search field, found by its name in the screen description.
    QLineEdit& Campo() const { return *Objeto<QLineEdit>(QStringLiteral("busquedaEscenas")); }
    // The reference comes straight from the lookup by name, so the object must exist before this
    // is called.
    QWidget& MenuNovela() const { return *Objeto(QStringLiteral("menuNovela")); }

    // Types a search into the novel menu's field and presses Enter, as an author does.
    void BuscaConTeclas(const QString& texto)
    {
        // Typed keys are added to what the field already holds, so without this a second search
        // would run on both texts joined.
        Campo().clear();
        QTest::keyClicks(&Campo(), texto);
        QTest::keyClick(&Campo(), Qt::Key_Return);
    }

    // The canvas's own origin turned into scene coordinates, which is where a centred scene has to
    // lie.
    QPointF CentroLienzo() const { return editor->Lienzo()->local_to_world({0, 0}); }
};

struct CampoBuscado {
    const char* nombre;
    std::function<void(Escena&, const QString&)> escribe;
};

// The label is written at index 3, so a search that looked only at the first label would miss it.
const CampoBuscado camposBuscados[] = {
    {"title", [](Escena& e, const QString& t) { e.PoneTitulo(t); }},
    {"narrator", [](Escena& e, const QString& t) { e.PoneNombre(t); }},
    {"dialogue", [](Escena& e, const QString& t) { e.PoneDialogo(t); }},
    {"label", [](Escena& e, const QString& t) { e.PoneEtiqueta(3, t); }},
};

TEST_F(BusquedaEscenasTest, EnterFindsTheSceneByEachFieldCentresItAndMakesItCurrent)
{
    Escena* otra = CreaEn({200, 150});
    Escena* buscada = CreaEn({1000, 600});
    otra->PoneTitulo(QStringLiteral("El muelle"));
    ASSERT_NE(Objeto<QLineEdit>(QStringLiteral("busquedaEscenas")), nullptr);
    for (const CampoBuscado& campo : camposBuscados) {
        SCOPED_TRACE(campo.nombre);
        // Each round starts with no current scene and the view moved back, so a result left by the
        // round before cannot pass for a new one.
        editor->LiberaEscena();
        editor->CentraEscenas();
        campo.escribe(*buscada, QStringLiteral("La Tormenta llega"));
        // Any case, any part of the text.
        BuscaConTeclas(QStringLiteral("tormenta"));
        EXPECT_EQ(editor->EscenaActual(), buscada);
        EXPECT_NEAR(buscada->Posicion().x(), CentroLienzo().x(), 1.0);
        EXPECT_NEAR(buscada->Posicion().y(), CentroLienzo().y(), 1.0);
        // Emptied so that the next round can match only through its own field.
        campo.escribe(*buscada, QString());
    }
}

TEST_F(BusquedaEscenasTest, EnterAgainGoesToTheNextMatchAndWrapsAround)
{
    Escena* a = CreaEn({200, 150});
    Escena* sin = CreaEn({400, 150});
    Escena* b = CreaEn({600, 150});
    a->PoneDialogo(QStringLiteral("Sigue la lluvia."));
    sin->PoneDialogo(QStringLiteral("Sol."));
    b->PoneTitulo(QStringLiteral("Lluvia de noche"));
    // One match is in a dialogue and the other in a title, and both belong to the same cycle; the
    // scene between them has neither and is skipped.
    BuscaConTeclas(QStringLiteral("lluvia"));
    EXPECT_EQ(editor->EscenaActual(), a);
    QTest::keyClick(&Campo(), Qt::Key_Return);
    EXPECT_EQ(editor->EscenaActual(), b);
    QTest::keyClick(&Campo(), Qt::Key_Return);
    EXPECT_EQ(editor->EscenaActual(), a);
    // A removed match is passed over; a new text starts from the first scene again.
    editor->QuitaEscena(a);
    QTest::keyClick(&Campo(), Qt::Key_Return);
    EXPECT_EQ(editor->EscenaActual(), b);
    BuscaConTeclas(QStringLiteral("sol"));
    EXPECT_EQ(editor->EscenaActual(), sin);
}

TEST_F(BusquedaEscenasTest, BesideTheFieldTheAuthorReadsWhichMatchIsShownOrThatNoneIs)
{
    // Four of the five dialogues contain "rain" in some case, all but "Sun.", hence the "of 4"
    // below.
    for (const char* dialogo : {"Rain.", "Sun.", "More rain.", "Rain again.", "Sun and rain."})
        CreaEn({300, 200})->PoneDialogo(QString::fromLatin1(dialogo));
    platform::Localization& idioma = platform::Localization::instance();
    ASSERT_TRUE(idioma.read_sheet(QStringLiteral("Traducciones")));
    // The label is compared word for word, so the language is fixed before any search writes to
    // it.
    ASSERT_TRUE(idioma.set_language(QStringLiteral("English")));
    ASSERT_NE(Objeto<QLabel>(QStringLiteral("resultadoBusqueda")), nullptr);
    auto& resultado = *Objeto<QLabel>(QStringLiteral("resultadoBusqueda"));
    // isHidden looks at the label's own state, so it is meaningful even while the menu around it
    // is closed.
    EXPECT_TRUE(resultado.isHidden());
    BuscaConTeclas(QStringLiteral("rain"));
    EXPECT_FALSE(resultado.isHidden());
    EXPECT_EQ(resultado.text(), QStringLiteral("1 of 4"));
    QTest::keyClick(&Campo(), Qt::Key_Return);
    EXPECT_EQ(resultado.text(), QStringLiteral("2 of 4"));
    BuscaConTeclas(QStringLiteral("snow"));
    EXPECT_FALSE(resultado.isHidden());
    EXPECT_EQ(resultado.text(), QStringLiteral("No scene found"));
    // Blanks count as no search, so the label is hidden again instead of saying that no scene was
    // found.
    BuscaConTeclas(QStringLiteral("  "));
    EXPECT_TRUE(resultado.isHidden());
}

TEST_F(BusquedaEscenasTest, NoMatchOrABlankTextLeavesTheCurrentSceneAndTheCanvasAlone)
{
    Escena* a = CreaEn({300, 200});
    a->PoneTitulo(QStringLiteral("Puerto"));
    editor->EditaEscena(a);
    const QPointF antes = a->Posicion();
    // One text matches nothing and the other is only blanks; both must return null and leave the
    // scene current and in place.
    for (const QString& texto : {QStringLiteral("montaña"), QStringLiteral("   ")}) {
        EXPECT_EQ(editor->BuscaEscena(texto), nullptr);
        EXPECT_EQ(editor->EscenaActual(), a);
        EXPECT_EQ(a->Posicion(), antes);
    }
}

TEST_F(BusquedaEscenasTest, CtrlFOpensTheNovelMenuWithTheFieldReadyAndOnlyWhileTheEditorIsShown)
{
    ASSERT_NE(Objeto(QStringLiteral("menuNovela")), nullptr);
    ASSERT_TRUE(MenuNovela().isHidden());
    QTest::keyClick(montaje->panel.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(MenuNovela().isHidden());
    // The panel is asked for its focus widget because that answer does not depend on the window
    // being active, as hasFocus would.
    EXPECT_EQ(montaje->panel->focusWidget(), &Campo());
    // Pressed again, the menu stays open.
    QTest::keyClick(&Campo(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(MenuNovela().isHidden());
    // Ctrl+F typed into the field adds nothing to it.
    EXPECT_EQ(Campo().text(), QString());

    // The menu is open at this point, so toggling closes it. The last check then shows whether
    // Ctrl+F opened it again while the editor was hidden.
    editor->AlternaMenuNovela();
    editor->Oculta();
    QTest::keyClick(montaje->panel.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(MenuNovela().isHidden());
}

} // namespace
