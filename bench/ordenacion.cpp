// Tidying 5,000 scenes (each with a picture path, a sound path, five labels and every exit
// connected) in the running editor, to the first painted frame after it, with its step to undo.
// Floor, in turns with it and timed in the same run: loading the same scenes into the editor,
// from the novel text to the first painted frame.
#include "bench/montaje_editor.h"
#include "bench/texto_banco.h"
#include "editor/editornovela.h"
#include "platform/engine/log.h"
#include "quelt/aplicacion.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Reloj = std::chrono::steady_clock;

struct Montaje : Banco::MontajeEditor {
    void Pinta()
    {
        paso();
        QPainter pintor(&imagen);
        editor->Lienzo()->paint_into(pintor);
    }

    QImage imagen{ancho, alto, QImage::Format_ARGB32_Premultiplied};
};

double Segundos(Reloj::time_point desde)
{
    return std::chrono::duration<double>(Reloj::now() - desde).count();
}

void OrdenaEscenas(benchmark::State& estado)
{
    const qint32 cuenta = qint32(estado.range(0));
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("tale.kolma"));
    const QString texto = Banco::TextoNovela(cuenta);
    double segundosOrden = 0;
    double segundosSuelo = 0;
    for (auto _ : estado) {
        Montaje montaje;
        auto inicio = Reloj::now();
        const bool cargada = montaje.editor->CargaNovela(texto, ruta, Banco::Llave());
        montaje.Pinta();
        segundosSuelo += Segundos(inicio);
        if (!cargada || montaje.editor->CuentaEscenas() != cuenta)
            return estado.SkipWithError("the novel did not load");
        const size_t pasos = montaje.editor->Historial().CuentaHechos();
        inicio = Reloj::now();
        montaje.editor->OrdenaEscenas();
        montaje.Pinta();
        const double segundos = Segundos(inicio);
        segundosOrden += segundos;
        estado.SetIterationTime(segundos);
        if (montaje.editor->Historial().CuentaHechos() != pasos + 1)
            estado.SkipWithError("the tidy made no step to undo");
    }
    estado.counters["floor_ms"] = segundosSuelo / double(estado.iterations()) * 1e3;
    estado.counters["ratio"] = segundosOrden / segundosSuelo;
    estado.counters["bound"] = 1.2;
}

BENCHMARK(OrdenaEscenas)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication aplicacion(argc, argv);
    Q_INIT_RESOURCE(screens);
    platform::Log::set_standard_error(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
