// Loading a novel file into the editor and saving it back, at 100, 1,000 and 5,000 scenes (each
// with a picture path, a sound path, five labels and every exit connected).
//
// Loading: from the novel text to the first painted frame of the editor. Floor: creating as
// many scenes by hand and painting the same frame, which is the cost of the nodes themselves;
// what loading adds must not grow faster than the scene count, so the time per scene is printed.
// Saving: the editor's novel file written over a backup, from taking the table of its scenes
// on. Floor: Serializa and EncryptData of the same table and the one writer's write of the bytes
// over a backup, with its syncs.
#include "bench/novela_banco.h"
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

constexpr int ancho = 1280;
constexpr int alto = 720;

const QString llave = Quelt::TextoNovela::Llave(QStringLiteral("Tq7\u00b7#LupRk;.mwd?"), QString(),
                                                QStringLiteral("\u00b7hiyGrtN=+[)kb.>"));

// The editor of the real screen on a shown panel, with the identity object that its picture
// fetches run on.
struct Montaje : EditorPanel {
    Montaje() : EditorPanel(ancho, alto)
    {
        if (!errores.isEmpty())
            qFatal("%s", qPrintable(errores.join(QLatin1Char('\n'))));
        aplicacion = new Quelt::Aplicacion(anfitrion);
        aplicacion->wake();
    }

    // The frame a person first sees.
    void Pinta()
    {
        paso();
        QPainter pintor(&imagen);
        editor->lienzo->paint_into(pintor);
    }

    QWidget anfitrion;
    Quelt::Aplicacion* aplicacion = nullptr;
    QImage imagen{ancho, alto, QImage::Format_ARGB32_Premultiplied};
};

QString TextoNovela(qint32 escenas)
{
    const Quelt::CabeceraNovela cabecera{QString(64, u'a'), QStringLiteral("Sea"), QStringLiteral("Ana"),
                                         QStringLiteral("1"), QStringLiteral("2024-03-07")};
    const Quelt::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate::currentDate()};
    return Quelt::TextoNovela::Escribe(Quelt::Valor(Banco::Novela(escenas)), cabecera, firma,
                                       Quelt::UsoNovela::archivo, Quelt::Proteccion::libre, llave)
        .value();
}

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

BENCHMARK(CargaNovela)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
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
