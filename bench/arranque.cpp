// Whole processes, as a person waits for them.
//
// The first painted frame after launch, against the floor of a trivial Qt Widgets window doing
// the same: started, shown, painted once, written out as a picture and ended.
//
// Opening a novel, `kolma FILE` to read it and `kolma --edit FILE` to edit it, at 1, 1,000,
// 5,000 and 20,000 scenes, from the start of the process to its end after the first frame that
// shows the novel (the screenshot waits for it), with the pointer resting on the canvas and the
// scenes sharing the sample's pictures and sounds. The novels are written with the document
// layer into a folder of their own beside copies of those files. Floors, timed in the same run:
// DecryptData and Deserializa of the same file in this process, and the memory they take in a
// fresh process of their own. Each figure is the median of three runs, nine for reading, whose
// difference to the one-scene file is a few milliseconds of a whole process at 1,000 scenes and
// drifts from run to run by more than that with three; the table printed last gives each row with
// its floor and its bound.
#include "bench/ejecucion_proceso.h"
#include "bench/novela_banco.h"
#include "document/rijndael.h"
#include "document/serializacion.h"
#include "document/textonovela.h"
#include "platform/files/configuration.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Reloj = std::chrono::steady_clock;

std::filesystem::path Carpeta()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

double Mediana(std::vector<double> valores)
{
    if (valores.empty())
        return 0;
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
}

double Menor(const std::vector<double>& valores)
{
    return *std::min_element(valores.begin(), valores.end());
}

double Mayor(const std::vector<double>& valores)
{
    return *std::max_element(valores.begin(), valores.end());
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
        if (!deSuelo || !deAplicacion || deSuelo->salida != 0 || deAplicacion->salida != 0) {
            estado.SkipWithError("the application or the trivial window did not start and end well");
            break;
        }
        segundosSuelo += deSuelo->segundos;
        segundosAplicacion += deAplicacion->segundos;
        picoSuelo = std::max(picoSuelo, deSuelo->picoKiB / 1024.0);
        picoAplicacion = std::max(picoAplicacion, deAplicacion->picoKiB / 1024.0);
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

BENCHMARK(PrimerCuadro)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Menor)
    ->ComputeStatistics("max", Mayor);

// --- Opening a novel ---

constexpr int ejecuciones = 3;
constexpr int ejecucionesLectura = 9;
const std::vector<qint32> cuentas{1, 1000, 5000, 20000};

QString Llave()
{
    const platform::Configuration configuracion = platform::Configuration::standard();
    return Documento::TextoNovela::Llave(configuracion.text(QStringLiteral("llave1")), QString(),
                                         configuracion.text(QStringLiteral("llave2")));
}

// Copies every file of the sample's folder `nombre` into `destino`, and gives their paths
// relative to the novel file.
QStringList CopiaMuestra(const QString& nombre, const QString& destino)
{
    const QDir origen(
        QString::fromStdString((Carpeta().parent_path().parent_path() / "samples/faro").string()) + u'/' +
        nombre);
    QDir().mkpath(destino + u'/' + nombre);
    QStringList rutas;
    for (const QString& archivo : origen.entryList(QDir::Files, QDir::Name))
        if (QFile::copy(origen.filePath(archivo), destino + u'/' + nombre + u'/' + archivo))
            rutas.append(nombre + u'/' + archivo);
    return rutas;
}

// The folder of the novels, one a scene count, beside the sample's pictures and sounds.
struct Novelas {
    Novelas()
    {
        const QStringList imagenes = CopiaMuestra(QStringLiteral("img"), carpeta.path());
        const QStringList sonidos = CopiaMuestra(QStringLiteral("sounds"), carpeta.path());
        bien = !imagenes.isEmpty() && !sonidos.isEmpty();
        const Documento::CabeceraNovela cabecera{QString(64, u'a'), QStringLiteral("Sea"),
                                                 QStringLiteral("Ana"), QStringLiteral("1"),
                                                 QStringLiteral("2024-03-07")};
        const Documento::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate(2024, 3, 7)};
        for (const qint32 cuenta : cuentas) {
            const auto texto = Documento::TextoNovela::Escribe(
                Quelt::Valor(Banco::Novela(cuenta, imagenes, sonidos)), cabecera, firma,
                Documento::UsoNovela::archivo, Documento::Proteccion::libre, llave);
            const QString ruta = Ruta(cuenta);
            QFile archivo(ruta);
            bien = bien && texto && archivo.open(QIODevice::WriteOnly) &&
                   archivo.write(texto->toUtf8()) == texto->toUtf8().size();
        }
    }

    QString Ruta(qint32 cuenta) const
    {
        return carpeta.filePath(QStringLiteral("novel-%1.kolma").arg(cuenta));
    }

    QString llave = Llave();
    QTemporaryDir carpeta;
    bool bien = false;
};

