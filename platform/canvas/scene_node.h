#pragma once

#include "platform/canvas/renderer.h"
#include "platform/canvas/transform.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace platform {

// An object of the 3D scene: a placement relative to its parent node, an optional
// renderer, and child nodes in order. A node owns its children (Qt parent ownership).
class SceneNode : public QObject {
    Q_OBJECT
public:
    explicit SceneNode(const QString& name = QString(), SceneNode* parent = nullptr);

    SceneNode* parent_node() const;
    // The child nodes, first to last.
    QList<SceneNode*> child_nodes() const;

    // Position, rotation and scale in the parent's space (the world's without a parent).
    Transform local;
    std::optional<Renderer> renderer;

    QVector3D world_position() const;
    QQuaternion world_rotation() const;
    // The product of the scales down the chain of parents, ignoring their rotations.
    QVector3D world_scale() const;

    // Moves the node by a distance in world units measured along its own axes.
    void translate_in_own_axes(const QVector3D& distance);
    // Turns the node about its own axes.
    void rotate_in_own_axes(const QQuaternion& turn);
};

} // namespace platform
