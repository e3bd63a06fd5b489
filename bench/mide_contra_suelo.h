#pragma once

// Measures an operation against its floor: the two run in turns within every iteration, each
// first every other time, so that the ratio holds on a noisy machine.
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <chrono>

namespace Banco {

// The seconds the floor and the operation took over all iterations.
struct Tiempos {
    double suelo = 0;
    double operacion = 0;
};

// Runs the floor and the operation in turns within every iteration, the floor first every
// other time, and times the iteration by the operation alone.
template <typename Suelo, typename Operacion>
Tiempos Alterna(benchmark::State& state, Suelo suelo, Operacion operacion)
{
    using Reloj = std::chrono::steady_clock;
    Tiempos tiempos;
    bool sueloPrimero = true;
    for (auto _ : state) {
        const auto inicio = Reloj::now();
        if (sueloPrimero)
            suelo();
        const auto medio = Reloj::now();
        operacion();
        const auto fin = Reloj::now();
        if (!sueloPrimero)
            suelo();
        const auto despues = Reloj::now();
        const double tiempoOperacion = std::chrono::duration<double>(fin - medio).count();
        tiempos.operacion += tiempoOperacion;
        tiempos.suelo += std::chrono::duration<double>(sueloPrimero ? medio - inicio : despues - fin).count();
        state.SetIterationTime(tiempoOperacion);
        sueloPrimero = !sueloPrimero;
    }
    return tiempos;
}

// Reports the operation's time, the floor's time and their ratio, and bytes per second.
template <typename Suelo, typename Operacion>
void MideContraSuelo(benchmark::State& state, qsizetype bytes, Suelo suelo, Operacion operacion)
{
    const Tiempos tiempos = Alterna(
        state, [&] { benchmark::DoNotOptimize(suelo()); }, [&] { benchmark::DoNotOptimize(operacion()); });
    const double iteraciones = static_cast<double>(state.iterations());
    state.counters["floor_us"] = tiempos.suelo / iteraciones * 1e6;
    state.counters["ratio"] = tiempos.operacion / tiempos.suelo;
    state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
    state.SetBytesProcessed(state.iterations() * bytes);
}

} // namespace Banco
