// Measures the player on the real main screen at 1280 x 720 with two 1920 x 1080
// backgrounds: (a) one cross-fade frame, the opacity step and the repaint of the window,
// (b) one frame of a dialogue of about 200, and of about 800, letters appearing letter by
// letter, one letter more and the repaint of the window, (c) one scene change whose next
// picture is cached, from following the exit to the repaint of the new scene, (d) one step
// back on a novel of 5,000 scenes like those of (c), from the press to the repaint of the scene
// read before, beside the step on into that scene, and the step back on a novel of 500 scenes
// and after 2,000 scenes read, and (e) the opening of the log of 10,000 scenes read, to its
// repaint. The floor is the repaint of one window-sized picture.
#include "player/novela.h"
#include "app/inicio.h"
#include "app/novelasvisuales.h"
#include "app/paneleslaterales.h"
#include "app/registro.h"
#include "bench/informe_contra_suelo.h"
#include "bench/novela_banco.h"
#include "document/estado.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/files/configuration.h"
#include "platform/files/directories.h"
#include "platform/screens/screen_loader.h"
#include "platform/screens/screen_service.h"
#include "quelt/archivos.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Nothing loading, and the scene shown has asked for its exits' pictures, which it does one a
// frame from the frame after it shows.
bool CargasQuietas()
{
    const Novela* novela = NovelasVisuales::_ ? NovelasVisuales::_->novela.data() : nullptr;
    return (!novela || !novela->Precargando()) && Quelt::Archivos::cargasSimultaneas == 0;
}

constexpr int ancho = 1280;
constexpr int alto = 720;
constexpr double cuadro = 1.0 / 60;

QImage Fondo(QRgb arriba, QRgb abajo)
{
    QImage imagen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter pintor(&imagen);
    QLinearGradient degradado(0, 0, 0, imagen.height());
    degradado.setColorAt(0, QColor::fromRgb(arriba));
    degradado.setColorAt(1, QColor::fromRgb(abajo));
    pintor.fillRect(imagen.rect(), degradado);
    return imagen;
}

// The main screen with the editor open and two scenes that lead to each other, each with
// a large background; the first is being played and both pictures are in the cache.
struct Lectura {
    Lectura()
    {
        platform::Engine::instance().reset();
        platform::Directories::set_data(carpeta.path());
        RegistraComponentes(registro);
        cargador = std::make_unique<platform::ScreenLoader>(registro, &configuracion);
        pantalla = std::move(cargador->load(QStringLiteral("main.ui"))).value();
        pantalla->resize(ancho, alto);
        platform::ScreenService::set_window(pantalla.get());
        pantalla->show();
        paso();
        NovelasVisuales& control = *NovelasVisuales::_;
        control.Partes().edicion.EditaNovela();
        control.Partes().paneles.CierraInformacion();
        control.Partes().paneles.CierraAyudaSalida();
        paso();
        EditorNovela& editor = *control.editor;
        primera = editor.CreaEscena();
        segunda = editor.CreaEscena();
        primera->Conecta(0, segunda);
        segunda->Conecta(0, primera);
        primera->PoneDialogo(QStringLiteral("The tide is coming in."));
        segunda->PoneDialogo(QStringLiteral("The lamp turns above us."));
        const QString a = carpeta.filePath(QStringLiteral("a.png")),
                      b = carpeta.filePath(QStringLiteral("b.png"));
        Fondo(0xff203060, 0xff8040a0).save(a);
        Fondo(0xff60a0e0, 0xff104060).save(b);
        primera->PoneImagen(a);
        segunda->PoneImagen(b);
        paso();
        editor.AccionaEscena(primera);
        control.Partes().lectura.ReproduceEscena();
        // Both pictures in: the first shown, the second preloaded; then one step round.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            espera([&] { return editor.EscenaActual() && CargasQuietas() && control.novela->Fundiendo(); });
            // The line shown whole first, so that the press goes on.
            control.novela->CompletaLinea();
            control.Partes().lectura.ContinuaEscena(0);
        }
        espera([&] { return CargasQuietas() && control.novela->Fundiendo(); });
    }
    ~Lectura()
    {
        pantalla.reset();
        platform::Engine::instance().reset();
        platform::Directories::set_data({});
    }

    static void paso() { platform::Engine::instance().step(cuadro); }
    template <typename F> static void espera(F condicion)
    {
        for (int vez = 0; vez < 2000 && !condicion(); ++vez) {
            paso();
            QThread::msleep(1);
        }
    }

    void Pinta() { pantalla->render(&lienzo); }

    QTemporaryDir carpeta;
    platform::Configuration configuracion = platform::Configuration::standard();
    platform::ComponentRegistry registro;
    std::unique_ptr<platform::ScreenLoader> cargador;
    std::unique_ptr<QWidget> pantalla;
    Escena* primera = nullptr;
    Escena* segunda = nullptr;
    QImage lienzo{ancho, alto, QImage::Format_ARGB32_Premultiplied};
};

