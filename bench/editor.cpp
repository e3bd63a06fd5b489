// Measures the editor's costs that grow with the novel: one drag step (every connector
// recomputed, then the canvas painted into an offscreen picture), the same step as a frame of
// the engine, scene creation to its first painted frame, and the memory a scene holds.
#include "bench/contador_pintados.h"
#include "bench/mide_contra_suelo.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "tests/editor/editor_panel.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int ancho = 1280;
constexpr int alto = 720;

// The editor of the real screen on a shown panel, at the size of a common screen.
struct BancoEditor : EditorPanel {
    BancoEditor() : EditorPanel(ancho, alto)
    {
        if (!errores.isEmpty())
            qFatal("%s", qPrintable(errores.join(QLatin1Char('\n'))));
    }

    // Scenes on a grid that spreads far beyond the screen, as a large novel does.
    void CreaEscenas(int cuenta, int desde = 0)
    {
        const int columnas = 40;
        for (int indice = desde; indice < desde + cuenta; ++indice) {
            platform::Input::instance().set_pointer(
                QPointF(150 + (indice % columnas) * 300, 100 + (indice / columnas) * 220));
            editor->CreaEscena();
        }
    }

    // Every exit of every scene leads to one of the next five scenes.
    void EnlazaEscenas()
    {
        const int cuenta = editor->CuentaEscenas();
        for (int indice = 1; indice <= cuenta; ++indice)
            for (int k = 0; k < Escena::salidas_por_escena; ++k)
                editor->EscenaEn(indice)->Conecta(size_t(k), editor->EscenaEn(1 + (indice + k) % cuenta));
    }

    // Linked scenes with their connectors drawn, the first scene taken for a drag, and the
    // canvas painted once into `imagen` so that the nodes' cached pictures exist, as they
    // do on screen.
    Escena* PreparaArrastre(int cuenta, QImage& imagen)
    {
        CreaEscenas(cuenta);
        EnlazaEscenas();
        paso();
        editor->RefrescaConectores();
        paso();
        Escena* arrastrada = editor->EscenaEn(1);
        arrastrada->EmpiezaArrastre(QPointF(150, 100));
        QPainter pintor(&imagen);
        editor->Lienzo()->paint_into(pintor);
        return arrastrada;
    }
};

