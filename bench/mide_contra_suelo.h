#pragma once

// Measures an operation against its floor: the two run in turns within every iteration, each
// first every other time, so that the ratio holds on a noisy machine.
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <chrono>

namespace Banco {

// Reports the operation's time, the floor's time and their ratio, and bytes per second.
template <typename Suelo, typename Operacion>
void MideContraSuelo(benchmark::State& state, qsizetype bytes, Suelo suelo, Operacion operacion)
{
    using Reloj = std::chrono::steady_clock;
    double segundosSuelo = 0;
    double segundosOperacion = 0;
    bool sueloPrimero = true;
    for (auto _ : state) {
        const auto inicio = Reloj::now();
        if (sueloPrimero)
            benchmark::DoNotOptimize(suelo());
        const auto medio = Reloj::now();
        benchmark::DoNotOptimize(operacion());
        const auto fin = Reloj::now();
        if (!sueloPrimero)
            benchmark::DoNotOptimize(suelo());
        const auto despues = Reloj::now();
        const double tiempoOperacion = std::chrono::duration<double>(fin - medio).count();
        segundosOperacion += tiempoOperacion;
        segundosSuelo += std::chrono::duration<double>(sueloPrimero ? medio - inicio : despues - fin).count();
        state.SetIterationTime(tiempoOperacion);
        sueloPrimero = !sueloPrimero;
    }
    const double iteraciones = static_cast<double>(state.iterations());
    state.counters["floor_us"] = segundosSuelo / iteraciones * 1e6;
    state.counters["ratio"] = segundosOperacion / segundosSuelo;
    state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
    state.SetBytesProcessed(state.iterations() * bytes);
}

} // namespace Banco