// The floor: one window-sized picture painted over the whole window.
void RepintadoDeUnaImagen(benchmark::State& state)
{
    const QImage imagen = Fondo(0xff203060, 0xff8040a0).scaled(ancho, alto);
    QImage lienzo(ancho, alto, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter pintor(&lienzo);
        pintor.drawImage(0, 0, imagen);
        pintor.end();
        benchmark::DoNotOptimize(lienzo.constBits());
    }
}
BENCHMARK(RepintadoDeUnaImagen)->Name("floor/repaint_one_picture")->Unit(benchmark::kMillisecond);

void CuadroDeFundido(benchmark::State& state)
{
    Lectura lectura;
    Novela& novela = *NovelasVisuales::_->novela;
    for (auto _ : state) {
        // Half-way through the fade, every frame.
        novela.PoneFundido(0.5);
        lectura.paso();
        lectura.Pinta();
        benchmark::DoNotOptimize(lectura.lienzo.constBits());
    }
}
BENCHMARK(CuadroDeFundido)->Name("player/cross_fade_frame")->Unit(benchmark::kMillisecond);

void CuadroDeLetras(benchmark::State& state, qsizetype frases)
{
    Lectura lectura;
    NovelasVisuales& control = *NovelasVisuales::_;
    Novela& novela = *control.novela;
    // A letter a frame, over long lines, with no fade running.
    AjustesLectura ajustes = novela.Ajustes();
    ajustes.letrasPorSegundo = 60;
    novela.PoneAjustesLectura(ajustes);
    const QString largo =
        QStringLiteral("The tide is coming in over the sand, and the lamp turns above us. ").repeated(frases);
    for (Escena* escena : {lectura.primera, lectura.segunda})
        escena->PoneDialogo(largo);
    const auto empieza = [&] {
        novela.CompletaLinea();
        control.Partes().lectura.ContinuaEscena(0);
        lectura.espera(CargasQuietas);
        novela.PoneFundido(std::nullopt);
        lectura.paso();
    };
    empieza();
    for (auto _ : state) {
        lectura.paso();
        lectura.Pinta();
        benchmark::DoNotOptimize(lectura.lienzo.constBits());
        if (novela.Linea().EstadoLinea() != EscrituraLinea::Estado::apareciendo) {
            state.PauseTiming();
            empieza();
            state.ResumeTiming();
        }
    }
}
// Lines of about 200 and 800 letters: what a frame costs does not grow with the line.
BENCHMARK_CAPTURE(CuadroDeLetras, corta, 3)->Name("player/letter_frame")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CuadroDeLetras, larga, 12)
    ->Name("player/letter_frame_800_letters")
    ->Unit(benchmark::kMillisecond);

void CambioDeEscena(benchmark::State& state)
{
    Lectura lectura;
    NovelasVisuales& control = *NovelasVisuales::_;
    for (auto _ : state) {
        control.Partes().lectura.ContinuaEscena(0);
        if (!control.novela->Fundiendo())
            state.SkipWithError("the next picture was not in the cache");
        lectura.Pinta();
        benchmark::DoNotOptimize(lectura.lienzo.constBits());
        // The scene left is the next one again; its picture is fetched anew, unmeasured.
        state.PauseTiming();
        control.novela->PoneFundido(std::nullopt);
        lectura.espera(CargasQuietas);
        control.novela->CompletaLinea();
        state.ResumeTiming();
    }
}
BENCHMARK(CambioDeEscena)->Name("player/scene_change_cached")->Unit(benchmark::kMillisecond);

