#include "editor/conector.h"

namespace {
// The connectors lie flat on a plane facing the camera; their width axis stays on it.
const QVector3D haciaCamara(0, 0, -1);
} // namespace

Conector::Conector(platform::ConnectorLayer& capa) : platform::ConnectorDrawing(capa) {}

Conector::Conector(platform::ConnectorLayer& capa, const Conector& modelo)
    : platform::ConnectorDrawing(capa, modelo)
{
}

void Conector::Coloca(const QVector3D& inicio, const QVector3D& fin, float ancho, const QVector3D& llegada)
{
    platform::Transform& trazo = Linea().transform;
    trazo.scale = QVector3D(ancho, ancho, inicio.distanceToPoint(fin));
    trazo.position = (inicio + fin) * 0.5f;
    trazo.look_at(inicio, haciaCamara);

    // The arrow head looks back the way the link arrives; the circle the other way from the line.
    platform::Transform& punta = Flecha().transform;
    punta.scale = QVector3D(ancho, ancho, ancho);
    punta.position = fin;
    punta.rotation = trazo.rotation;
    if (llegada != inicio)
        punta.look_at(llegada, haciaCamara);

    platform::Transform& punto = Circulo().transform;
    punto.scale = QVector3D(ancho, ancho, ancho);
    punto.position = inicio;
    // Half a turn about the axis that faces the camera: the same plane, the other way.
    punto.rotation = trazo.rotation * QQuaternion(0, 0, 1, 0);
}
