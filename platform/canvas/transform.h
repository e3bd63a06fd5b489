#pragma once

#include <QQuaternion>
#include <QVector3D>

namespace platform {

// Placement of a 3D drawable: position, rotation and scale. The forward axis is +z,
// the camera's axes are x to the right and y downwards, as on the screen.
struct Transform {
    QVector3D position{0, 0, 0};
    QQuaternion rotation{};
    QVector3D scale{1, 1, 1};

    QVector3D forward() const { return rotation.rotatedVector(QVector3D(0, 0, 1)); }

    // Turns the forward axis towards `target`; a target at the position keeps the rotation.
    void look_at(const QVector3D& target, const QVector3D& up = QVector3D(0, -1, 0));
    // The rotation whose forward axis is the unit vector `forward`, turned about it so
    // that its y axis leans towards `up`.
    static QQuaternion facing(const QVector3D& forward, const QVector3D& up);

    // A point of the drawable's own model space placed in the world.
    QVector3D to_world(const QVector3D& local) const
    {
        return position + rotation.rotatedVector(local * scale);
    }
};

} // namespace platform