// A novel whose scenes are those of the scene-change row: a narration of one short line over a
// large background with one way on, here to the next scene and from the last to the first.
Quelt::Tabla NovelaLigera(qint32 escenas, const QStringList& imagenes)
{
    using Claves = Documento::TablaEscena;
    Quelt::Lista lista;
    lista.reserve(std::size_t(escenas));
    for (qint32 escena = 0; escena < escenas; ++escena) {
        Quelt::Lista siguientes{(escena + 1) % escenas};
        Quelt::Lista etiquetas{Quelt::Valor()};
        for (qint32 salida = 1; salida < Claves::salidas; ++salida) {
            siguientes.emplace_back(Claves::sinSiguiente);
            etiquetas.emplace_back();
        }
        Quelt::Tabla tabla;
        tabla.Pon(Claves::identidad, escena);
        tabla.Pon(Claves::posicion, Quelt::Lista{float(escena % 40) * 240.5f, float(escena / 40) * 180.25f});
        tabla.Pon(Claves::actividad, qint32(TipoActividad::narracion));
        tabla.Pon(Claves::titulo, QString());
        tabla.Pon(Claves::nombre, QString());
        tabla.Pon(Claves::dialogo, escena % 2 == 0 ? QStringLiteral("The tide is coming in.")
                                                   : QStringLiteral("The lamp turns above us."));
        tabla.Pon(Claves::aleatorizandoSeleccion, false);
        tabla.Pon(Claves::variablePregunta, Quelt::Valor());
        tabla.Pon(Claves::rutaImagen, imagenes[escena % imagenes.size()]);
        tabla.Pon(Claves::rutaSonido, Quelt::Valor());
        tabla.Pon(Claves::retrasoSonido, 0.f);
        tabla.Pon(Claves::ciclandoSonido, false);
        tabla.Pon(Claves::siguientes, std::move(siguientes));
        tabla.Pon(Claves::etiquetas, std::move(etiquetas));
        lista.emplace_back(std::move(tabla));
    }
    Quelt::Tabla novela;
    novela.Pon(Documento::TablaNovela::version, Documento::TablaNovela::versionNovela);
    novela.Pon(Documento::TablaNovela::publicada, false);
    novela.Pon(Documento::TablaNovela::escenas, std::move(lista));
    novela.Pon(Documento::TablaNovela::escenaInicio, 0);
    return novela;
}

// The scenes of a long novel: light as the scene-change row's, or each with a sound, five long
// labels and every kind of activity in turn, as a large novel has them.
enum class Escenas { ligeras, cargadas };

// A long novel read from the start screen, whose scenes share the two large backgrounds in
// turn, as a long novel shares its few: every scene a step ahead or behind has its picture in
// the cache. `leidas` scenes are read from the first, each line shown whole before the next.
struct LecturaLarga {
    LecturaLarga(Escenas forma, qint32 escenas, int leidas)
    {
        platform::Engine::instance().reset();
        platform::Directories::set_data(carpeta.path());
        RegistraComponentes(registro);
        cargador = std::make_unique<platform::ScreenLoader>(registro, &configuracion);
        pantalla = std::move(cargador->load(QStringLiteral("main.ui"))).value();
        pantalla->resize(ancho, alto);
        platform::ScreenService::set_window(pantalla.get());
        pantalla->show();
        Lectura::paso();
        NovelasVisuales& control = *NovelasVisuales::_;
        control.Partes().paneles.CierraInformacion();
        control.Partes().paneles.CierraAyudaSalida();
        const QString a = carpeta.filePath(QStringLiteral("a.png")),
                      b = carpeta.filePath(QStringLiteral("b.png"));
        Fondo(0xff203060, 0xff8040a0).save(a);
        Fondo(0xff60a0e0, 0xff104060).save(b);
        const Quelt::Tabla novela = forma == Escenas::ligeras ? NovelaLigera(escenas, {a, b})
                                                              : Banco::Novela(escenas, {a, b}, {QString()});
        control.editor->Modelo().PoneDatos(&novela, carpeta.filePath(QStringLiteral("larga.kolma")),
                                           Estado::reproduciendo);
        // The start screen goes as a novel read from it opens, and is not painted under the reading.
        control.inicio->widget().hide();
        control.Partes().lectura.ReproduceDesde(0);
        Lectura::espera([] { return CargasQuietas() && NovelasVisuales::_->novela->Fundiendo(); });
        for (int leida = 1; leida < leidas; ++leida)
            Sigue();
        Lectura::espera(CargasQuietas);
    }
    // On to the next scene, its line first shown whole as a reader's first press does.
    static void Sigue()
    {
        NovelasVisuales::_->novela->CompletaLinea();
        NovelasVisuales::_->Partes().lectura.ContinuaEscena(0);
    }
    // One scene on, with its fade ended and its loads and preloads done: the step between two
    // measured ones.
    static void SigueQuieta(Novela& novela)
    {
        novela.PoneFundido(std::nullopt);
        Sigue();
        Lectura::espera(CargasQuietas);
    }
    ~LecturaLarga()
    {
        pantalla.reset();
        platform::Engine::instance().reset();
        platform::Directories::set_data({});
    }

