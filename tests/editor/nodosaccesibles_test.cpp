#include "tests/editor/editor_fixture.h"

#include <QAccessible>

namespace {

using NodosAccesiblesTest = EditorFixture;

// The names a screen reader finds among the canvas's children.
QStringList NombresEnLienzo(platform::Canvas& lienzo)
{
    QAccessibleInterface* vista = QAccessible::queryAccessibleInterface(&lienzo);
    if (!vista)
        return {QStringLiteral("<no interface>")};
    QStringList nombres;
    for (int k = 0; k < vista->childCount(); ++k)
        if (QAccessibleInterface* hijo = vista->child(k); hijo && hijo->role() == QAccessible::Graphic) {
            EXPECT_EQ(vista->indexOfChild(hijo), k);
            EXPECT_EQ(hijo->parent(), vista);
            nombres.append(hijo->text(QAccessible::Name));
        }
    return nombres;
}

void PoneTextos(Escena& escena, const QString& titulo, const QString& nombre)
{
    Documento::DatosEscena nuevos = escena.Valores();
    nuevos.titulo = titulo;
    nuevos.nombre = nombre;
    escena.CambiaValores(nuevos);
}

TEST_F(NodosAccesiblesTest, PaintedNodesAreNamedByTitleAndSpeakerAndFollowTheModel)
{
    Escena* a = CreaEn({300, 200});
    Escena* b = CreaEn({700, 400});
    paso();
    const auto* campo = editor->Plantilla()->findChild<platform::TextField*>(QStringLiteral("titulo"));
    ASSERT_NE(campo, nullptr);
    const QString sinTitulo = campo->placeholderText();
    ASSERT_FALSE(sinTitulo.isEmpty());
    EXPECT_EQ(NombresEnLienzo(*editor->Lienzo()), QStringList({sinTitulo, sinTitulo}));

    const struct {
        QString titulo, nombre, leido;
    } casos[] = {
        {"Lighthouse", "Ana", QStringLiteral("Lighthouse \u2014 Ana")},
        {"Lighthouse", "", "Lighthouse"},
        {"", "Ana", "Ana"},
        {"", "", sinTitulo},
    };
    for (const auto& caso : casos) {
        PoneTextos(*a, caso.titulo, caso.nombre);
        EXPECT_EQ(NombresEnLienzo(*editor->Lienzo()), QStringList({caso.leido, sinTitulo}))
            << caso.leido.toStdString();
    }

    // A point on a node finds the node.
    PoneTextos(*b, "Harbour", "");
    QAccessibleInterface* vista = QAccessible::queryAccessibleInterface(editor->Lienzo());
    QAccessibleInterface* bajo = vista->childAt(vista->rect().x() + 700, vista->rect().y() + 400);
    ASSERT_NE(bajo, nullptr);
    EXPECT_EQ(bajo->text(QAccessible::Name), "Harbour");
    EXPECT_EQ(vista->rect().intersected(bajo->rect()), bajo->rect());

    editor->QuitaEscena(b);
    EXPECT_EQ(NombresEnLienzo(*editor->Lienzo()), QStringList({sinTitulo})) << "hidden at once";
    paso();
    paso();
    EXPECT_EQ(NombresEnLienzo(*editor->Lienzo()), QStringList({sinTitulo})) << "and gone";
}

} // namespace