const Novelas& LasNovelas()
{
    static const Novelas novelas;
    return novelas;
}

// The text of a novel file as the application reads it.
QString TextoDe(const QString& ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? Documento::TextoNovela::Decodifica(archivo.readAll())
                                             : QString();
}

// The floor's work: the body of the novel text deciphered and read.
bool Descifra(const QString& texto, const QString& llave)
{
    const auto descifrado = Quelt::Rijndael::DecryptData(texto.sliced(texto.lastIndexOf(u'\n') + 1), llave);
    if (!descifrado)
        return false;
    const auto valor = Quelt::Serializacion::Deserializa(*descifrado);
    benchmark::DoNotOptimize(valor);
    return valor.has_value();
}

// This process's resident memory and its peak so far, in KiB.
struct Residente {
    double ahora = 0;
    double pico = 0;

    static Residente Lee()
    {
        Residente residente;
        QFile estado(QStringLiteral("/proc/self/status"));
        if (!estado.open(QIODevice::ReadOnly))
            return residente;
        for (const QByteArray& linea : estado.readAll().split('\n')) {
            const QList<QByteArray> campos = linea.simplified().split(' ');
            if (campos.size() >= 2 && campos[0] == "VmRSS:")
                residente.ahora = campos[1].toDouble();
            else if (campos.size() >= 2 && campos[0] == "VmHWM:")
                residente.pico = campos[1].toDouble();
        }
        return residente;
    }
};

constexpr char ordenDescifra[] = "--descifra";

// In a fresh process (this program started with `--descifra FILE`): the memory that reading
// and deciphering the file takes, printed as "growth peak_growth" in KiB.
int DescifraAparte(const QString& ruta)
{
    const QString llave = Llave();
    const Residente antes = Residente::Lee();
    const QString texto = TextoDe(ruta);
    const auto descifrado = Quelt::Rijndael::DecryptData(texto.sliced(texto.lastIndexOf(u'\n') + 1), llave);
    if (!descifrado)
        return 1;
    const auto valor = Quelt::Serializacion::Deserializa(*descifrado);
    if (!valor)
        return 1;
    const Residente despues = Residente::Lee();
    std::printf("%.0f %.0f\n", despues.ahora - antes.ahora, despues.pico - antes.ahora);
    return 0;
}

// What one opening measured, the medians of its runs.
struct Apertura {
    double segundos = 0;
    // Resident and peak memory as the first frame was pictured, from the application's log.
    double residenteKiB = 0;
    double picoKiB = 0;
    bool bien = false;
};

struct Suelo {
    double segundos = 0;
    double crecimientoKiB = 0;
    double crecimientoPicoKiB = 0;
};

// The figures of the run, by mode ("read", "edit") and scene count.
std::map<std::pair<std::string, qint32>, Apertura> aperturas;
std::map<qint32, Suelo> suelos;

// The memory the application logged as it wrote its picture.
std::optional<std::pair<double, double>> MemoriaDelRegistro(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto encontrada = QRegularExpression(QStringLiteral("resident (\\d+) KiB, peak (\\d+) KiB"))
                                .match(QString::fromUtf8(archivo.readAll()));
    if (!encontrada.hasMatch())
        return std::nullopt;
    return std::pair(encontrada.captured(1).toDouble(), encontrada.captured(2).toDouble());
}