    void Pinta() { pantalla->render(&lienzo); }

    QTemporaryDir carpeta;
    platform::Configuration configuracion = platform::Configuration::standard();
    platform::ComponentRegistry registro;
    std::unique_ptr<platform::ScreenLoader> cargador;
    std::unique_ptr<QWidget> pantalla;
    QImage lienzo{ancho, alto, QImage::Format_ARGB32_Premultiplied};
};

void PasoAtras(benchmark::State& state, qint32 escenas, int leidas)
{
    LecturaLarga lectura(Escenas::ligeras, escenas, leidas);
    Novela& novela = *NovelasVisuales::_->novela;
    for (auto _ : state) {
        const std::optional<qint32> antes = novela.Actual();
        novela.Retrocede();
        const bool atras = novela.Actual() != antes && novela.Fundiendo();
        lectura.Pinta();
        benchmark::DoNotOptimize(lectura.lienzo.constBits());
        // Read on again to where the step began, unmeasured.
        state.PauseTiming();
        LecturaLarga::SigueQuieta(novela);
        state.ResumeTiming();
        if (!atras) {
            state.SkipWithError("the scene read before was not shown at once");
            break;
        }
    }
}
// The novel's size and the length of the reading leave the step back as it is.
BENCHMARK_CAPTURE(PasoAtras, 5000, 5000, 50)
    ->Name("player/back_step_5000_scenes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasoAtras, 500, 500, 50)
    ->Name("player/back_step_500_scenes")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PasoAtras, 5000_2000, 5000, 2000)
    ->Name("player/back_step_5000_scenes_2000_read")
    ->Unit(benchmark::kMillisecond);

// The reference for the step back: on the same novel, the step on into the same scene the step
// back comes to.
void PasoAdelanteLarga(benchmark::State& state)
{
    LecturaLarga lectura(Escenas::ligeras, 5000, 50);
    Novela& novela = *NovelasVisuales::_->novela;
    for (auto _ : state) {
        state.PauseTiming();
        novela.Retrocede();
        novela.Retrocede();
        novela.PoneFundido(std::nullopt);
        Lectura::espera(CargasQuietas);
        novela.CompletaLinea();
        state.ResumeTiming();
        NovelasVisuales::_->Partes().lectura.ContinuaEscena(0);
        const bool adelante = novela.Fundiendo();
        lectura.Pinta();
        benchmark::DoNotOptimize(lectura.lienzo.constBits());
        state.PauseTiming();
        LecturaLarga::SigueQuieta(novela);
        state.ResumeTiming();
        if (!adelante) {
            state.SkipWithError("the next picture was not in the cache");
            break;
        }
    }
}
BENCHMARK(PasoAdelanteLarga)->Name("player/scene_change_5000_scenes")->Unit(benchmark::kMillisecond);

void AperturaHistorial(benchmark::State& state)
{
    LecturaLarga lectura(Escenas::cargadas, 5000, 10000);
    Novela& novela = *NovelasVisuales::_->novela;
    for (auto _ : state) {
        novela.MuestraHistorial();
        if (!novela.PanelHistorial() || !novela.PanelHistorial()->isVisible())
            state.SkipWithError("the log did not open");
        lectura.Pinta();
        benchmark::DoNotOptimize(lectura.lienzo.constBits());
        state.PauseTiming();
        novela.CierraHistorial();
        state.ResumeTiming();
    }
}
BENCHMARK(AperturaHistorial)->Name("player/history_open_10000_read")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication aplicacion(argc, argv);
    Q_INIT_RESOURCE(screens);
    benchmark::Initialize(&argc, argv);
    Banco::InformeContraSuelo reporter("floor/repaint_one_picture", "ms", 3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
