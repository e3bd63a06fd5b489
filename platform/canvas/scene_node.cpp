/*
 * Works out world placement by recursing up the Qt parent chain and combining `local` values;
 * nothing is cached, so a changed `local` shows in the next query. Moving goes the other way: a
 * world distance is brought back into the parent's space before it is added to `local`.
 */
#include "platform/canvas/scene_node.h"

namespace platform {

namespace {

// A parent squashed flat along an axis cannot carry its child along that axis.
float divided_or_zero(float value, float divisor)
{
    return divisor == 0 ? 0.0f : value / divisor;
}

} // namespace

SceneNode::SceneNode(const QString& name, SceneNode* parent) : QObject(parent)
{
    setObjectName(name);
}

SceneNode* SceneNode::parent_node() const
{
    // A QObject parent of another type gives null, so such a node counts as a root.
    return qobject_cast<SceneNode*>(parent());
}

QList<SceneNode*> SceneNode::child_nodes() const
{
    QList<SceneNode*> nodes;
    for (QObject* child : children())
        if (auto* node = qobject_cast<SceneNode*>(child))
            nodes.append(node);
    return nodes;
}

QVector3D SceneNode::world_position() const
{
    const SceneNode* parent = parent_node();
    if (!parent)
        return local.position;
    return parent->world_position() +
           parent->world_rotation().rotatedVector(local.position * parent->world_scale());
}

QQuaternion SceneNode::world_rotation() const
{
    const SceneNode* parent = parent_node();
    return parent ? parent->world_rotation() * local.rotation : local.rotation;
}

QVector3D SceneNode::world_scale() const
{
    const SceneNode* parent = parent_node();
    return parent ? parent->world_scale() * local.scale : local.scale;
}

void SceneNode::translate_in_own_axes(const QVector3D& distance)
{
    const QVector3D world_distance = world_rotation().rotatedVector(distance);
    const SceneNode* parent = parent_node();
    if (!parent) {
        local.position += world_distance;
        return;
    }
    const QVector3D in_parent = parent->world_rotation().inverted().rotatedVector(world_distance);
    const QVector3D scale = parent->world_scale();
    // With a parent scale of 2, a distance of 4 along x adds 2, which world_position scales back
    // to 4.
    local.position +=
        QVector3D(divided_or_zero(in_parent.x(), scale.x()), divided_or_zero(in_parent.y(), scale.y()),
                  divided_or_zero(in_parent.z(), scale.z()));
}

void SceneNode::rotate_in_own_axes(const QQuaternion& turn)
{
    // The turn stands on the right so that it applies before the old rotation; swapped, it would
    // turn about the parent's axes.
    local.rotation = local.rotation * turn;
}

} // namespace platform
