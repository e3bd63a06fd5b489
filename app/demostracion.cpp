/*
 * Paints four landscape pictures, saves them as PNG files and builds a five-scene novel over them
 * through the editor's own calls. Construye writes the pictures first, so a folder that cannot be
 * written stops it before the editor is opened; then it makes the scenes, links them and, if
 * asked, plays one. The scenes are linked by their position in the table, so its order is part of
 * the graph.
 */
#include "app/demostracion.h"

#include "app/novelasvisuales.h"
#include "app/paneleslaterales.h"
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <vector>

namespace {

constexpr int anchoFondo = 1280;
constexpr int altoFondo = 720;

struct Paisaje {
    QColor cielo;
    QColor horizonte;
    QColor mar;
    QColor sol;
    QPointF lugarSol;
};

// Sky, sun, sea and two lines of hills: enough to tell one place from another.
QImage Pinta(const Paisaje& paisaje)
{
    QImage imagen(anchoFondo, altoFondo, QImage::Format_ARGB32_Premultiplied);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    // The sky gradient ends at 62% of the height, 446.4 of 720 pixels, just where the sea is
    // painted from below.
    QLinearGradient cielo(0, 0, 0, altoFondo * 0.62);
    cielo.setColorAt(0, paisaje.cielo);
    cielo.setColorAt(1, paisaje.horizonte);
    pintor.fillRect(imagen.rect(), cielo);
    QRadialGradient brillo(paisaje.lugarSol, 160);
    brillo.setColorAt(0, paisaje.sol);
    // The same colour at 0 and 0.35 gives a solid disc of 56 pixels in radius (0.35 of 160); from
    // there the glow fades out to the edge.
    brillo.setColorAt(0.35, paisaje.sol);
    brillo.setColorAt(1, Qt::transparent);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(brillo);
    pintor.drawEllipse(paisaje.lugarSol, 160, 160);
    for (int colina = 0; colina < 2; ++colina) {
        QPainterPath perfil;
        // The two lines of hills stand at 396 and 424.8 pixels, both above the sea's edge at
        // 446.4, so the second lies lower and overlaps the first.
        const double base = altoFondo * (0.55 + 0.04 * colina);
        perfil.moveTo(0, altoFondo);
        perfil.lineTo(0, base);
        // Each step adds one arch 160 pixels wide. The control point lies 60, 35 or 10 pixels
        // above the base in turn, and the curve rises half as far; adding colina shifts the
        // pattern so the two lines do not match. The last arch, from x = 1280, runs past the right
        // edge.
        for (int x = 0; x <= anchoFondo; x += 160)
            perfil.quadTo(x + 80, base - 60 + 25 * ((x / 160 + colina) % 3), x + 160, base);
        perfil.lineTo(anchoFondo, altoFondo);
        // A factor of 170 for the far line and 140 for the near one: the nearer hills come out
        // lighter.
        pintor.setBrush(paisaje.mar.darker(170 - 30 * colina));
        pintor.drawPath(perfil);
    }
    // Painted after the hills, since their outlines run down to the bottom of the picture and the
    // sea has to cover that part.
    QLinearGradient mar(0, altoFondo * 0.62, 0, altoFondo);
    mar.setColorAt(0, paisaje.mar);
    mar.setColorAt(1, paisaje.mar.darker(220));
    pintor.fillRect(QRectF(0, altoFondo * 0.62, anchoFondo, altoFondo * 0.38), mar);
    pintor.setPen(QPen(QColor(255, 255, 255, 60), 3));
    for (int ola = 0; ola < 14; ++ola) {
        // Fourteen strokes from y = 475.2 down to 696.2, growing from 90 to 168 pixels in length
        // towards the viewer.
        const double y = altoFondo * 0.66 + ola * 17;
        // The remainder scatters the strokes across the width: stroke 4 starts at 1132, and stroke
        // 5, at 1415, wraps round to 135.
        const double x = (ola * 283) % anchoFondo;
        pintor.drawLine(QPointF(x, y), QPointF(x + 90 + ola * 6, y));
    }
    return imagen;
}

struct Datos {
    TipoActividad actividad;
    const char* titulo;
    const char* nombre;
    const char* dialogo;
    // One label for each output of a scene; an empty one is set too, for outputs the scene does
    // not use.
    std::array<const char*, Escena::salidas_por_escena> etiquetas;
    // Index into the pictures painted by Construye, from 0 to 3; two scenes may share one.
    int fondo;
    // Where the node is made, in window pixels, left of the information panel.
    QPointF lugar;
};

} // namespace

