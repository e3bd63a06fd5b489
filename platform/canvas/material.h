#pragma once

#include <QColor>
#include <QString>

#include <memory>

namespace platform {

// A colour that several drawables share: changing it recolours all of them. The name
// is how a swap of materials recognises it.
struct Material {
    QColor color;
    QString name;
};

using SharedMaterial = std::shared_ptr<Material>;

inline SharedMaterial make_material(const QColor& color, const QString& name = QString())
{
    return std::make_shared<Material>(Material{color, name});
}

} // namespace platform
