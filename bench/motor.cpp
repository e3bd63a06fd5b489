// Tearing down a panel of N components at 1,000, 5,000 and 20,000 (an editor's nodes are
// components, one a scene): the panel is destroyed through the engine and the frame that deletes
// it runs to its end. The time printed is per component; the floor is the same teardown at
// 1,000, so the "x floor" column says how the cost of one component grows with the count. The
// same panel with a plain object in place of each component shows what Qt's own teardown adds.
// One iteration times five teardowns and keeps the median.
#include "bench/informe_contra_suelo.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

namespace {

using Reloj = std::chrono::steady_clock;

enum class Hijos { componentes, objetos };

// A panel whose children each carry a component (or, for reference, a plain object in its
// place), shown in a window as the editor's nodes are.
std::unique_ptr<QWidget> Panel(QWidget& ventana, int cuenta, Hijos hijos)
{
    auto panel = std::make_unique<QWidget>(&ventana);
    for (int indice = 0; indice < cuenta; ++indice) {
        auto* hijo = new QWidget(panel.get());
        if (hijos == Hijos::componentes)
            new platform::Component(*hijo, platform::Component::Updates::never);
        else
            new QObject(hijo);
    }
    return panel;
}

void Desmonta(benchmark::State& estado, Hijos hijos)
{
    platform::Engine& motor = platform::Engine::instance();
    motor.reset();
    const int cuenta = static_cast<int>(estado.range(0));
    QWidget ventana;
    for (auto _ : estado) {
        std::array<double, 5> segundos{};
        for (double& vez : segundos) {
            auto panel = Panel(ventana, cuenta, hijos);
            motor.step(0.0);
            const auto inicio = Reloj::now();
            motor.destroy(*panel.release());
            motor.step(0.0);
            vez = std::chrono::duration<double>(Reloj::now() - inicio).count();
        }
        std::sort(segundos.begin(), segundos.end());
        estado.SetIterationTime(segundos[2] / cuenta);
    }
    estado.counters["hijos"] = cuenta;
    motor.reset();
}

void DesmontaComponentes(benchmark::State& estado)
{
    Desmonta(estado, Hijos::componentes);
}

// What Qt alone takes to tear down the same widgets with one object each: the part of any
// growth that is not the engine's.
void DesmontaObjetos(benchmark::State& estado)
{
    Desmonta(estado, Hijos::objetos);
}

BENCHMARK(DesmontaComponentes)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kNanosecond);
BENCHMARK(DesmontaObjetos)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication aplicacion(argc, argv);
    platform::Log::set_standard_error(false);
    benchmark::Initialize(&argc, argv);
    Banco::InformeContraSuelo informe("DesmontaComponentes/1000/iterations:1/manual_time", "ns", 1);
    benchmark::RunSpecifiedBenchmarks(&informe);
    benchmark::Shutdown();
    return 0;
}
