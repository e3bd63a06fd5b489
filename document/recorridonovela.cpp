/*
 * Follows a novel's scene graph in two ways: Lee replays one route from given choices and answers,
 * and Explora searches breadth first for the endings. Both start at the graph's start scene,
 * address scenes by their position and ask ReglasEscena which exits count, so they agree on what a
 * reader could press. Lee carries a store of variables from question to question and hands it to
 * Paso for the texts. Explora keeps no variables, since no exit depends on them.
 */
#include "document/recorridonovela.h"

#include <QSet>

#include <algorithm>
#include <deque>

namespace Quelt {

namespace {

// The texts use the variables as they stand on entry, so a question that mentions its own variable
// shows the earlier answer, not the one about to be given.
PasoLectura Paso(const GrafoNovela& grafo, qint32 posicion, const DiccionarioOrdenado<QString>& variables)
{
    const EscenaGrafo& escena = grafo.escenas[size_t(posicion)];
    PasoLectura paso;
    paso.escena = posicion;
    paso.nombre = ReglasEscena::ReemplazaVariables(escena.nombre, variables);
    paso.dialogo = ReglasEscena::DialogoMostrado(escena.dialogo, variables);
    for (const qint32 salida : ReglasEscena::SalidasOfrecidas(escena.actividad, escena.etiquetas)) {
        const QString& etiqueta = escena.etiquetas[size_t(salida)];
        paso.opciones.push_back(
            {salida, etiqueta.isEmpty()
                         ? std::nullopt
                         : std::optional<QString>(ReglasEscena::ReemplazaVariables(etiqueta, variables))});
    }
    return paso;
}

// Lee calls this before it uses a choice as an index: a number such as -1 or 99 matches no option
// and never reaches the array of exits.
bool Ofrece(const PasoLectura& paso, qint32 salida)
{
    return std::any_of(paso.opciones.begin(), paso.opciones.end(),
                       [salida](const OpcionLeida& opcion) { return opcion.salida == salida; });
}

} // namespace

Lectura RecorridoNovela::Lee(const GrafoNovela& grafo, const std::vector<qint32>& elecciones,
                             const QStringList& respuestas)
{
    Lectura lectura;
    if (!grafo.inicio)
        return lectura;
    DiccionarioOrdenado<QString> variables;
    // The scenes read since the reader was last asked: meeting one again means the route
    // will go round them for ever.
    QSet<qint32> sinPreguntar;
    qint32 posicion = *grafo.inicio;
    while (true) {
        // Two narrations 0 and 1 that lead to each other give the steps 0 and 1, then stop here
        // before 0 is added again. Each clearing of the set uses up one choice or answer, and
        // those are finite, so the loop ends.
        if (sinPreguntar.contains(posicion)) {
            lectura.fin = FinLectura::circulo;
            return lectura;
        }
        sinPreguntar.insert(posicion);
        const EscenaGrafo& escena = grafo.escenas[size_t(posicion)];
        lectura.pasos.push_back(Paso(grafo, posicion, variables));
        // The reference holds only until the next push_back, so each turn of the loop takes a
        // fresh one.
        PasoLectura& paso = lectura.pasos.back();
        qint32 salida = 0;
        switch (escena.actividad) {
        case TipoActividad::rompecabezas:
            lectura.fin = FinLectura::rompecabezas;
            return lectura;
        case TipoActividad::eleccion:
            if (lectura.eleccionesUsadas >= qsizetype(elecciones.size())) {
                lectura.fin = FinLectura::sinEleccion;
                return lectura;
            }
            // The counter moves before the choice is checked, so a refused choice still counts as
            // used.
            salida = elecciones[size_t(lectura.eleccionesUsadas++)];
            // The current scene is forgotten too, so a choice may lead back to itself: with
            // choices 0 and 0 such a scene is read three times and then stops for want of a third.
            sinPreguntar.clear();
            if (!Ofrece(paso, salida)) {
                lectura.fin = FinLectura::eleccionAjena;
                return lectura;
            }
            break;
        case TipoActividad::pregunta:
            if (lectura.respuestasUsadas >= respuestas.size()) {
                lectura.fin = FinLectura::sinRespuesta;
                return lectura;
            }
            paso.respuesta = respuestas[lectura.respuestasUsadas++].trimmed();
            sinPreguntar.clear();
            // Kept before the exit is followed, also where it leads nowhere.
            if (!escena.variablePregunta.isEmpty())
                variables.insert(escena.variablePregunta, *paso.respuesta);
            break;
        case TipoActividad::narracion:
            break;
        }
        // Set only once the scene lets the reader leave, so the stops above keep it empty while an
        // ending records its last exit.
        paso.salidaTomada = salida;
        const std::optional<qint32> siguiente = escena.siguientes[size_t(salida)];
        if (!siguiente) {
            lectura.fin = FinLectura::fin;
            return lectura;
        }
        posicion = *siguiente;
    }
}

Exploracion RecorridoNovela::Explora(const GrafoNovela& grafo, qint32 profundidad)
{
    Exploracion exploracion;
    // A shortest route to each scene: its length, and the scene and exit it came by.
    struct Llegada {
        qint32 profundidad = 0;
        qint32 desde = -1;
        qint32 salida = 0;
    };
    // An empty entry means not reached yet, so this table serves as the visited mark as well as
    // the way back.
    std::vector<std::optional<Llegada>> llegadas(grafo.escenas.size());
    std::deque<qint32> pendientes;
    // Depth counts scenes, not steps: the start is at 1, and a limit of 0 or less reaches nothing.
    if (grafo.inicio && profundidad > 0) {
        llegadas[size_t(*grafo.inicio)] = Llegada{1};
        pendientes.push_back(*grafo.inicio);
    }
    // Walks back to the start, whose desde is -1. An entry's exit belongs to the scene before it,
    // so that scene's activity decides whether it was a choice. For choice 0, exit 2, to narration
    // 3, to puzzle 5, the walk skips the narration's exit and yields {2}.
    const auto elecciones = [&](qint32 posicion) {
        std::vector<qint32> camino;
        for (qint32 escena = posicion; llegadas[size_t(escena)]->desde >= 0;
             escena = llegadas[size_t(escena)]->desde) {
            const qint32 desde = llegadas[size_t(escena)]->desde;
            if (grafo.escenas[size_t(desde)].actividad == TipoActividad::eleccion)
                camino.push_back(llegadas[size_t(escena)]->salida);
        }
        std::reverse(camino.begin(), camino.end());
        return camino;
    };
    while (!pendientes.empty()) {
        const qint32 posicion = pendientes.front();
        pendientes.pop_front();
        const EscenaGrafo& escena = grafo.escenas[size_t(posicion)];
        const Llegada llegada = *llegadas[size_t(posicion)];
        if (escena.actividad == TipoActividad::rompecabezas)
            exploracion.desenlaces.push_back(
                {posicion, std::nullopt, llegada.profundidad, elecciones(posicion)});
        for (const qint32 salida : ReglasEscena::SalidasOfrecidas(escena.actividad, escena.etiquetas)) {
            const std::optional<qint32> destino = escena.siguientes[size_t(salida)];
            // An exit to nowhere reads no further scene, so it counts even at the depth limit. Two
            // such exits in one scene give two endings.
            if (!destino) {
                std::vector<qint32> camino = elecciones(posicion);
                if (escena.actividad == TipoActividad::eleccion)
                    camino.push_back(salida);
                exploracion.desenlaces.push_back({posicion, salida, llegada.profundidad, std::move(camino)});
                continue;
            }
            // The queue runs in order of depth, so a scene already entered has a route at least as
            // short, and the first one stays.
            if (llegadas[size_t(*destino)] || llegada.profundidad >= profundidad)
                continue;
            llegadas[size_t(*destino)] = Llegada{llegada.profundidad + 1, posicion, salida};
            pendientes.push_back(*destino);
        }
    }
    // Scenes that lie only beyond the depth limit are listed here too, not just those without a
    // route.
    for (qint32 posicion = 0; posicion < qint32(grafo.escenas.size()); ++posicion)
        if (!llegadas[size_t(posicion)])
            exploracion.sinAlcanzar.push_back(posicion);
    return exploracion;
}

} // namespace Quelt
