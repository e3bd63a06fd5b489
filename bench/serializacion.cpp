// Writing and reading a novel-shaped table of 1,000 scenes, against the floor that bounds
// both: the MD5 of the same body, which each of them must compute. Reading is measured twice:
// with the whole process held to one core (the checksum and the reading then share it), and
// free to use the cores a worker may take.
#include "document/serializacion.h"
#include "bench/mide_contra_suelo.h"
#include "quelt/textos.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Quelt::Lista;
using Quelt::Serializacion;
using Quelt::Tabla;
using Quelt::Valor;

constexpr int escenas = 1000;

// A scene table with the keys, kinds and rough sizes of an authored scene.
Tabla Escena(int numero)
{
    Tabla escena;
    escena.Pon("i", numero);
    escena.Pon("p",
               Lista{static_cast<float>(numero % 40) * 212.5f, static_cast<float>(numero / 40) * -137.25f});
    escena.Pon("a", numero % 4);
    escena.Pon("t", QStringLiteral("Capítulo %1").arg(numero));
    escena.Pon("n", numero % 3 == 0 ? QStringLiteral("Narrador") : QStringLiteral("Ana"));
    escena.Pon("d",
               QStringLiteral("La marea subía despacio y %1 miraba el faro, preguntándose si la luz volvería "
                              "a encenderse esta noche. «¿Vienes, %%nombre%%?», dijo al fin, sin volverse. "
                              "Escena número %2.")
                   .arg(numero % 2 ? "Ana" : "Bruno")
                   .arg(numero));
    escena.Pon("as", numero % 5 == 0);
    escena.Pon("vp", numero % 4 == 2 ? Valor("respuesta") : Valor());
    escena.Pon("ri", QStringLiteral("../Pictures/fondos/escena-%1.png").arg(numero % 60));
    escena.Pon("rs",
               numero % 3 ? Valor(QStringLiteral("sonidos/ambiente-%1.ogg").arg(numero % 12)) : Valor());
    escena.Pon("rts", 0.5f * static_cast<float>(numero % 7));
    escena.Pon("cs", numero % 2 == 1);
    Lista siguientes;
    Lista etiquetas;
    for (int salida = 0; salida < 5; ++salida) {
        const bool usada = salida <= numero % 3;
        siguientes.push_back(usada ? (numero + salida + 1) % escenas : -1);
        etiquetas.push_back(usada ? Valor(QStringLiteral("Opción %1").arg(salida + 1)) : Valor());
    }
    escena.Pon("ls", std::move(siguientes));
    escena.Pon("le", std::move(etiquetas));
    return escena;
}

const Valor& Novela()
{
    static const Valor novela = [] {
        Lista lista;
        for (int numero = 0; numero < escenas; ++numero)
            lista.push_back(Escena(numero));
        return Valor(Tabla{{"v", 3}, {"p", false}, {"le", std::move(lista)}, {"ei", 0}});
    }();
    return novela;
}

const QString& Texto()
{
    static const QString texto = Serializacion::Serializa(Novela()).value();
    return texto;
}

const QString& Cuerpo()
{
    static const QString cuerpo = Texto().sliced(Texto().indexOf(u'\n') + 1);
    return cuerpo;
}

// The checksum of the body: the floor.
void Suelo()
{
    benchmark::DoNotOptimize(Quelt::Textos::MD5(Cuerpo()));
}

// Runs the floor and the operation in turns, the floor first in every other iteration, and
// reports, beside the operation's time, its ratio to the floor ("xMD5") and the size of the
// body in UTF-8.
template <typename Operacion> void Mide(benchmark::State& estado, Operacion operacion)
{
    const Banco::Tiempos tiempos = Banco::Alterna(estado, Suelo, operacion);
    const double segundosSuelo = tiempos.suelo;
    const double segundosOperacion = tiempos.operacion;
    estado.counters["floor_us"] = segundosSuelo / static_cast<double>(estado.iterations()) * 1e6;
    estado.counters["xMD5"] = segundosOperacion / segundosSuelo;
    estado.counters["bodyKiB"] = static_cast<double>(Cuerpo().toUtf8().size()) / 1024.0;
}

void BM_MD5DelCuerpo(benchmark::State& estado)
{
    Mide(estado, Suelo);
}

void BM_Serializa(benchmark::State& estado)
{
    Mide(estado, [] { benchmark::DoNotOptimize(Serializacion::Serializa(Novela())); });
}

// The value read is destroyed within the timed call, as a reader's caller would drop it.
void BM_Deserializa(benchmark::State& estado)
{
    Mide(estado, [] { benchmark::DoNotOptimize(Serializacion::Deserializa(Texto())); });
    estado.counters["bound"] = 1.6;
}

// Holds every thread of the process, and the threads they start, to the core this thread
// runs on while it lives; then gives each back the cores it had.
class UnNucleo {
public:
    UnNucleo()
    {
        cpu_set_t uno;
        CPU_ZERO(&uno);
        CPU_SET(sched_getcpu(), &uno);
        for (const auto& hilo : std::filesystem::directory_iterator("/proc/self/task")) {
            const pid_t tarea = pid_t(std::stoi(hilo.path().filename().string()));
            cpu_set_t antes;
            if (sched_getaffinity(tarea, sizeof antes, &antes) == 0 &&
                sched_setaffinity(tarea, sizeof uno, &uno) == 0)
                m_antes.emplace_back(tarea, antes);
        }
    }
    ~UnNucleo()
    {
        for (const auto& [tarea, antes] : m_antes)
            sched_setaffinity(tarea, sizeof antes, &antes);
    }
    UnNucleo(const UnNucleo&) = delete;
    UnNucleo& operator=(const UnNucleo&) = delete;

private:
    std::vector<std::pair<pid_t, cpu_set_t>> m_antes;
};

void BM_DeserializaEnUnNucleo(benchmark::State& estado)
{
    const UnNucleo nucleo;
    Mide(estado, [] { benchmark::DoNotOptimize(Serializacion::Deserializa(Texto())); });
    estado.counters["bound"] = 2.2;
}

double Menor(const std::vector<double>& valores)
{
    return *std::min_element(valores.begin(), valores.end());
}

double Mayor(const std::vector<double>& valores)
{
    return *std::max_element(valores.begin(), valores.end());
}

// Three repetitions, reported as their least, median and greatest.
void Repite(benchmark::internal::Benchmark* medida)
{
    medida->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Menor)
        ->ComputeStatistics("max", Mayor);
}

BENCHMARK(BM_MD5DelCuerpo)->Apply(Repite);
BENCHMARK(BM_Serializa)->Apply(Repite);
BENCHMARK(BM_Deserializa)->Apply(Repite);
BENCHMARK(BM_DeserializaEnUnNucleo)->Apply(Repite);

} // namespace

BENCHMARK_MAIN();
