// One frame of a scene dragged in the editor of a large novel, as the author sees it: the
// pointer's move handled by the canvas and the node, the moved scene's connectors placed, and
// the engine's frame that paints the canvas on the screen. Floor, in turns with it in the same
// run: the same canvas with the same node moved by the same offset straight on its item and
// the view painted at once, without the editor or the engine's frame; the work the graphics
// scene defers to its posted events (the moved item's dirty state, its index) is the floor's
// own, done before its time ends, not left for the next drag frame to pay. The novel is loaded from
// its file text, every scene with its picture and sound paths and every exit connected.
#include "bench/contador_pintados.h"
#include "bench/mide_contra_suelo.h"
#include "bench/montaje_editor.h"
#include "bench/texto_banco.h"
#include "editor/nodoescena.h"
#include "platform/engine/log.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

namespace {

// The editor, with what a drag needs to find a node and press on it.
struct Montaje : Banco::MontajeEditor {
    QWidget* Vista() const { return editor->Lienzo()->viewport(); }

    // Where a node's centre is shown, in the view's pixels.
    QPointF CentroEnVista(const NodoEscena& nodo) const
    {
        return editor->Lienzo()->mapFromScene(nodo.sceneBoundingRect().center());
    }

    // The scene whose node is shown nearest the middle of the view.
    Escena* EnMedio() const
    {
        const QPointF medio(Vista()->width() / 2.0, Vista()->height() / 2.0);
        Escena* mejor = nullptr;
        double distancia = std::numeric_limits<double>::max();
        for (int indice = 1; indice <= editor->CuentaEscenas(); ++indice) {
            Escena* escena = editor->EscenaEn(indice);
            if (!escena || !escena->Nodo())
                continue;
            const QPointF diferencia = CentroEnVista(*escena->Nodo()) - medio;
            const double aqui = std::hypot(diferencia.x(), diferencia.y());
            if (aqui < distancia) {
                distancia = aqui;
                mejor = escena;
            }
        }
        return mejor;
    }

    // A mouse event on the canvas's view, as the window system delivers it.
    void Envia(QEvent::Type tipo, QPointF punto, Qt::MouseButtons botones)
    {
        QMouseEvent evento(tipo, punto, Vista()->mapToGlobal(punto), Qt::LeftButton, botones, Qt::NoModifier);
        QApplication::sendEvent(Vista(), &evento);
    }
};

// The offset of the pointer from where it took the node, at a step of the drag: a slow loop
// that never comes back to the same place twice in a row.
QPointF Desplazamiento(int paso)
{
    return QPointF(40 + paso % 97, 30 + paso % 61);
}

void ArrastreDeEscena(benchmark::State& estado)
{
    const qint32 cuenta = qint32(estado.range(0));
    QTemporaryDir carpeta;
    Montaje montaje;
    if (!montaje.editor->CargaNovela(Banco::TextoNovela(cuenta),
                                     carpeta.filePath(QStringLiteral("tale.kolma")), Banco::Llave()) ||
        montaje.editor->CuentaEscenas() != cuenta)
        return estado.SkipWithError("the novel did not load");
    montaje.paso();
    montaje.paso();
    Escena* arrastrada = montaje.EnMedio();
    if (!arrastrada)
        return estado.SkipWithError("no node is shown");
    NodoEscena& nodo = *arrastrada->Nodo();
    const QPointF tomado = montaje.CentroEnVista(nodo);
    const QPointF inicioNodo = nodo.pos();
    // Screen pixels to the plane of the items, for the floor's move.
    const double escala = montaje.editor->Lienzo()->transform().m11();
    // The node is taken, and the drag has begun, before any frame is timed.
    montaje.Envia(QEvent::MouseButtonPress, tomado, Qt::LeftButton);
    montaje.Envia(QEvent::MouseMove, tomado + Desplazamiento(0), Qt::LeftButton);
    montaje.paso();
    if (montaje.CentroEnVista(nodo) == tomado)
        return estado.SkipWithError("the node did not follow the pointer");

    Banco::ContadorDePintados pintados;
    montaje.Vista()->installEventFilter(&pintados);
    int paso = 0;
    int pintadosEnPasos = 0;
    quint64 colocados = 0;
    const auto suelo = [&] {
        nodo.setPos(inicioNodo + Desplazamiento(paso) / escala);
        montaje.Vista()->repaint();
        QCoreApplication::sendPostedEvents();
    };
    const auto operacion = [&] {
        ++paso;
        const int antes = pintados.pintados;
        const quint64 colocadosAntes = montaje.editor->ConectoresColocados();
        montaje.Envia(QEvent::MouseMove, tomado + Desplazamiento(paso), Qt::LeftButton);
        montaje.paso();
        pintadosEnPasos += pintados.pintados - antes;
        colocados += montaje.editor->ConectoresColocados() - colocadosAntes;
    };
    const Banco::Tiempos tiempos = Banco::Alterna(estado, suelo, operacion);
    montaje.Vista()->removeEventFilter(&pintados);
    montaje.Envia(QEvent::MouseButtonRelease, tomado + Desplazamiento(paso), Qt::NoButton);
    const double iteraciones = double(estado.iterations());
    estado.counters["floor_ms"] = tiempos.suelo / iteraciones * 1e3;
    estado.counters["ratio"] = tiempos.operacion / tiempos.suelo;
    estado.counters["bound"] = 1.1;
    // The frame must paint the canvas each time for the figure to mean anything, and only the
    // moved scene's connectors, out and in, are placed again.
    estado.counters["paints_per_frame"] = pintadosEnPasos / iteraciones;
    estado.counters["connectors_per_frame"] = double(colocados) / iteraciones;
}

BENCHMARK(ArrastreDeEscena)
    ->Arg(1000)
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