void AbreNovela(benchmark::State& estado, const std::string& modo)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const Novelas& novelas = LasNovelas();
    if (!novelas.bien)
        return estado.SkipWithError("the novels or the sample's pictures could not be written");
    const qint32 cuenta = qint32(estado.range(0));
    const QString ruta = novelas.Ruta(cuenta);
    QTemporaryDir datos;
    const std::string errores = datos.filePath(QStringLiteral("stderr")).toStdString();
    std::vector<std::string> argumentos{(Carpeta() / "kolma").string(),
                                        "--data",
                                        datos.path().toStdString(),
                                        "--screenshot",
                                        datos.filePath(QStringLiteral("frame.bmp")).toStdString(),
                                        "--frames",
                                        "1",
                                        "--size",
                                        "1280x720",
                                        "--pointer",
                                        "640x360"};
    if (modo == "edit")
        argumentos.emplace_back("--edit");
    argumentos.push_back(ruta.toStdString());
    std::vector<double> segundos;
    std::vector<double> residentes;
    std::vector<double> picos;
    for (auto _ : estado) {
        const std::optional<Ejecucion> ejecucion = Ejecuta(argumentos, errores);
        const auto memoria = MemoriaDelRegistro(QString::fromStdString(errores));
        if (!ejecucion || ejecucion->salida != 0 || !memoria) {
            estado.SkipWithError("the application did not show the novel and end well");
            break;
        }
        segundos.push_back(ejecucion->segundos);
        residentes.push_back(memoria->first);
        // The system's account of a spawned child counts the memory of this program it started
        // from; the application's own figure counts only its own.
        picos.push_back(memoria->second);
        estado.SetIterationTime(ejecucion->segundos);
    }
    Apertura& apertura = aperturas[{modo, cuenta}];
    const size_t esperadas = size_t(modo == "read" ? ejecucionesLectura : ejecuciones);
    apertura = {Mediana(segundos), Mediana(residentes), Mediana(picos), segundos.size() == esperadas};
    estado.counters["ms"] = apertura.segundos * 1e3;
    estado.counters["residentMiB"] = apertura.residenteKiB / 1024;
    estado.counters["peakMiB"] = apertura.picoKiB / 1024;
}

