#include "platform/canvas/transform.h"

#include <cmath>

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
    rotation = facing(direction.normalized(), chosen_up);
}

QQuaternion Transform::facing(const QVector3D& forward, const QVector3D& up)
{
    // The turn whose axes are x = up x forward, y = forward x x and z = forward, read from
    // its rotation matrix; the editor turns tens of thousands of connector parts per step.
    const QVector3D z = forward;
    QVector3D x = QVector3D::crossProduct(up, z);
    // Nearly parallel axes leave the turn about the forward axis to the shortest arc.
    if (x.lengthSquared() <= 0.00001f)
        return QQuaternion::fromDirection(forward, up);
    x.normalize();
    const QVector3D y = QVector3D::crossProduct(z, x);
    const float trace = x.x() + y.y() + z.z();
    if (trace > 1e-8f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        return QQuaternion(0.25f * s, (y.z() - z.y()) / s, (z.x() - x.z()) / s, (x.y() - y.x()) / s);
    }
    if (x.x() >= y.y() && x.x() >= z.z()) {
        const float s = 2.0f * std::sqrt(x.x() - y.y() - z.z() + 1.0f);
        return QQuaternion((y.z() - z.y()) / s, 0.25f * s, (y.x() + x.y()) / s, (z.x() + x.z()) / s);
    }
    if (y.y() >= z.z()) {
        const float s = 2.0f * std::sqrt(y.y() - z.z() - x.x() + 1.0f);
        return QQuaternion((z.x() - x.z()) / s, (y.x() + x.y()) / s, 0.25f * s, (z.y() + y.z()) / s);
    }
    const float s = 2.0f * std::sqrt(z.z() - x.x() - y.y() + 1.0f);
    return QQuaternion((x.y() - y.x()) / s, (z.x() + x.z()) / s, (z.y() + y.z()) / s, 0.25f * s);
}

} // namespace platform
