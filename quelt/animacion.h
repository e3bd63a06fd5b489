#pragma once

#include "platform/canvas/scene_node.h"
#include "platform/engine/component.h"

#include <QVector3D>
#include <QWidget>

#include <functional>

namespace Quelt {

// Frame-driven animations of scene nodes and interface objects. Each one runs as a
// routine on the caller's component: its first step inside the call, then one step a
// frame in application time. A routine whose component stops running, or whose object
// is destroyed, ends without calling termina.
class Animacion {
public:
    // What a motion animation changes.
    enum class Accion {
        Traslacion = 0,
        Rotacion = 1,
        RotacionX = 2,
        RotacionY = 3,
        RotacionZ = 4,
        Escalamiento = 5
    };

    // Moves eje along its own axes by valor, each axis scaled by its world scale.
    static void Traslada(platform::Component& componente, platform::SceneNode& eje, QVector3D valor,
                         float segundos, float segundosEspera, std::function<void()> termina);
    // Turns eje about its own axes by the angles of valor, in degrees.
    static void Rota(platform::Component& componente, platform::SceneNode& eje, QVector3D valor,
                     float segundos, float segundosEspera, std::function<void()> termina);
    // Adds valor to the local scale of eje.
    static void Escala(platform::Component& componente, platform::SceneNode& eje, QVector3D valor,
                       float segundos, float segundosEspera, std::function<void()> termina);
    // Any motion animation; the three above are its common cases. After segundosEspera,
    // the change is spread over segundos, in steps that add up to exactly the whole.
    static void Anima(platform::Component& componente, Accion accion, platform::SceneNode& eje,
                      QVector3D valor, float segundos, float segundosEspera, std::function<void()> termina);

    // Calls termina after segundos; at once, inside the call, when segundos is 0 or less.
    static void Espera(platform::Component& componente, float segundos, std::function<void()> termina);

    // After segundosEspera, shows and hides objeto every segundosParpadeo for segundos,
    // then gives it back the shown state it had. Blinking the component's own widget
    // would hide the component and end the routine.
    static void Parpadea(platform::Component& componente, QWidget* objeto, float segundos,
                         float segundosParpadeo, float segundosEspera, std::function<void()> termina);
};

} // namespace Quelt