// The floors of one scene count: deciphering and reading the file here, and in a fresh process
// the memory that takes.
void DescifraNovela(benchmark::State& estado)
{
    const Novelas& novelas = LasNovelas();
    if (!novelas.bien)
        return estado.SkipWithError("the novels could not be written");
    const qint32 cuenta = qint32(estado.range(0));
    const QString texto = TextoDe(novelas.Ruta(cuenta));
    std::vector<double> segundos;
    for (auto _ : estado) {
        const auto inicio = Reloj::now();
        if (!Descifra(texto, novelas.llave))
            return estado.SkipWithError("the novel file does not read back");
        const std::chrono::duration<double> tiempo = Reloj::now() - inicio;
        segundos.push_back(tiempo.count());
        estado.SetIterationTime(tiempo.count());
    }
    std::vector<double> crecimientos;
    std::vector<double> crecimientosPico;
    for (int vez = 0; vez < ejecuciones; ++vez) {
        const QString salida = novelas.carpeta.filePath(QStringLiteral("floor.txt"));
        const auto ejecucion = [&] {
            // The child prints on its standard output: it is sent to the file through a shell-free
            // redirection of this program's own.
            const int descriptor = open(salida.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_t acciones;
            posix_spawn_file_actions_init(&acciones);
            posix_spawn_file_actions_adddup2(&acciones, descriptor, STDOUT_FILENO);
            const std::string programa = (Carpeta() / "bench_arranque").string();
            const std::string archivo = novelas.Ruta(cuenta).toStdString();
            char* argumentos[] = {const_cast<char*>(programa.c_str()), const_cast<char*>(ordenDescifra),
                                  const_cast<char*>(archivo.c_str()), nullptr};
            pid_t proceso = 0;
            const bool iniciado =
                posix_spawn(&proceso, programa.c_str(), &acciones, nullptr, argumentos, environ) == 0;
            posix_spawn_file_actions_destroy(&acciones);
            close(descriptor);
            int fin = 0;
            return iniciado && waitpid(proceso, &fin, 0) == proceso && WIFEXITED(fin) &&
                   WEXITSTATUS(fin) == 0;
        }();
        QFile leido(salida);
        const QList<QByteArray> campos = ejecucion && leido.open(QIODevice::ReadOnly)
                                             ? leido.readAll().simplified().split(' ')
                                             : QList<QByteArray>();
        if (campos.size() != 2)
            return estado.SkipWithError("the fresh process did not read the novel");
        crecimientos.push_back(campos[0].toDouble());
        crecimientosPico.push_back(campos[1].toDouble());
    }
    suelos[cuenta] = {Mediana(segundos), Mediana(crecimientos), Mediana(crecimientosPico)};
    estado.counters["ms"] = suelos[cuenta].segundos * 1e3;
    estado.counters["growthMiB"] = suelos[cuenta].crecimientoKiB / 1024;
    estado.counters["peakGrowthMiB"] = suelos[cuenta].crecimientoPicoKiB / 1024;
}

void Aperturas(benchmark::internal::Benchmark* medida)
{
    for (const qint32 cuenta : cuentas)
        medida->Arg(cuenta);
    medida->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(ejecuciones);
}

void Lecturas(benchmark::internal::Benchmark* medida)
{
    Aperturas(medida);
    medida->Iterations(ejecucionesLectura);
}

BENCHMARK(DescifraNovela)->Apply(Aperturas);
BENCHMARK_CAPTURE(AbreNovela, read, std::string("read"))->Apply(Lecturas);
BENCHMARK_CAPTURE(AbreNovela, edit, std::string("edit"))->Apply(Aperturas);

// One row of the closing table: a figure, its floor, their ratio and the bound it must keep.
void Fila(const std::string& nombre, double valor, double suelo, const char* unidad, double cota)
{
    const double razon = suelo > 0 ? valor / suelo : 0;
    std::printf("%-44s %12.2f %12.2f %-4s %8.2f %8.2f %s\n", nombre.c_str(), valor, suelo, unidad, razon,
                cota, razon <= cota ? "holds" : "DOES NOT HOLD");
}

// Every opening row with its floor, once all were measured.
void ImprimeAperturas()
{
    const auto medida = [](const std::string& modo, qint32 cuenta) -> const Apertura* {
        const auto encontrada = aperturas.find({modo, cuenta});
        return encontrada != aperturas.end() && encontrada->second.bien ? &encontrada->second : nullptr;
    };
    std::printf("\n%-44s %12s %12s %-4s %8s %8s\n", "opening a novel (medians of 9 reads, 3 edits)", "figure",
                "floor", "", "ratio", "bound");
    const Apertura* lectura1 = medida("read", 1);
    // The floor's memory is what the file adds: its growth over that of the one-scene file,
    // which holds what starting the cipher and the reader costs once.
    const Suelo suelo1 = suelos.count(1) ? suelos[1] : Suelo{};
    const Apertura* edicion1 = medida("edit", 1);
    for (const qint32 cuenta : {1000, 5000, 20000}) {
        const Apertura* lectura = medida("read", cuenta);
        const auto suelo = suelos.find(cuenta);
        if (!lectura || !lectura1 || suelo == suelos.end())
            continue;
        const std::string escenas = std::to_string(cuenta);
        Fila("read " + escenas + ": time over 1 scene / 2x decipher",
             (lectura->segundos - lectura1->segundos) * 1e3, 2 * suelo->second.segundos * 1e3, "ms", 1.0);
        Fila("read " + escenas + ": resident growth at frame / 1.5x",
             (lectura->residenteKiB - lectura1->residenteKiB) / 1024,
             1.5 * (suelo->second.crecimientoKiB - suelo1.crecimientoKiB) / 1024, "MiB", 1.0);
        Fila("read " + escenas + ": peak growth / 1.5x", (lectura->picoKiB - lectura1->picoKiB) / 1024,
             1.5 * (suelo->second.crecimientoPicoKiB - suelo1.crecimientoPicoKiB) / 1024, "MiB", 1.0);
    }
    const Apertura* edicionMil = medida("edit", 1000);
    const Apertura* edicionVeinte = medida("edit", 20000);
    if (edicion1 && edicionMil && edicionVeinte)
        Fila("edit: per-scene time at 20000 / at 1000",
             (edicionVeinte->segundos - edicion1->segundos) / 19999 * 1e6,
             (edicionMil->segundos - edicion1->segundos) / 999 * 1e6, "us", 1.1);
    for (const qint32 cuenta : {5000, 20000}) {
        const Apertura* edicion = medida("edit", cuenta);
        if (!edicion || !edicion1)
            continue;
        const std::string escenas = std::to_string(cuenta);
        Fila("edit " + escenas + ": resident per scene at frame",
             (edicion->residenteKiB - edicion1->residenteKiB) / (cuenta - 1), 6, "KiB", 1.0);
        Fila("edit " + escenas + ": peak per scene", (edicion->picoKiB - edicion1->picoKiB) / (cuenta - 1), 6,
             "KiB", 1.0);
    }
    for (const std::string modo : {"read", "edit"})
        for (const qint32 cuenta : cuentas)
            if (!medida(modo, cuenta))
                std::printf("%s %d: not measured (the novel was not shown, or the run was left out)\n",
                            modo.c_str(), cuenta);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == ordenDescifra)
        return DescifraAparte(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ImprimeAperturas();
    benchmark::Shutdown();
    return 0;
}
