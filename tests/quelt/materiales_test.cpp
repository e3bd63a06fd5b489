/*
 * Checks how materials are replaced across a whole tree of nodes, in two forms: one material for
 * the first slot of each renderer, or paired lists that swap slots by material name. Both are run
 * on the same small tree, built anew for each run since the calls change it in place.
 */
#include "quelt/materiales.h"

#include "platform/canvas/material.h"
#include "platform/canvas/scene_node.h"

#include <gtest/gtest.h>

using platform::make_material;
using platform::Renderer;
using platform::SceneNode;
using platform::SharedMaterial;
using Quelt::Materiales;

namespace {

SharedMaterial Material(const char* nombre)
{
    return make_material(Qt::gray, QString::fromLatin1(nombre));
}

SceneNode* Nodo(SceneNode* padre, std::optional<Renderer> renderizador)
{
    auto* nodo = new SceneNode(QString(), padre);
    nodo->renderer = std::move(renderizador);
    return nodo;
}

// A root without a renderer, a child with one slot whose own child has three, and a
// second child with two.
struct Arbol {
    // Members are initialised in the order they are declared: the materials and the root have to
    // come before the nodes that use them.
    SharedMaterial piedra = Material("piedra");
    SharedMaterial madera = Material("madera");
    SharedMaterial agua = Material("agua");
    SceneNode raiz;
    SceneNode* hijo = Nodo(&raiz, Renderer{{piedra}});
    SceneNode* nieto = Nodo(hijo, Renderer{{piedra, madera, agua}});
    SceneNode* otroHijo = Nodo(&raiz, Renderer{{madera, madera}});
};

TEST(Materiales, OneMaterialGoesToTheFirstSlotOfEveryRendererInTheSubtree)
{
    Arbol arbol;
    const SharedMaterial oro = Material("oro");
    Materiales::CambiaMateriales(arbol.raiz, oro);
    // The root has no renderer and must not gain one, yet its descendants are still visited.
    EXPECT_FALSE(arbol.raiz.renderer.has_value());
    EXPECT_EQ(arbol.hijo->renderer->materials, QList<SharedMaterial>({oro}));
    // Only slot 0 changes; the other two keep their materials.
    EXPECT_EQ(arbol.nieto->renderer->materials, QList<SharedMaterial>({oro, arbol.madera, arbol.agua}));
    EXPECT_EQ(arbol.otroHijo->renderer->materials, QList<SharedMaterial>({oro, arbol.madera}));
}

TEST(Materiales, SlotsAreSwappedByTheNameOfTheirMaterial)
{
    const SharedMaterial oro = Material("oro");
    const SharedMaterial plata = Material("plata");
    const SharedMaterial cobre = Material("cobre");
    // Materials of the same names as the tree's, but other objects: names decide.
    const SharedMaterial piedra = Material("piedra");
    const SharedMaterial madera = Material("madera");
    // A renderer without a match keeps its list.
    const QList<SharedMaterial> igual;
    // An empty list in the last three columns means "as before", so no case can expect a renderer
    // to end with an empty list. In "two names" the grandchild's piedra, madera, agua become oro,
    // plata and nothing, as agua is not named. In "an empty place" the null origin matches no slot
    // but still holds its position, so madera pairs with plata and not with oro.
    const struct {
        const char* nombre;
        QList<SharedMaterial> origen;
        QList<SharedMaterial> materiales;
        QList<SharedMaterial> hijo;
        QList<SharedMaterial> nieto;
        QList<SharedMaterial> otroHijo;
    } casos[] = {
        // Unmatched slots of a renderer that matched are left empty.
        {"two names", {piedra, madera}, {oro, plata}, {oro}, {oro, plata, nullptr}, {plata, plata}},
        {"one name", {madera}, {oro}, igual, {nullptr, oro, nullptr}, {oro, oro}},
        {"the first match wins", {madera, madera}, {oro, plata}, igual, {nullptr, oro, nullptr}, {oro, oro}},
        {"no match", {Material("hielo")}, {oro}, igual, igual, igual},
        // A name without a replacement matches nothing.
        {"fewer replacements", {piedra, madera}, {cobre}, {cobre}, {cobre, nullptr, nullptr}, igual},
        {"an empty place", {nullptr, madera}, {oro, plata}, igual, {nullptr, plata, nullptr}, {plata, plata}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Arbol arbol;
        // Picks the list to expect: the one taken before the call where the case says nothing
        // changes, otherwise the case's own.
        const auto oAntes = [&](const QList<SharedMaterial>& esperado, const QList<SharedMaterial>& antes) {
            return esperado == igual ? antes : esperado;
        };
        // Copies taken before the call, since the renderers' own lists are what it changes.
        const QList<SharedMaterial> hijoAntes = arbol.hijo->renderer->materials;
        const QList<SharedMaterial> nietoAntes = arbol.nieto->renderer->materials;
        const QList<SharedMaterial> otroAntes = arbol.otroHijo->renderer->materials;
        Materiales::CambiaMateriales(arbol.raiz, caso.origen, caso.materiales);
        EXPECT_EQ(arbol.hijo->renderer->materials, oAntes(caso.hijo, hijoAntes));
        EXPECT_EQ(arbol.nieto->renderer->materials, oAntes(caso.nieto, nietoAntes));
        EXPECT_EQ(arbol.otroHijo->renderer->materials, oAntes(caso.otroHijo, otroAntes));
    }
}

} // namespace
