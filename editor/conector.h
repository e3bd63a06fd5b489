#pragma once

#include "platform/canvas/connector_parts.h"

// The drawing of one exit of a scene: a line from the exit anchor to the target's entry
// anchor, a circle at the exit end and an arrow head at the entry end.
class Conector : public platform::ConnectorDrawing {
public:
    explicit Conector(platform::ConnectorLayer& capa);
    // A clone of `modelo` in the layer `capa`.
    Conector(platform::ConnectorLayer& capa, const Conector& modelo);

    // Stretches the line between the two ends and places the circle and the arrow head,
    // `ancho` world units thick; the head's tip at `fin`, opening towards `llegada`.
    void Coloca(const QVector3D& inicio, const QVector3D& fin, float ancho, const QVector3D& llegada);

    // The three parts, by the names the editor gives them; thousands of drawings keep no
    // reference of their own to them.
    platform::ConnectorPart& Linea() { return line; }
    platform::ConnectorPart& Circulo() { return circle; }
    platform::ConnectorPart& Flecha() { return arrow_head; }
    const platform::ConnectorPart& Linea() const { return line; }
    const platform::ConnectorPart& Circulo() const { return circle; }
    const platform::ConnectorPart& Flecha() const { return arrow_head; }
};
