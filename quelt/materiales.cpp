/*
 * Walks a scene tree and replaces renderer materials, either with one material everywhere or by
 * name through two parallel lists. Both public overloads treat the node's own renderer first and
 * then recurse into its children from last to first, so a node without a renderer still passes the
 * change down. In the by-name form each renderer is handled on its own, with every slot looked up
 * by the name of its present material.
 */
#include "quelt/materiales.h"

#include <algorithm>
#include <optional>

namespace Quelt {

namespace {

// The place of the first material of origen named as material, among the places that
// have a replacement.
std::optional<qsizetype> Coincidencia(const platform::SharedMaterial& material,
                                      const QList<platform::SharedMaterial>& origen, qsizetype reemplazos)
{
    if (!material)
        return std::nullopt;
    // The lists are paired by place, so the shorter one bounds the search: with 3 names and 2
    // replacements the third name never matches, and a returned place is valid in both.
    const qsizetype cuenta = std::min(origen.size(), reemplazos);
    for (qsizetype j = 0; j < cuenta; ++j)
        if (origen[j] && origen[j]->name == material->name)
            return j;
    return std::nullopt;
}

void CambiaRenderizador(platform::Renderer& renderizador, const QList<platform::SharedMaterial>& origen,
                        const QList<platform::SharedMaterial>& materiales)
{
    // Starts as all null slots: if only the second of three materials matches, the result is null,
    // replacement, null.
    QList<platform::SharedMaterial> nuevos(renderizador.materials.size());
    bool coincide = false;
    for (qsizetype i = renderizador.materials.size() - 1; i >= 0; --i) {
        if (const auto j = Coincidencia(renderizador.materials[i], origen, materiales.size())) {
            nuevos[i] = materiales[*j];
            coincide = true;
        }
    }
    // Without any match the list is still all null, and assigning it would strip the renderer.
    if (coincide)
        renderizador.materials = nuevos;
}

} // namespace

void Materiales::CambiaMateriales(platform::SceneNode& eje, const platform::SharedMaterial& material)
{
    if (eje.renderer)
        eje.renderer->set_shared_material(material);
    const QList<platform::SceneNode*> hijos = eje.child_nodes();
    for (qsizetype indice = hijos.size() - 1; indice >= 0; --indice)
        CambiaMateriales(*hijos[indice], material);
}

void Materiales::CambiaMateriales(platform::SceneNode& eje,
                                  const QList<platform::SharedMaterial>& materialesOrigen,
                                  const QList<platform::SharedMaterial>& materiales)
{
    if (eje.renderer)
        CambiaRenderizador(*eje.renderer, materialesOrigen, materiales);
    const QList<platform::SceneNode*> hijos = eje.child_nodes();
    for (qsizetype indice = hijos.size() - 1; indice >= 0; --indice)
        CambiaMateriales(*hijos[indice], materialesOrigen, materiales);
}

} // namespace Quelt
