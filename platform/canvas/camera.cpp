/*
 * Converts between screen pixels and world points by similar triangles: at a given distance, half
 * the screen height spans distance times m_tangent world units, and the same ratio serves both
 * axes. At height 720, distance 10 and tangent 0.577, one pixel is about 0.016 units.
 */
#include "platform/canvas/camera.h"

#include <cmath>
#include <numbers>

namespace platform {

Camera& Camera::main()
{
    static Camera camera;
    return camera;
}

void Camera::set_field_of_view(float degrees)
{
    m_field_of_view = degrees;
    // Dividing by 360 halves the angle while turning it into radians: 60 degrees gives the tangent
    // of 30, about 0.577.
    m_tangent = std::tan(degrees * std::numbers::pi_v<float> / 360.0f);
}

QVector3D Camera::screen_to_world(const QPointF& screen, float distance) const
{
    const float half_height = float(m_screen_size.height()) * 0.5f;
    const float half_width = float(m_screen_size.width()) * 0.5f;
    const float units_per_pixel = distance * m_tangent / half_height;
    return QVector3D((float(screen.x()) - half_width) * units_per_pixel,
                     (float(screen.y()) - half_height) * units_per_pixel, distance);
}

QVector3D Camera::world_to_screen(const QVector3D& world) const
{
    const float half_height = float(m_screen_size.height()) * 0.5f;
    const float half_width = float(m_screen_size.width()) * 0.5f;
    // A point level with the camera or behind it has no projection; it gets the screen centre and
    // keeps its z, by which callers can tell.
    if (world.z() <= 0.0f)
        return QVector3D(half_width, half_height, world.z());
    const float pixels_per_unit = half_height / (world.z() * m_tangent);
    return QVector3D(half_width + world.x() * pixels_per_unit, half_height + world.y() * pixels_per_unit,
                     world.z());
}

QVector3D Camera::world_to_viewport(const QVector3D& world) const
{
    const QVector3D screen = world_to_screen(world);
    return QVector3D(screen.x() / float(m_screen_size.width()), screen.y() / float(m_screen_size.height()),
                     screen.z());
}

float Camera::pixels_per_unit(float distance) const
{
    return distance > 0.0f ? float(m_screen_size.height()) * 0.5f / (distance * m_tangent) : 0.0f;
}

} // namespace platform
