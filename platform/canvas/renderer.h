#pragma once

#include "platform/canvas/material.h"

#include <QList>

namespace platform {

// What draws a scene node: its material slots, each one shared with whatever else uses
// the same material.
struct Renderer {
    QList<SharedMaterial> materials;

    // The first slot's material; none when the renderer has no slot.
    SharedMaterial shared_material() const { return materials.isEmpty() ? nullptr : materials.first(); }
    // Replaces the first slot's material, making the slot when there is none.
    void set_shared_material(const SharedMaterial& material)
    {
        if (materials.isEmpty())
            materials.append(material);
        else
            materials.first() = material;
    }
};

} // namespace platform
