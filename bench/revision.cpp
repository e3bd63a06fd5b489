// The story check of a large novel with questions, as a whole `kolma-cli check` process, against
// the floor of `kolma-cli show` of the same file: both decipher and read the whole novel, and the
// check adds its walk over the graph and its look at each picture. The two are started in turns
// within every iteration; each one's wall time runs from just before its start to just after it
// ends, and its peak resident memory is the system's own account of the ended process.
#include "bench/ejecucion_proceso.h"
#include "platform/files/file_writer.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Proceso {
    double segundos = 0;
    double picoMiB = 0;
};

// Runs kolma-cli with its arguments, its output thrown away; none when it does not start or
// ends with a status other than those given.
std::optional<Proceso> CorreCli(const std::vector<std::string>& argumentos, const std::vector<int>& aceptadas)
{
    const std::optional<Ejecucion> ejecucion = Ejecuta(argumentos);
    if (!ejecucion || std::find(aceptadas.begin(), aceptadas.end(), ejecucion->salida) == aceptadas.end())
        return std::nullopt;
    return Proceso{ejecucion->segundos, ejecucion->picoKiB / 1024.0};
}

// Novel JSON of a story told mostly in a line: every fourth scene a question keeping a name of
// its own, which the scenes after it show; every seventh a choice that may skip a scene; every
// fiftieth a choice that goes back forty scenes. Three pictures are shared by all the scenes.
QByteArray NovelaConPreguntas(int escenas)
{
    QString json = QStringLiteral(R"({"title": "Check", "start": 0, "scenes": [)");
    for (int escena = 0; escena < escenas; ++escena) {
        const QString siguiente = escena + 1 < escenas ? QString::number(escena + 1) : QStringLiteral("null");
        QString actividad = QStringLiteral("narration");
        QString extra;
        QString salidas = QStringLiteral(R"([{"to": %1}])").arg(siguiente);
        if (escena % 50 == 49 && escena + 1 < escenas) {
            actividad = QStringLiteral("choice");
            salidas = QStringLiteral(R"([{"to": %1, "label": "Back"}, {"to": %2, "label": "On"}])")
                          .arg(escena - 40)
                          .arg(siguiente);
        } else if (escena % 4 == 2) {
            actividad = QStringLiteral("question");
            extra = QStringLiteral(R"(, "variable": "v%1")").arg(escena);
        } else if (escena % 7 == 5) {
            actividad = QStringLiteral("choice");
            salidas = QStringLiteral(R"([{"to": %1, "label": "Go %v%2%"}, {"to": %3, "label": "Skip"}])")
                          .arg(siguiente)
                          .arg(escena - 3)
                          .arg(std::min(escena + 2, escenas - 1));
        }
        json += QStringLiteral(R"(%1{"id": %2, "title": "Scene %2", "narrator": "Ana", "activity": "%3"%4,)"
                               R"( "dialogue": "Hello %v%5%, the tide is %mood%.", "picture": "img/p%6.png",)"
                               R"( "exits": %7})")
                    .arg(escena == 0 ? QString() : QStringLiteral(", "))
                    .arg(escena)
                    .arg(actividad, extra)
                    .arg(std::max(0, escena - 3))
                    .arg(escena % 3)
                    .arg(salidas);
    }
    return (json + QStringLiteral("]}")).toUtf8();
}

std::string Cli()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "kolma-cli").string();
}

void RevisaContraMuestra(benchmark::State& estado)
{
    const int escenas = int(estado.range(0));
    const QTemporaryDir carpeta;
    const QDir base(carpeta.path());
    base.mkpath(QStringLiteral("img"));
    for (int imagen = 0; imagen < 3; ++imagen) {
        QImage cuadro(64, 48, QImage::Format_RGB32);
        cuadro.fill(Qt::darkCyan);
        cuadro.save(base.filePath(QStringLiteral("img/p%1.png").arg(imagen)));
    }
    const QString json = base.filePath(QStringLiteral("novel.json"));
    const std::string novela = base.filePath(QStringLiteral("novel.kolma")).toStdString();
    if (!platform::FileWriter::write(json, NovelaConPreguntas(escenas)) ||
        !CorreCli({Cli(), "build", json.toStdString(), "-o", novela}, {0})) {
        estado.SkipWithError("kolma-cli did not build the novel");
        return;
    }
    // The check lists its findings, and says so by its exit status.
    const std::vector<std::string> revisa{Cli(), "check", novela};
    const std::vector<std::string> muestra{Cli(), "show", novela};
    double segundosSuelo = 0;
    double segundosRevision = 0;
    double picoSuelo = 0;
    double picoRevision = 0;
    bool sueloPrimero = true;
    for (auto _ : estado) {
        std::optional<Proceso> deSuelo;
        if (sueloPrimero)
            deSuelo = CorreCli(muestra, {0});
        const std::optional<Proceso> deRevision = CorreCli(revisa, {0, 3});
        if (!sueloPrimero)
            deSuelo = CorreCli(muestra, {0});
        if (!deSuelo || !deRevision) {
            estado.SkipWithError("kolma-cli check or show did not end well");
            break;
        }
        segundosSuelo += deSuelo->segundos;
        segundosRevision += deRevision->segundos;
        picoSuelo = std::max(picoSuelo, deSuelo->picoMiB);
        picoRevision = std::max(picoRevision, deRevision->picoMiB);
        estado.SetIterationTime(deRevision->segundos);
        sueloPrimero = !sueloPrimero;
    }
    if (segundosSuelo <= 0)
        return;
    estado.counters["floor_ms"] = segundosSuelo / double(estado.iterations()) * 1e3;
    estado.counters["xShow"] = segundosRevision / segundosSuelo;
    estado.counters["peakMiB"] = picoRevision;
    estado.counters["floorPeakMiB"] = picoSuelo;
}

BENCHMARK(RevisaContraMuestra)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
