#include "platform/transform.h"

namespace platform {

void Transform::look_at(const QVector3D& target, const QVector3D& up)
{
    const QVector3D direction = target - position;
    if (direction.lengthSquared() <= 0.0f)
        return;
    // An up axis along the direction would leave the turn undefined; any other will do.
    QVector3D chosen_up = up;
    if (QVector3D::crossProduct(direction, chosen_up).lengthSquared() <= 1e-12f)
        chosen_up = QVector3D(1, 0, 0);
    rotation = QQuaternion::fromDirection(direction.normalized(), chosen_up);
}

} // namespace platform
