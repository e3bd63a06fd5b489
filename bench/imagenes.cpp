// Picture scaling and cache hits, against the cost of touching the 64 x 64 target once.
#include "quelt/imagenes.h"
#include "bench/informe_contra_suelo.h"
#include "quelt/recursos.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int origen = 2048;
constexpr int destino = 64;

platform::Picture Patterned(int size, int seed = 0)
{
    platform::Picture made(size, size);
    for (int y = 0; y < size; ++y) {
        QRgb* row = made.row(y);
        for (int x = 0; x < size; ++x)
            row[x] = qRgba((x + seed) & 0xff, y & 0xff, (x ^ y ^ seed) & 0xff, 0xff);
    }
    made.apply();
    return made;
}

// Sources enough that their pixels together outgrow the processor's caches: a thumbnail is
// made of a picture just fetched, never of one whose pixels are still at hand.
std::vector<platform::Picture> Sources(int size)
{
    const qsizetype bytes_each = qsizetype(size) * size * 4;
    const int count = int(std::max<qsizetype>(1, (qsizetype(256) << 20) / bytes_each));
    std::vector<platform::Picture> made;
    made.reserve(size_t(count));
    for (int seed = 0; seed < count; ++seed)
        made.push_back(Patterned(size, seed));
    return made;
}

// The floor: one write to every target pixel.
void TouchTarget(benchmark::State& state)
{
    platform::Picture target(destino, destino);
    QRgb colour = 0xff000000;
    for (auto _ : state) {
        for (int y = destino - 1; y >= 0; --y) {
            QRgb* row = target.row(y);
            for (int x = destino - 1; x >= 0; --x)
                row[x] = colour;
        }
        ++colour;
        benchmark::DoNotOptimize(target.row(0)[0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TouchTarget)->Name("floor/touch_64x64");

// Each call shrinks another source, as each thumbnail is of another picture.
void Escala(benchmark::State& state)
{
    const std::vector<platform::Picture> sources = Sources(static_cast<int>(state.range(0)));
    platform::Picture target(destino, destino);
    size_t next = 0;
    for (auto _ : state) {
        Quelt::Imagenes::Escala(sources[next], target);
        next = (next + 1) % sources.size();
        benchmark::DoNotOptimize(target.row(0)[0]);
    }
}
BENCHMARK(Escala)->Name("Imagenes.Escala/2048x2048_to_64x64")->Arg(origen);
// The same work from small sources: what is left of the large case above it is the wait
// for source pixels that are each in a memory line of their own.
BENCHMARK(Escala)->Name("Imagenes.Escala/128x128_to_64x64")->Arg(128);

void CacheHit(benchmark::State& state)
{
    Quelt::Recursos recursos;
    const QString ruta = QStringLiteral("/sdcard/Novels/pictures/scene-12.png");
    // A cache of a novel's worth of pictures, of which one is asked for.
    for (int index = 0; index < 200; ++index)
        recursos.recursosCargados.insert(QStringLiteral("/sdcard/Novels/pictures/scene-%1.png").arg(index),
                                         std::make_shared<platform::Picture>(destino, destino));
    int found = 0;
    for (auto _ : state) {
        recursos.Carga(
            ruta, Quelt::Recursos::Recurso::imagen, [&found](const Quelt::Recursos::Objeto&) { ++found; },
            false);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(CacheHit)->Name("Recursos.Carga/cache_hit");

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    Banco::InformeContraSuelo reporter("floor/touch_64x64", "ns", 1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
