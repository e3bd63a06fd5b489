#include "editor/busquedaescenas.h"

#include "editor/escena.h"
#include "tests/editor/editor_fixture.h"

#include <functional>

namespace {

class BusquedaEscenasTest : public EditorFixture {
protected:
    QLineEdit& Campo() const { return *editor->busquedaEscenas; }

    // Types a search into the novel menu's field and presses Enter, as an author does.
    void BuscaConTeclas(const QString& texto)
    {
        Campo().clear();
        QTest::keyClicks(&Campo(), texto);
        QTest::keyClick(&Campo(), Qt::Key_Return);
    }

    QPointF CentroLienzo() const { return editor->lienzo->local_to_world({0, 0}); }
};

struct CampoBuscado {
    const char* nombre;
    std::function<void(Escena&, const QString&)> escribe;
};

const CampoBuscado camposBuscados[] = {
    {"title", [](Escena& e, const QString& t) { e.textoTitulo = t; }},
    {"narrator", [](Escena& e, const QString& t) { e.textoNombre = t; }},
    {"dialogue", [](Escena& e, const QString& t) { e.textoDialogo = t; }},
    {"label", [](Escena& e, const QString& t) { e.etiquetas[3] = t; }},
};

TEST_F(BusquedaEscenasTest, EnterFindsTheSceneByEachFieldCentresItAndMakesItCurrent)
{
    Escena* otra = CreaEn({200, 150});
    Escena* buscada = CreaEn({1000, 600});
    otra->textoTitulo = QStringLiteral("El muelle");
    ASSERT_NE(editor->busquedaEscenas, nullptr);
    for (const CampoBuscado& campo : camposBuscados) {
        SCOPED_TRACE(campo.nombre);
        editor->LiberaEscena();
        editor->CentraEscenas();
        campo.escribe(*buscada, QStringLiteral("La Tormenta llega"));
        // Any case, any part of the text.
        BuscaConTeclas(QStringLiteral("tormenta"));
        EXPECT_EQ(editor->escenaActual.get(), buscada);
        EXPECT_NEAR(buscada->Posicion().x(), CentroLienzo().x(), 1.0);
        EXPECT_NEAR(buscada->Posicion().y(), CentroLienzo().y(), 1.0);
        campo.escribe(*buscada, QString());
    }
}

TEST_F(BusquedaEscenasTest, EnterAgainGoesToTheNextMatchAndWrapsAround)
{
    Escena* a = CreaEn({200, 150});
    Escena* sin = CreaEn({400, 150});
    Escena* b = CreaEn({600, 150});
    a->textoDialogo = QStringLiteral("Sigue la lluvia.");
    sin->textoDialogo = QStringLiteral("Sol.");
    b->textoTitulo = QStringLiteral("Lluvia de noche");
    BuscaConTeclas(QStringLiteral("lluvia"));
    EXPECT_EQ(editor->escenaActual.get(), a);
    QTest::keyClick(&Campo(), Qt::Key_Return);
    EXPECT_EQ(editor->escenaActual.get(), b);
    QTest::keyClick(&Campo(), Qt::Key_Return);
    EXPECT_EQ(editor->escenaActual.get(), a);
    // A removed match is passed over; a new text starts from the first scene again.
    editor->QuitaEscena(a);
    QTest::keyClick(&Campo(), Qt::Key_Return);
    EXPECT_EQ(editor->escenaActual.get(), b);
    BuscaConTeclas(QStringLiteral("sol"));
    EXPECT_EQ(editor->escenaActual.get(), sin);
}

TEST_F(BusquedaEscenasTest, NoMatchOrABlankTextLeavesTheCurrentSceneAndTheCanvasAlone)
{
    Escena* a = CreaEn({300, 200});
    a->textoTitulo = QStringLiteral("Puerto");
    editor->EditaEscena(a);
    const QPointF antes = a->Posicion();
    for (const QString& texto : {QStringLiteral("montaña"), QStringLiteral("   ")}) {
        EXPECT_EQ(editor->BuscaEscena(texto), nullptr);
        EXPECT_EQ(editor->escenaActual.get(), a);
        EXPECT_EQ(a->Posicion(), antes);
    }
}

TEST_F(BusquedaEscenasTest, CtrlFOpensTheNovelMenuWithTheFieldReadyAndOnlyWhileTheEditorIsShown)
{
    ASSERT_TRUE(editor->menuNovela->isHidden());
    QTest::keyClick(montaje->panel.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(editor->menuNovela->isHidden());
    EXPECT_EQ(montaje->panel->focusWidget(), &Campo());
    // Pressed again, the menu stays open.
    QTest::keyClick(&Campo(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(editor->menuNovela->isHidden());
    // Ctrl+F typed into the field adds nothing to it.
    EXPECT_EQ(Campo().text(), QString());

    editor->AlternaMenuNovela();
    editor->Oculta();
    QTest::keyClick(montaje->panel.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(editor->menuNovela->isHidden());
}

} // namespace
