#pragma once

#include <QPointF>
#include <QSizeF>
#include <QVector3D>

namespace platform {

// A perspective camera at the origin looking along +z, x to the right and y downwards,
// so that screen points and world points share their directions.
class Camera {
public:
    // The camera the editor's connectors are seen through; the canvas keeps its screen size.
    static Camera& main();

    QSizeF screen_size() const { return m_screen_size; }
    void set_screen_size(const QSizeF& size) { m_screen_size = size; }
    // Vertical field of view in degrees.
    float field_of_view() const { return m_field_of_view; }
    void set_field_of_view(float degrees);

    // The world point shown at screen point `screen` (pixels), `distance` units in front of the camera.
    QVector3D screen_to_world(const QPointF& screen, float distance) const;
    // x and y from 0 to 1 across the visible area, z the distance in front of the camera.
    QVector3D world_to_viewport(const QVector3D& world) const;
    // x and y in screen pixels, z the distance in front of the camera.
    QVector3D world_to_screen(const QVector3D& world) const;
    // How many screen pixels one world unit spans at a distance in front of the camera.
    float pixels_per_unit(float distance) const;

private:
    QSizeF m_screen_size{1280, 720};
    float m_field_of_view = 60;
    float m_tangent = 0.57735027f;
};

} // namespace platform
