// Pasting 1,000 scenes (each with a picture path, a sound path, five labels and every exit
// connected among them) into the running editor, from the clipboard to the first painted frame.
// Floor, in turns with it: loading the same scenes from their novel file into the same kind of
// editor, to the same frame. Making the editors and putting the scenes on the clipboard are not
// timed.
#include "bench/montaje_editor.h"
#include "bench/texto_banco.h"
#include "document/copiaescenas.h"
#include "editor/portapapelesescenas.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"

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

// The measurements' novel of `cuenta` scenes, every one of them copied.
bool CopiaNovela(qint32 cuenta)
{
    const Quelt::Tabla tabla = Banco::Novela(cuenta);
    Documento::ModeloNovela modelo;
    if (!modelo.LeeDatos(&tabla, QString(), Estado::editando, Documento::ModeloNovela::FormaRutas::guardadas))
        return false;
    QSet<qint32> todas;
    for (const Documento::DatosEscena& escena : modelo.Escenas())
        todas.insert(escena.identidad);
    const std::optional<QString> copia = Documento::CopiaEscenas::Copia(modelo, todas);
    if (!copia)
        return false;
    PortapapelesEscenas::Pone(*copia, Documento::CopiaEscenas::TextoPlano(modelo, todas));
    return true;
}

void PegaEscenas(benchmark::State& estado)
{
    const qint32 cuenta = qint32(estado.range(0));
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("tale.kolma"));
    const QString texto = Banco::TextoNovela(cuenta);
    if (!CopiaNovela(cuenta))
        return estado.SkipWithError("the scenes were not copied");
    double segundosPegado = 0;
    double segundosSuelo = 0;
    bool sueloPrimero = true;
    const auto suelo = [&] {
        Montaje montaje;
        const auto inicio = Reloj::now();
        const bool cargada = montaje.editor->CargaNovela(texto, ruta, Banco::Llave());
        montaje.Pinta();
        segundosSuelo += Segundos(inicio);
        if (!cargada || montaje.editor->CuentaEscenas() != cuenta)
            estado.SkipWithError("the novel did not load");
    };
    for (auto _ : estado) {
        if (sueloPrimero)
            suelo();
        {
            Montaje montaje;
            platform::Input::instance().set_pointer(QPointF(40, 40));
            const auto inicio = Reloj::now();
            const bool pegadas = montaje.editor->Pega();
            montaje.Pinta();
            const double segundos = Segundos(inicio);
            segundosPegado += segundos;
            estado.SetIterationTime(segundos);
            if (!pegadas || montaje.editor->CuentaEscenas() != cuenta)
                estado.SkipWithError("the scenes were not pasted");
        }
        if (!sueloPrimero)
            suelo();
        sueloPrimero = !sueloPrimero;
    }
    estado.counters["floor_ms"] = segundosSuelo / double(estado.iterations()) * 1e3;
    estado.counters["ratio"] = segundosPegado / segundosSuelo;
    estado.counters["bound"] = 1.2;
}

BENCHMARK(PegaEscenas)->Arg(1000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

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
