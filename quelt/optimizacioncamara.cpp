/*
 * Checks the frame rate at intervals and disables a set of the widget's components at the first
 * reading under the minimum. wake gathers those components and starts the countdown, update runs
 * it down and compares the rate kept by Aplicacion, and ApagaEfectos ends the checks. Nothing here
 * enables the components again.
 */
#include "quelt/optimizacioncamara.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/screens/binder.h"
#include "quelt/aplicacion.h"

namespace Quelt {

OptimizacionCamara::OptimizacionCamara(QWidget& widget) : platform::Component(widget) {}

void OptimizacionCamara::bind(platform::Binder& binder)
{
    binder.value("efectosApagados", efectosApagados);
    binder.value("cuadrosPorSegundoMinimos", cuadrosPorSegundoMinimos);
    binder.value("segundosPrueba", segundosPrueba);
    binder.value("prefijoEfectos", prefijoEfectos);
}

void OptimizacionCamara::wake()
{
    efectos.clear();
    for (QObject* hijo : widget().children()) {
        auto* componente = qobject_cast<platform::Component*>(hijo);
        if (componente &&
            QString::fromLatin1(componente->metaObject()->className()).startsWith(prefijoEfectos))
            efectos.append(componente);
    }
    if (efectosApagados)
        ApagaEfectos();
    // Set even when ApagaEfectos has just cleared it, so the next update applies efectosApagados
    // once more and clears it again.
    Probando = true;
    SegundosPrueba = segundosPrueba;
}

void OptimizacionCamara::update()
{
    if (!Probando)
        return;
    if (efectosApagados)
        ApagaEfectos();
    SegundosPrueba -= static_cast<float>(platform::Engine::instance().frame_time());
    if (SegundosPrueba > 0)
        return;
    const float medidos = Aplicacion::_ ? Aplicacion::_->cuadrosPorSegundo : 0;
    // Without an application the rate reads 0, which must not count as slow. One reading decides:
    // at a minimum of 20, 19.5 disables the effects and 20 does not.
    if (Aplicacion::_ && medidos < cuadrosPorSegundoMinimos) {
        platform::Log::error(QStringLiteral("Disabling post processing effects at ") +
                             QString::number(medidos) + QStringLiteral(" fps"));
        ApagaEfectos();
    }
    SegundosPrueba = segundosPrueba;
}

void OptimizacionCamara::ApagaEfectos()
{
    efectosApagados = true;
    for (const auto& efecto : std::as_const(efectos))
        if (efecto)
            efecto->set_enabled(false);
    Probando = false;
}

} // namespace Quelt
