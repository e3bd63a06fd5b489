// Measures the editor's two costs that grow with the novel: one drag step (every connector
// recomputed, then the canvas painted into an offscreen picture) and scene creation.
#include "platform/engine.h"
#include "platform/input.h"
#include "tests/editor/editor_panel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ancho = 1280;
constexpr int alto = 720;

// The editor of the real screen on a shown panel, at the size of a common screen.
struct Banco : EditorPanel {
    Banco() : EditorPanel(ancho, alto)
    {
        if (!errores.isEmpty())
            qFatal("%s", qPrintable(errores.join(QLatin1Char('\n'))));
    }

    // Scenes on a grid that spreads far beyond the screen, as a large novel does.
    void CreaEscenas(int cuenta)
    {
        const int columnas = 40;
        for (int indice = 0; indice < cuenta; ++indice) {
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
                editor->EscenaEn(indice)->siguientes[size_t(k)] = editor->EscenaEn(1 + (indice + k) % cuenta);
    }
};

void PasoDeArrastre(benchmark::State& estado)
{
    Banco banco;
    const int cuenta = int(estado.range(0));
    banco.CreaEscenas(cuenta);
    banco.EnlazaEscenas();
    banco.paso();
    banco.editor->RefrescaConectores();
    QImage imagen(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    Escena* arrastrada = banco.editor->EscenaEn(1);
    arrastrada->EmpiezaArrastre(QPointF(150, 100));
    // Paint once so that the nodes' cached pictures exist, as they do on screen.
    {
        QPainter pintor(&imagen);
        banco.editor->lienzo->paint_into(pintor);
    }
    int paso = 0;
    for (auto _ : estado) {
        ++paso;
        arrastrada->Arrastra(QPointF(150 + paso % 200, 100 + paso % 150));
        QPainter pintor(&imagen);
        banco.editor->lienzo->paint_into(pintor);
    }
    estado.counters["conectores"] = double(banco.editor->conectores->drawing_count());
    // Seconds per scene, shown with its prefix (us, ms).
    estado.counters["por_escena"] = benchmark::Counter(
        double(cuenta), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A drag step on the empty canvas: the whole graph moves, then the canvas is painted.
void PasoDePaneo(benchmark::State& estado)
{
    Banco banco;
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
        banco.editor->lienzo->paint_into(pintor);
    }
}

// The two halves of a drag step, apart.
void RefrescoDeConectores(benchmark::State& estado)
{
    Banco banco;
    banco.CreaEscenas(int(estado.range(0)));
    banco.EnlazaEscenas();
    banco.paso();
    for (auto _ : estado)
        banco.editor->RefrescaConectores();
}

void PintadoDelLienzo(benchmark::State& estado)
{
    Banco banco;
    banco.CreaEscenas(int(estado.range(0)));
    banco.EnlazaEscenas();
    banco.paso();
    banco.editor->RefrescaConectores();
    QImage imagen(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : estado) {
        QPainter pintor(&imagen);
        banco.editor->lienzo->paint_into(pintor);
    }
}

void CreacionDeEscenas(benchmark::State& estado)
{
    const int cuenta = int(estado.range(0));
    for (auto _ : estado) {
        estado.PauseTiming();
        auto banco = std::make_unique<Banco>();
        estado.ResumeTiming();
        banco->CreaEscenas(cuenta);
        estado.PauseTiming();
        banco->paso();
        banco.reset();
        estado.ResumeTiming();
    }
    // Seconds per scene, shown with its prefix (us, ms).
    estado.counters["por_escena"] = benchmark::Counter(
        double(cuenta), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(PasoDeArrastre)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(PasoDePaneo)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(RefrescoDeConectores)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(PintadoDelLienzo)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(CreacionDeEscenas)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication aplicacion(argc, argv);
    Q_INIT_RESOURCE(screens);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
