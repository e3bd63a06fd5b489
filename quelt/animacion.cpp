/*
 * Moves, turns, scales and blinks objects over several frames, or just waits. The public methods
 * check what they must and start a coroutine on the caller's component; the coroutines suspend on
 * NextFrame, count time with the engine's frame time and call termina at the end. Nodes and
 * widgets are held by QPointer and tested before use after a suspension, because they may be
 * destroyed between frames.
 */
#include "quelt/animacion.h"

#include "platform/engine/engine.h"
#include "platform/engine/routine.h"

#include <QPointer>
#include <QQuaternion>

namespace Quelt {

namespace {

float TiempoCuadro()
{
    return static_cast<float>(platform::Engine::instance().frame_time());
}

void AplicaPaso(Animacion::Accion accion, platform::SceneNode& eje, const QVector3D& valor, float paso)
{
    switch (accion) {
    case Animacion::Accion::Traslacion:
        // The product goes component by component: a valor of 2 along x on a node with world scale
        // 3 adds up to 6 over the whole animation.
        eje.translate_in_own_axes(paso * valor * eje.world_scale());
        break;
    case Animacion::Accion::Rotacion:
        // The components are degrees about x, y and z; with paso 0.25, an angle of 90 gives a turn
        // of 22.5 in this step.
        eje.rotate_in_own_axes(QQuaternion::fromEulerAngles(paso * valor));
        break;
    case Animacion::Accion::RotacionX:
        eje.rotate_in_own_axes(QQuaternion::fromAxisAndAngle(1, 0, 0, paso * valor.x()));
        break;
    case Animacion::Accion::RotacionY:
        eje.rotate_in_own_axes(QQuaternion::fromAxisAndAngle(0, 1, 0, paso * valor.y()));
        break;
    case Animacion::Accion::RotacionZ:
        eje.rotate_in_own_axes(QQuaternion::fromAxisAndAngle(0, 0, 1, paso * valor.z()));
        break;
    case Animacion::Accion::Escalamiento:
        // Scale is added, not multiplied: a scale of 2 with a valor of 0.5 ends at 2.5.
        eje.local.scale += paso * valor;
        break;
    }
}

// Waits, then hands out shares of valor until fraccion reaches 1: with segundos 2 and frames of
// 0.5 s, four steps of 0.25. The parameters are values, not references, so the coroutine still has
// them after the caller returns.
platform::Routine Mueve(Animacion::Accion accion, QPointer<platform::SceneNode> eje, QVector3D valor,
                        float segundos, float segundosEspera, std::function<void()> termina)
{
    // A wait of 0 or less is skipped. Time by which the last frame overruns the wait is not
    // carried into the motion.
    while (segundosEspera > 0) {
        co_await platform::NextFrame{};
        segundosEspera -= TiempoCuadro();
    }
    float fraccion = 0;
    while (fraccion < 1) {
        co_await platform::NextFrame{};
        if (!eje)
            co_return;
        // No time at all applies the whole change at once.
        const float delta = segundos == 0 ? 1.0f : TiempoCuadro() / segundos;
        float paso = delta;
        // With fraccion 0.75 and delta 0.5 the sum passes 1, so the step is cut to 0.25 and a long
        // frame cannot overshoot.
        if (fraccion + delta < 1) {
            fraccion += delta;
        } else {
            // The last step takes what is left, so the steps add up to exactly 1.
            paso = 1 - fraccion;
            fraccion = 1;
        }
        AplicaPaso(accion, *eje, valor, paso);
    }
    if (termina)
        termina();
}

platform::Routine CuentaHasta(float segundos, std::function<void()> termina)
{
    while (segundos > 0) {
        co_await platform::NextFrame{};
        segundos -= TiempoCuadro();
    }
    // Called without a test, since Espera starts no routine for an empty termina.
    termina();
}

void Alterna(QWidget& objeto)
{
    // isHidden reads the widget's own flag. isVisible is also false under a hidden parent, so a
    // toggle based on it would keep asking to show.
    objeto.setVisible(objeto.isHidden());
}

platform::Routine Parpadeo(QPointer<QWidget> objeto, float segundos, float segundosParpadeo,
                           float segundosEspera, std::function<void()> termina)
{
    while (segundosEspera > 0) {
        co_await platform::NextFrame{};
        segundosEspera -= TiempoCuadro();
    }
    if (!objeto)
        co_return;
    // Taken before the first toggle, so the final state does not depend on how many toggles fit
    // in.
    const bool mostrado = !objeto->isHidden();
    float cuentaAlterna = segundosParpadeo;
    Alterna(*objeto);
    for (;;) {
        co_await platform::NextFrame{};
        if (!objeto)
            co_return;
        segundos -= TiempoCuadro();
        cuentaAlterna -= TiempoCuadro();
        if (cuentaAlterna <= 0) {
            // The count restarts from the full interval, so a frame toggles at most once. With an
            // interval of 0.5 s and frames of 0.2 s, a toggle comes every third frame.
            cuentaAlterna = segundosParpadeo;
            Alterna(*objeto);
        }
        if (segundos > 0)
            continue;
        objeto->setVisible(mostrado);
        if (termina)
            termina();
        co_return;
    }
}

} // namespace

void Animacion::Traslada(platform::Component& componente, platform::SceneNode& eje, QVector3D valor,
                         float segundos, float segundosEspera, std::function<void()> termina)
{
    Anima(componente, Accion::Traslacion, eje, valor, segundos, segundosEspera, std::move(termina));
}

void Animacion::Rota(platform::Component& componente, platform::SceneNode& eje, QVector3D valor,
                     float segundos, float segundosEspera, std::function<void()> termina)
{
    Anima(componente, Accion::Rotacion, eje, valor, segundos, segundosEspera, std::move(termina));
}

void Animacion::Escala(platform::Component& componente, platform::SceneNode& eje, QVector3D valor,
                       float segundos, float segundosEspera, std::function<void()> termina)
{
    Anima(componente, Accion::Escalamiento, eje, valor, segundos, segundosEspera, std::move(termina));
}

void Animacion::Anima(platform::Component& componente, Accion accion, platform::SceneNode& eje,
                      QVector3D valor, float segundos, float segundosEspera, std::function<void()> termina)
{
    componente.start_routine(Mueve(accion, QPointer<platform::SceneNode>(&eje), valor, segundos,
                                   segundosEspera, std::move(termina)));
}

void Animacion::Espera(platform::Component& componente, float segundos, std::function<void()> termina)
{
    if (!termina)
        return;
    componente.start_routine(CuentaHasta(segundos, std::move(termina)));
}

void Animacion::Parpadea(platform::Component& componente, QWidget* objeto, float segundos,
                         float segundosParpadeo, float segundosEspera, std::function<void()> termina)
{
    // In these cases no routine starts and termina is not called, so a caller must not rely on it.
    if (!objeto || segundos <= 0 || segundosParpadeo >= segundos)
        return;
    componente.start_routine(
        Parpadeo(QPointer<QWidget>(objeto), segundos, segundosParpadeo, segundosEspera, std::move(termina)));
}

} // namespace Quelt
