#pragma once

#include "platform/canvas/material.h"
#include "platform/canvas/scene_node.h"

#include <QList>

namespace Quelt {

// Swaps the materials of a node and of every node below it.
class Materiales {
public:
    // Gives material to the renderer of eje and of every node below it.
    static void CambiaMateriales(platform::SceneNode& eje, const platform::SharedMaterial& material);
    // In every renderer of eje and below it, a slot whose material has the name of an
    // element of materialesOrigen takes the element at the same place in materiales (the
    // first match wins); once a renderer has a match, its unmatched slots are left empty.
    static void CambiaMateriales(platform::SceneNode& eje,
                                 const QList<platform::SharedMaterial>& materialesOrigen,
                                 const QList<platform::SharedMaterial>& materiales);
};

} // namespace Quelt
