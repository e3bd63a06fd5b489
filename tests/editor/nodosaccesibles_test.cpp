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

// What a screen reader reads after a node's texts: the scene's identity.
QString ConIdentidad(const QString& textos, const Escena& escena)
{
    return textos + QStringLiteral(", #%1").arg(escena.Valores().identidad);
}

TEST_F(NodosAccesiblesTest, PaintedNodesAreNamedByTitleSpeakerAndIdentityAndFollowTheModel)
{
    // The first scene removed, the identities left are not the scenes' places in the novel.
    editor->QuitaEscena(CreaEn({100, 600}));
    Escena* a = CreaEn({300, 200});
    Escena* b = CreaEn({700, 400});
    paso();
    ASSERT_NE(a->Valores().identidad, a->Indice());
    ASSERT_NE(b->Valores().identidad, b->Indice());
    const auto* campo = editor->Plantilla()->findChild<platform::TextField*>(QStringLiteral("titulo"));
    ASSERT_NE(campo, nullptr);
    const QString sinTitulo = campo->placeholderText();
    ASSERT_FALSE(sinTitulo.isEmpty());
    EXPECT_EQ(NombresEnLienzo(*editor->Lienzo()),
              QStringList({ConIdentidad(sinTitulo, *a), ConIdentidad(sinTitulo, *b)}));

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
        EXPECT_EQ(NombresEnLienzo(*editor->Lienzo()),
                  QStringList({ConIdentidad(caso.leido, *a), ConIdentidad(sinTitulo, *b)}))
            << caso.leido.toStdString();
    }

    // A point on a node finds the node.
    PoneTextos(*b, "Harbour", "");
    QAccessibleInterface* vista = QAccessible::queryAccessibleInterface(editor->Lienzo());
    QAccessibleInterface* bajo = vista->childAt(vista->rect().x() + 700, vista->rect().y() + 400);
    ASSERT_NE(bajo, nullptr);
    EXPECT_EQ(bajo->text(QAccessible::Name), ConIdentidad("Harbour", *b));
    EXPECT_EQ(vista->rect().intersected(bajo->rect()), bajo->rect());

    editor->QuitaEscena(b);
    const QStringList quedan({ConIdentidad(sinTitulo, *a)});
    EXPECT_EQ(NombresEnLienzo(*editor->Lienzo()), quedan) << "hidden at once";
    paso();
    paso();
    EXPECT_EQ(NombresEnLienzo(*editor->Lienzo()), quedan) << "and gone";
}

// Where two pictures of the same size differ; empty where they are the same.
QRect Diferencia(const QImage& una, const QImage& otra)
{
    QRect distinta;
    for (int y = 0; y < std::min(una.height(), otra.height()); ++y)
        for (int x = 0; x < std::min(una.width(), otra.width()); ++x)
            if (una.pixel(x, y) != otra.pixel(x, y))
                distinta |= QRect(x, y, 1, 1);
    return distinta;
}

// Two nodes alike but for their scenes' identities, as the canvas shows them: they differ, and
// only in the node's lower right corner, under the dialogue, whether painted or edited.
TEST_F(NodosAccesiblesTest, EachNodeShowsItsIdentityInItsCornerPaintedOrEdited)
{
    // The start scene, which alone shows the start marker, and one removed, so that the
    // identities of the two compared are not their places in the novel.
    CreaEn({100, 600});
    editor->QuitaEscena(CreaEn({400, 600}));
    Escena* a = CreaEn({300, 200});
    Escena* b = CreaEn({800, 200});
    paso();
    ASSERT_NE(a->Valores().identidad, a->Indice());
    ASSERT_NE(b->Valores().identidad, b->Indice());
    const QWidget* campo = editor->Plantilla()->findChild<QWidget*>(QStringLiteral("dialogo"));
    ASSERT_NE(campo, nullptr);
    const QRect dialogo(campo->mapTo(editor->Plantilla(), QPoint()), campo->size());
    const QSizeF tamanno = a->Nodo()->size();
    // The node's inside from a height down, at its scale on screen, from the frame's inner edge.
    const QPointF borde(8, 2);
    const auto interior = [&](const Escena& escena, double escala, double desde) {
        const QPointF esquina = escena.Posicion() - QPointF(tamanno.width(), tamanno.height()) * escala / 2;
        const QPointF hasta = QPointF(tamanno.width(), tamanno.height()) - borde;
        const QImage lienzo =
            editor->Lienzo()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return lienzo.copy(
            QRectF(esquina + QPointF(borde.x(), desde) * escala, esquina + hasta * escala).toRect());
    };

    // Painted: the whole insides compared.
    const QRect pintada = Diferencia(interior(*a, 1, borde.y()), interior(*b, 1, borde.y()));
    ASSERT_FALSE(pintada.isEmpty()) << "painted nodes show their identities";
    EXPECT_GT(pintada.top() + borde.y(), dialogo.bottom()) << "below the dialogue";
    EXPECT_GT(pintada.left() + borde.x(), dialogo.center().x()) << "in the right half";

    // Edited, each in turn: below the texts being typed into.
    const double escala = 1.5;
    const auto editado = [&](Escena& escena) {
        editor->EditaEscena(&escena);
        paso();
        return interior(escena, escala, dialogo.bottom() + 1);
    };
    const QImage editadoA = editado(*a);
    const QImage editadoB = editado(*b);
    ASSERT_EQ(editadoA.size(), editadoB.size());
    const QRect editada = Diferencia(editadoA, editadoB);
    ASSERT_FALSE(editada.isEmpty()) << "the edited node shows its identity";
    EXPECT_GT(editada.left() / escala + borde.x(), dialogo.center().x()) << "in the right half";
}

} // namespace