void PasoDeArrastre(benchmark::State& estado)
{
    BancoEditor banco;
    const int cuenta = int(estado.range(0));
    QImage imagen(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    Escena* arrastrada = banco.PreparaArrastre(cuenta, imagen);
    int paso = 0;
    for (auto _ : estado) {
        ++paso;
        arrastrada->Arrastra(QPointF(150 + paso % 200, 100 + paso % 150));
        QPainter pintor(&imagen);
        banco.editor->Lienzo()->paint_into(pintor);
    }
    estado.counters["conectores"] = double(banco.editor->CapaConectores()->drawing_count());
    // Seconds per scene, shown with its prefix (us, ms).
    estado.counters["por_escena"] = benchmark::Counter(
        double(cuenta), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A drag step on the empty canvas: the whole graph moves, then the canvas is painted.
void PasoDePaneo(benchmark::State& estado)
{
    BancoEditor banco;
    banco.CreaEscenas(int(estado.range(0)));
    banco.EnlazaEscenas();
    banco.paso();
    QImage imagen(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    banco.editor->EmpiezaArrastre(QPointF(640, 360));
    int paso = 0;
    for (auto _ : estado) {
        ++paso;
        banco.editor->Arrastra(QPointF(640 - paso % 300, 360 - paso % 200));
        QPainter pintor(&imagen);
        banco.editor->Lienzo()->paint_into(pintor);
    }
}

// The two halves of a drag step, apart.
void RefrescoDeConectores(benchmark::State& estado)
{
    BancoEditor banco;
    banco.CreaEscenas(int(estado.range(0)));
    banco.EnlazaEscenas();
    banco.paso();
    for (auto _ : estado)
        banco.editor->RefrescaConectores();
}

void PintadoDelLienzo(benchmark::State& estado)
{
    BancoEditor banco;
    banco.CreaEscenas(int(estado.range(0)));
    banco.EnlazaEscenas();
    banco.paso();
    banco.editor->RefrescaConectores();
    QImage imagen(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : estado) {
        QPainter pintor(&imagen);
        banco.editor->Lienzo()->paint_into(pintor);
    }
}

// What the author waits for: the scenes made, then the first frame that shows them painted.
double SegundosDeCreacion(BancoEditor& banco, int cuenta, int desde = 0)
{
    using Reloj = std::chrono::steady_clock;
    const auto inicio = Reloj::now();
    banco.CreaEscenas(cuenta, desde);
    banco.paso();
    banco.panel->repaint();
    return std::chrono::duration<double>(Reloj::now() - inicio).count();
}

// Creation at `cuenta` scenes: the last hundred made, to their first painted frame, into an
// editor that holds all the others, against the floor of the second hundred made into the same
// editor (the first pays once for reading the node template and warming the caches), both off
// the screen. A cost
// per scene that grows with the novel shows as a ratio above 1; making the other scenes and
// tearing the editor down are not timed.
void CreacionDeEscenas(benchmark::State& estado)
{
    const int cuenta = int(estado.range(0));
    constexpr int tanda = 100;
    constexpr int lejos = 1'000'000;
    double segundosSuelo = 0;
    double segundosOperacion = 0;
    for (auto _ : estado) {
        auto banco = std::make_unique<BancoEditor>();
        SegundosDeCreacion(*banco, tanda);
        // Far off the screen, as the last hundred are: neither is painted in view.
        segundosSuelo += SegundosDeCreacion(*banco, tanda, lejos);
        banco->CreaEscenas(cuenta - 3 * tanda, tanda);
        banco->paso();
        const double segundos = SegundosDeCreacion(*banco, tanda, cuenta - tanda);
        segundosOperacion += segundos;
        estado.SetIterationTime(segundos);
        estado.PauseTiming();
        banco.reset();
        estado.ResumeTiming();
    }
    const double escenas = double(tanda) * double(estado.iterations());
    estado.counters["us_escena"] = segundosOperacion / escenas * 1e6;
    estado.counters["suelo_us_escena"] = segundosSuelo / escenas * 1e6;
    estado.counters["ratio"] = segundosOperacion / segundosSuelo;
}

// The process's resident bytes and the bytes it holds allocated.
struct Memoria {
    double residente = 0;
    double asignada = 0;

    static Memoria Ahora()
    {
        Memoria memoria;
        QFile estado(QStringLiteral("/proc/self/statm"));
        if (estado.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> campos = estado.readAll().split(' ');
            if (campos.size() > 1)
                memoria.residente = campos[1].toDouble() * double(sysconf(_SC_PAGESIZE));
        }
        const struct mallinfo2 informe = mallinfo2();
        memoria.asignada = double(informe.uordblks) + double(informe.hblkhd);
        return memoria;
    }
};

// The memory one scene costs in an editor with its scenes linked and painted, against a
// floor of the same editor with none. A scene has no picture here.
Memoria MemoriaDeEscenas(int cuenta)
{
    auto banco = std::make_unique<BancoEditor>();
    banco->paso();
    banco->panel->repaint();
    malloc_trim(0);
    const Memoria antes = Memoria::Ahora();
    banco->CreaEscenas(cuenta);
    banco->EnlazaEscenas();
    banco->paso();
    banco->editor->RefrescaConectores();
    banco->panel->repaint();
    const Memoria despues = Memoria::Ahora();
    return {(despues.residente - antes.residente) / cuenta, (despues.asignada - antes.asignada) / cuenta};
}

constexpr char ordenMemoria[] = "--memoria";

// Each measurement runs in a fresh process of this program (started with `--memoria N`), so
// that what earlier measurements left in the heap does not count.
void MemoriaPorEscena(benchmark::State& estado)
{
    double residente = 0;
    double asignada = 0;
    for (auto _ : estado) {
        QProcess proceso;
        proceso.start(QCoreApplication::applicationFilePath(),
                      {QString::fromLatin1(ordenMemoria), QString::number(estado.range(0))});
        const bool acabado = proceso.waitForFinished(-1) && proceso.exitCode() == 0;
        const QList<QByteArray> campos = proceso.readAllStandardOutput().simplified().split(' ');
        if (!acabado || campos.size() != 2)
            return estado.SkipWithError("the fresh process did not measure");
        residente += campos[0].toDouble();
        asignada += campos[1].toDouble();
    }
    const double iteraciones = double(estado.iterations());
    estado.counters["KiB_residente"] = residente / iteraciones / 1024;
    estado.counters["KiB_asignada"] = asignada / iteraciones / 1024;
}

// One drag frame as the application runs it: the node moved and its connectors placed, then
// the engine's frame, which repaints the canvas on the screen; its floor is the same move with
// the canvas painted into a picture, without the frame. The two take turns.
void ArrastreConMotor(benchmark::State& estado)
{
    BancoEditor banco;
    QImage imagen(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    Escena* arrastrada = banco.PreparaArrastre(int(estado.range(0)), imagen);
    Banco::ContadorDePintados pintados;
    int pintadosEnPasos = 0;
    banco.editor->Lienzo()->viewport()->installEventFilter(&pintados);
    int paso = 0;
    const auto mueve = [&] {
        ++paso;
        arrastrada->Arrastra(QPointF(150 + paso % 200, 100 + paso % 150));
    };
    const auto suelo = [&] {
        mueve();
        QPainter pintor(&imagen);
        banco.editor->Lienzo()->paint_into(pintor);
    };
    const auto operacion = [&] {
        mueve();
        const int antes = pintados.pintados;
        banco.paso();
        pintadosEnPasos += pintados.pintados - antes;
    };
    const Banco::Tiempos tiempos = Banco::Alterna(estado, suelo, operacion);
    const double segundosSuelo = tiempos.suelo;
    const double segundosOperacion = tiempos.operacion;
    const double iteraciones = double(estado.iterations());
    estado.counters["suelo_ms"] = segundosSuelo / iteraciones * 1e3;
    estado.counters["ratio"] = segundosOperacion / segundosSuelo;
    // The frame must have painted the canvas each time for the figure to mean anything.
    estado.counters["pintados_por_paso"] = pintadosEnPasos / iteraciones;
}

BENCHMARK(PasoDeArrastre)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(PasoDePaneo)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(RefrescoDeConectores)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(PintadoDelLienzo)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(CreacionDeEscenas)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3);
BENCHMARK(MemoriaPorEscena)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(ArrastreConMotor)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication aplicacion(argc, argv);
    Q_INIT_RESOURCE(screens);
    if (argc == 3 && QByteArray(argv[1]) == ordenMemoria) {
        const Memoria memoria = MemoriaDeEscenas(QByteArray(argv[2]).toInt());
        std::printf("%.0f %.0f\n", memoria.residente, memoria.asignada);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
