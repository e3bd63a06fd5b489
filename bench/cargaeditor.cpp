// Loading a novel file into the editor and saving it back, at 100, 1,000 and 5,000 scenes (each
// with a picture path, a sound path, five labels and every exit connected).
//
// Loading: from the novel text to the first painted frame of the editor. Floor: creating as
// many scenes by hand and painting the same frame, which is the cost of the nodes themselves;
// what loading adds must not grow faster than the scene count, so the time per scene is printed.
// Saving: the editor's novel file written over a backup, from taking the table of its scenes
// on. Floor: Serializa and EncryptData of the same table and the one writer's write of the bytes
// over a backup, with its syncs.
#include "bench/montaje_editor.h"
#include "bench/texto_banco.h"
#include "document/rijndael.h"
#include "document/serializacion.h"
#include "document/textonovela.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/files/file_writer.h"
#include "quelt/aplicacion.h"
#include "tests/editor/editor_panel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Reloj = std::chrono::steady_clock;

constexpr int ancho = Banco::MontajeEditor::ancho;
constexpr int alto = Banco::MontajeEditor::alto;

const QString& llave = Banco::Llave();

// The editor, painting the frame a person first sees.
struct Montaje : Banco::MontajeEditor {
    // The frame a person first sees.
    void Pinta()
    {
        paso();
        QPainter pintor(&imagen);
        editor->Lienzo()->paint_into(pintor);
    }

    QImage imagen{ancho, alto, QImage::Format_ARGB32_Premultiplied};
};

using Banco::TextoNovela;

double Segundos(Reloj::time_point desde)
{
    return std::chrono::duration<double>(Reloj::now() - desde).count();
}

void PorEscena(benchmark::State& estado, double segundosSuelo)
{
    const double cuenta = double(estado.range(0));
    const double iteraciones = double(estado.iterations());
    estado.counters["floor_ms"] = segundosSuelo / iteraciones * 1e3;
    estado.counters["por_escena"] = benchmark::Counter(cuenta, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}

void CargaNovela(benchmark::State& estado)
{
    const qint32 cuenta = qint32(estado.range(0));
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("tale.kolma"));
    const QString texto = TextoNovela(cuenta);
    double segundosCarga = 0;
    double segundosSuelo = 0;
    for (auto _ : estado) {
        {
            Montaje suelo;
            const auto inicio = Reloj::now();
            for (qint32 escena = 0; escena < cuenta; ++escena) {
                platform::Input::instance().set_pointer(QPointF(escena % 40 * 180.5, escena / 40 * 120.25));
                suelo.editor->CreaEscena();
            }
            suelo.Pinta();
            segundosSuelo += Segundos(inicio);
        }
        Montaje montaje;
        const auto inicio = Reloj::now();
        const bool cargada = montaje.editor->CargaNovela(texto, ruta, llave);
        montaje.Pinta();
        const double segundos = Segundos(inicio);
        segundosCarga += segundos;
        estado.SetIterationTime(segundos);
        if (!cargada || montaje.editor->CuentaEscenas() != cuenta)
            estado.SkipWithError("the novel did not load");
    }
    PorEscena(estado, segundosSuelo);
    estado.counters["ratio"] = segundosCarga / segundosSuelo;
}

void GuardaNovela(benchmark::State& estado)
{
    const qint32 cuenta = qint32(estado.range(0));
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("tale.kolma"));
    const QString respaldo = carpeta.filePath(QStringLiteral("tale.old.kolma"));
    const QString rutaSuelo = carpeta.filePath(QStringLiteral("floor.kolma"));
    const QString respaldoSuelo = carpeta.filePath(QStringLiteral("floor.old.kolma"));
    Montaje montaje;
    if (!montaje.editor->CargaNovela(TextoNovela(cuenta), ruta, llave))
        return estado.SkipWithError("the novel did not load");
    montaje.Pinta();
    const Quelt::Valor tabla(*montaje.editor->TomaDatos(ruta, false, nullptr));
    double segundosGuardado = 0;
    double segundosSuelo = 0;
    bool sueloPrimero = true;
    const auto suelo = [&] {
        const auto inicio = Reloj::now();
        const QString cifrado =
            Quelt::Rijndael::EncryptData(Quelt::Serializacion::Serializa(tabla).value(), llave).value();
        if (!platform::FileWriter::write(rutaSuelo, cifrado.toUtf8(), respaldoSuelo))
            estado.SkipWithError("the floor's file cannot be written");
        segundosSuelo += Segundos(inicio);
    };
    for (auto _ : estado) {
        if (sueloPrimero)
            suelo();
        const auto inicio = Reloj::now();
        if (!montaje.editor->GuardaNovela(ruta, respaldo, llave, false))
            estado.SkipWithError("the novel was not saved");
        const double segundos = Segundos(inicio);
        segundosGuardado += segundos;
        estado.SetIterationTime(segundos);
        if (!sueloPrimero)
            suelo();
        sueloPrimero = !sueloPrimero;
    }
    PorEscena(estado, segundosSuelo);
    estado.counters["ratio"] = segundosGuardado / segundosSuelo;
    estado.counters["bound"] = 3;
}

// Loading a novel while another of as many scenes is open in the same editor, to the first
// painted frame: the old nodes and connectors go as the new ones come. Floor, in turns with it:
// the same load into a fresh editor. Making the editors, loading the first novel and tearing the
// editors down are not timed.
void CargaSobreAbierta(benchmark::State& estado)
{
    const qint32 cuenta = qint32(estado.range(0));
    QTemporaryDir carpeta;
    const QString abierta = carpeta.filePath(QStringLiteral("open.kolma"));
    const QString ruta = carpeta.filePath(QStringLiteral("tale.kolma"));
    const QString texto = TextoNovela(cuenta);
    double segundosCarga = 0;
    double segundosSuelo = 0;
    bool sueloPrimero = true;
    const auto carga = [&](Montaje& montaje) {
        const auto inicio = Reloj::now();
        const bool cargada = montaje.editor->CargaNovela(texto, ruta, llave);
        montaje.Pinta();
        if (!cargada || montaje.editor->CuentaEscenas() != cuenta)
            estado.SkipWithError("the novel did not load");
        return Segundos(inicio);
    };
    const auto suelo = [&] {
        Montaje fresco;
        segundosSuelo += carga(fresco);
    };
    for (auto _ : estado) {
        if (sueloPrimero)
            suelo();
        {
            Montaje montaje;
            if (!montaje.editor->CargaNovela(texto, abierta, llave))
                estado.SkipWithError("the first novel did not load");
            montaje.Pinta();
            const double segundos = carga(montaje);
            segundosCarga += segundos;
            estado.SetIterationTime(segundos);
        }
        if (!sueloPrimero)
            suelo();
        sueloPrimero = !sueloPrimero;
    }
    PorEscena(estado, segundosSuelo);
    estado.counters["ratio"] = segundosCarga / segundosSuelo;
    estado.counters["bound"] = 1.1;
}

BENCHMARK(CargaNovela)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CargaSobreAbierta)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GuardaNovela)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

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
