// One frame of the editor's canvas at the far zoom with a whole large novel in view, as the
// author sees it after fitting every scene in the window: the connectors' layer, the cards
// of every node and the heads, painted by the canvas. Floor, in turns with it in the same run:
// the same number of cards, in the same fills and outlines, and the same lines, in the same
// colours and widths, painted straight with a painter into a picture of the view's size.
#include "bench/mide_contra_suelo.h"
#include "bench/montaje_editor.h"
#include "bench/texto_banco.h"
#include "editor/tarjetasescenas.h"
#include "platform/engine/log.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

namespace {

// What the floor paints: every card and every link, where the canvas shows them.
struct Dibujo {
    std::array<QList<QRectF>, 4> tarjetas;
    std::array<QList<QLineF>, Escena::salidas_por_escena> lineas;
};

Dibujo LoQueMuestra(EditorNovela& editor)
{
    Dibujo dibujo;
    const platform::Canvas& lienzo = *editor.Lienzo();
    for (int indice = 1; indice <= editor.CuentaEscenas(); ++indice) {
        const Escena& escena = *editor.EscenaEn(indice);
        dibujo.tarjetas[size_t(escena.Valores().actividad)].append(
            lienzo.mapFromScene(escena.Nodo()->sceneBoundingRect()).boundingRect());
        const RegistroEscenas::Anclas& anclas = editor.Registro().AnclasDe(escena.Lugar());
        for (size_t k = 0; k < size_t(Escena::salidas_por_escena); ++k)
            if (const std::optional<qint32> destino = escena.Valores().siguientes[k])
                if (const Escena* siguiente = editor.EscenaDeIdentidad(*destino))
                    dibujo.lineas[k].append(QLineF(
                        anclas.salidas[k], editor.Registro().AnclasDe(siguiente->Lugar()).entradas[k]));
    }
    return dibujo;
}

void PintaSuelo(QImage& imagen, const Dibujo& dibujo, EditorNovela& editor)
{
    QPainter pintor(&imagen);
    pintor.fillRect(imagen.rect(), editor.Lienzo()->backgroundBrush());
    pintor.setRenderHint(QPainter::Antialiasing);
    for (size_t k = 0; k < dibujo.lineas.size(); ++k) {
        pintor.setPen(QPen(editor.MaterialSalida(k)->color, 1, Qt::SolidLine, Qt::FlatCap));
        pintor.drawLines(dibujo.lineas[k]);
    }
    pintor.setRenderHint(QPainter::Antialiasing, false);
    pintor.setBrush(editor.ColorEscenaNormal());
    for (size_t actividad = 0; actividad < dibujo.tarjetas.size(); ++actividad) {
        pintor.setPen(QPen(TarjetasEscenas::ColorActividad(TipoActividad(actividad)), 1));
        pintor.drawRects(dibujo.tarjetas[actividad]);
    }
}

void VistaGeneral(benchmark::State& estado)
{
    const qint32 cuenta = qint32(estado.range(0));
    QTemporaryDir carpeta;
    Banco::MontajeEditor montaje;
    EditorNovela& editor = *montaje.editor;
    if (!editor.CargaNovela(Banco::TextoNovela(cuenta), carpeta.filePath(QStringLiteral("tale.kolma")),
                            Banco::Llave()) ||
        editor.CuentaEscenas() != cuenta)
        return estado.SkipWithError("the novel did not load");
    montaje.paso();
    editor.AjustaVista();
    montaje.paso();
    montaje.paso();
    if (editor.DibujoNodos() != EditorNovela::Dibujo::tarjetas)
        return estado.SkipWithError("the fitted view does not show cards");
    const Dibujo dibujo = LoQueMuestra(editor);
    QWidget* vista = editor.Lienzo()->viewport();
    QImage imagen(vista->size(), QImage::Format_ARGB32_Premultiplied);
    const auto suelo = [&] { PintaSuelo(imagen, dibujo, editor); };
    const auto operacion = [&] { vista->repaint(); };
    const Banco::Tiempos tiempos = Banco::Alterna(estado, suelo, operacion);
    const double iteraciones = double(estado.iterations());
    estado.counters["floor_ms"] = tiempos.suelo / iteraciones * 1e3;
    estado.counters["ratio"] = tiempos.operacion / tiempos.suelo;
    estado.counters["bound"] = 1.5;
    estado.counters["scale"] = editor.Lienzo()->scale_factor();
}

BENCHMARK(VistaGeneral)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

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
