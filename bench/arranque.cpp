// Launching the application to its first painted frame, against the floor of a trivial Qt
// Widgets window doing the same: started, shown, painted once, written out as a picture and
// ended. The two are started in turns within every iteration; each one's wall time is taken
// from just before its start to just after it ends, and its peak resident memory is the
// system's own account of the ended process.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Ejecucion {
    double segundos = 0;
    double picoMiB = 0;
};

// Starts the program with its arguments and waits for it; empty when it cannot start or
// does not end well.
std::optional<Ejecucion> Ejecuta(const std::vector<std::string>& argumentos)
{
    std::vector<char*> punteros;
    for (const std::string& argumento : argumentos)
        punteros.push_back(const_cast<char*>(argumento.c_str()));
    punteros.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto inicio = std::chrono::steady_clock::now();
    pid_t proceso = 0;
    const int iniciado =
        posix_spawn(&proceso, punteros.front(), &acciones, nullptr, punteros.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (iniciado != 0)
        return std::nullopt;
    int estado = 0;
    rusage uso{};
    if (wait4(proceso, &estado, 0, &uso) != proceso)
        return std::nullopt;
    const std::chrono::duration<double> tiempo = std::chrono::steady_clock::now() - inicio;
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return std::nullopt;
    // ru_maxrss is in KiB on Linux.
    return Ejecucion{tiempo.count(), static_cast<double>(uso.ru_maxrss) / 1024.0};
}

std::filesystem::path Carpeta()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

void PrimerCuadro(benchmark::State& estado)
{
    // Both draw off screen, as the application's screenshot does by itself.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path datos = std::filesystem::temp_directory_path() / "kolma-bench-arranque";
    std::filesystem::create_directories(datos);
    // A BMP is quick to write, so that writing the picture weighs little on either side.
    const std::vector<std::string> aplicacion{(Carpeta() / "kolma").string(),
                                              "--data",
                                              datos.string(),
                                              "--screenshot",
                                              (datos / "kolma.bmp").string(),
                                              "--frames",
                                              "1",
                                              "--size",
                                              "1280x720"};
    const std::vector<std::string> suelo{(Carpeta() / "ventana_minima").string(),
                                         (datos / "ventana.bmp").string()};
    double segundosSuelo = 0;
    double segundosAplicacion = 0;
    double picoSuelo = 0;
    double picoAplicacion = 0;
    bool sueloPrimero = true;
    for (auto _ : estado) {
        std::optional<Ejecucion> deSuelo;
        std::optional<Ejecucion> deAplicacion;
        if (sueloPrimero)
            deSuelo = Ejecuta(suelo);
        deAplicacion = Ejecuta(aplicacion);
        if (!sueloPrimero)
            deSuelo = Ejecuta(suelo);
        if (!deSuelo || !deAplicacion) {
            estado.SkipWithError("the application or the trivial window did not start and end well");
            break;
        }
        segundosSuelo += deSuelo->segundos;
        segundosAplicacion += deAplicacion->segundos;
        picoSuelo = std::max(picoSuelo, deSuelo->picoMiB);
        picoAplicacion = std::max(picoAplicacion, deAplicacion->picoMiB);
        estado.SetIterationTime(deAplicacion->segundos);
        sueloPrimero = !sueloPrimero;
    }
    std::filesystem::remove_all(datos);
    if (segundosSuelo <= 0)
        return;
    estado.counters["floor_ms"] = segundosSuelo / static_cast<double>(estado.iterations()) * 1e3;
    estado.counters["xWindow"] = segundosAplicacion / segundosSuelo;
    estado.counters["peakMiB"] = picoAplicacion;
    estado.counters["floorPeakMiB"] = picoSuelo;
    estado.counters["xPeak"] = picoAplicacion / picoSuelo;
}

double Menor(const std::vector<double>& valores)
{
    return *std::min_element(valores.begin(), valores.end());
}

double Mayor(const std::vector<double>& valores)
{
    return *std::max_element(valores.begin(), valores.end());
}

BENCHMARK(PrimerCuadro)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Menor)
    ->ComputeStatistics("max", Mayor);

} // namespace

BENCHMARK_MAIN();
