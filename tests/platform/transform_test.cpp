/*
 * Compares platform::Transform::facing with QQuaternion::fromDirection over eleven normalized
 * directions and two up vectors.
 */
#include "platform/canvas/transform.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

// Directions that lead through every way of reading a turn from its axes.
TEST(TransformTest, FacingTurnsLikeTheGeneralConstruction)
{
    const QVector3D arriba(0, 0, -1);
    const QVector3D direcciones[] = {
        {1, 0, 0},          {-1, 0, 0},         {0, 1, 0},     {0, -1, 0}, {0.6f, -0.8f, 0}, {-0.6f, 0.8f, 0},
        {-0.99f, 0.01f, 0}, {0.3f, 0.4f, 0.5f}, {0, 0.1f, -1}, {0, 0, 1},  {1, 0, -0.2f},
    };
    for (const QVector3D& direccion : direcciones) {
        const QVector3D adelante = direccion.normalized();
        // Each up vector is parallel to some of the directions, (0, 0, -1) to {0, 0, 1} and (0,
        // -1, 0) to {0, 1, 0}, so directions without a usable cross product are compared too.
        for (const QVector3D& haciaArriba : {arriba, QVector3D(0, -1, 0)}) {
            const QQuaternion esperado = QQuaternion::fromDirection(adelante, haciaArriba);
            const QQuaternion hecho = platform::Transform::facing(adelante, haciaArriba);
            // Turned axes are compared, not quaternions, since q and -q are the same rotation.
            for (const QVector3D& eje : {QVector3D(1, 0, 0), QVector3D(0, 1, 0), QVector3D(0, 0, 1)}) {
                const QVector3D diferencia = hecho.rotatedVector(eje) - esperado.rotatedVector(eje);
                EXPECT_LT(diferencia.length(), 1e-5f)
                    << direccion.x() << ' ' << direccion.y() << ' ' << direccion.z();
            }
        }
    }
}

} // namespace
