#pragma once

#include <QColor>

#include <memory>

namespace platform {

// A colour that several drawables share: changing it recolours all of them.
struct Material {
    QColor color;
};

using SharedMaterial = std::shared_ptr<Material>;

inline SharedMaterial make_material(const QColor& color)
{
    return std::make_shared<Material>(Material{color});
}

} // namespace platform