bool Demostracion::Construye(NovelasVisuales& control, const QString& carpeta, int escenaReproducida)
{
    EditorNovela* editor = control.editor;
    if (!editor || !QDir().mkpath(carpeta))
        return false;
    const Paisaje paisajes[] = {
        {QColor(255, 170, 120),
         QColor(255, 214, 165),
         QColor(40, 92, 140),
         QColor(255, 244, 200),
         {930, 330}},
        {QColor(24, 30, 74), QColor(120, 78, 140), QColor(28, 44, 90), QColor(255, 220, 140), {300, 360}},
        {QColor(80, 160, 230),
         QColor(190, 228, 250),
         QColor(20, 120, 150),
         QColor(255, 255, 230),
         {1050, 150}},
        {QColor(60, 64, 92), QColor(160, 150, 170), QColor(50, 70, 90), QColor(230, 230, 240), {640, 280}},
    };
    std::vector<QString> rutas;
    for (size_t indice = 0; indice < std::size(paisajes); ++indice) {
        const QString ruta = carpeta + QStringLiteral("/fondo%1.png").arg(indice);
        if (!Pinta(paisajes[indice]).save(ruta, "PNG")) {
            platform::Log::error(QStringLiteral("Cannot write the demonstration picture ") + ruta);
            return false;
        }
        rutas.push_back(ruta);
    }
    // The order matters: 0 is the question, 1 the choice, and 2 to 4 the places in the order of
    // the choice's labels. The %nombre% in the dialogues matches the variable that the question is
    // given below.
    const Datos datos[] = {
        {TipoActividad::pregunta,
         "Arrival",
         "Ana",
         "Welcome to the island, traveller. What is your name?",
         {"", "", "", "", ""},
         0,
         {130, 320}},
        {TipoActividad::eleccion,
         "Crossroads",
         "Ana",
         "The evening is still young. Where shall we go?",
         {"The lighthouse", "The harbour", "The cliffs", "", ""},
         1,
         {370, 320}},
        {TipoActividad::narracion,
         "Lighthouse",
         "Ana",
         "The lamp turns above us, %nombre%. Ships find home by it.",
         {"", "", "", "", ""},
         2,
         {610, 130}},
        {TipoActividad::narracion,
         "Harbour",
         "Old sailor",
         "Boats sleep here, %nombre%. Come back at dawn.",
         {"", "", "", "", ""},
         3,
         {610, 320}},
        {TipoActividad::narracion,
         "Cliffs",
         "Ana",
         "The wind is strong up here. Hold on, %nombre%!",
         {"", "", "", "", ""},
         0,
         {610, 510}},
    };
    control.Partes().edicion.EditaNovela();
    std::vector<Escena*> escenas;
    for (const Datos& dato : datos) {
        // The pointer is moved before each CreaEscena because the new node is made where the
        // pointer stands.
        platform::Input::instance().set_pointer(dato.lugar);
        Escena* escena = editor->CreaEscena();
        if (!escena)
            return false;
        escena->PoneActividad(dato.actividad);
        escena->PoneTitulo(QString::fromUtf8(dato.titulo));
        escena->PoneNombre(QString::fromUtf8(dato.nombre));
        escena->PoneDialogo(QString::fromUtf8(dato.dialogo));
        for (size_t salida = 0; salida < dato.etiquetas.size(); ++salida)
            escena->PoneEtiqueta(salida, QString::fromUtf8(dato.etiquetas[salida]));
        // The node asks for its thumbnail as its picture is set.
        escena->PoneImagen(rutas[size_t(dato.fondo)]);
        escenas.push_back(escena);
    }
    // Valores is changed in a local variable and handed back whole, so the title, dialogue and
    // picture set above are kept.
    Documento::DatosEscena pregunta = escenas[0]->Valores();
    pregunta.variablePregunta = QStringLiteral("nombre");
    escenas[0]->CambiaValores(pregunta);
    escenas[0]->Conecta(0, escenas[1]);
    // Outputs 0, 1 and 2 go to scenes 2, 3 and 4, so "The lighthouse" leads to "Lighthouse", and
    // likewise for the other two.
    for (size_t salida = 0; salida < 3; ++salida)
        escenas[1]->Conecta(salida, escenas[2 + salida]);
    editor->PoneEscenaInicio(escenas[0]);
    editor->RefrescaConectores();
    // A number outside 1 to 5, such as 0, asks for no playing: the graph is built, the editor
    // stays open and the result is still true.
    if (escenaReproducida < 1 || size_t(escenaReproducida) > escenas.size())
        return true;
    // A picture of a scene being played shows the scene, not the help over it.
    control.Partes().paneles.CierraAyudaSalida();
    control.Partes().paneles.CierraInformacion();
    // ReproduceEscena is given no scene, so the one to play is handed to the editor first; number
    // 1 is escenas[0].
    editor->AccionaEscena(escenas[size_t(escenaReproducida - 1)]);
    control.Partes().lectura.ReproduceEscena();
    return true;
}
