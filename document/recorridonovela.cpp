/*
 * Follows a novel's routes from its scene data alone, in two ways. One plays a single route with
 * given choices and answers: it renders a scene with the variables stored so far, takes an exit,
 * moves to the scene behind it and stops with a reason. The other searches breadth first from the
 * start and works by position in the model's scene list, so links, which hold identities, are
 * turned into positions first. Both take the exits a scene offers from the same rules and keep
 * their state in local variables.
 */
#include "document/recorridonovela.h"

#include "document/etiquetasescena.h"
#include "document/salidasnovela.h"

#include <QSet>

#include <algorithm>
#include <deque>

namespace Documento {

namespace {

// The variables hold only what was answered before this scene, so a question's own text is
// rendered without the answer it is about to get.
PasoLectura Paso(const DatosEscena& escena, const Quelt::DiccionarioOrdenado<QString>& variables)
{
    const ReglasEscena::Etiquetas etiquetas = EtiquetasEscena::De(escena);
    PasoLectura paso;
    paso.escena = escena.identidad;
    paso.nombre = ReglasEscena::ReemplazaVariables(escena.nombre, variables);
    paso.dialogo = ReglasEscena::DialogoMostrado(escena.dialogo, variables);
    for (const qint32 salida : ReglasEscena::SalidasOfrecidas(escena.actividad, etiquetas)) {
        const QString& etiqueta = etiquetas[size_t(salida)];
        paso.opciones.push_back(
            {salida, etiqueta.isEmpty()
                         ? std::nullopt
                         : std::optional<QString>(ReglasEscena::ReemplazaVariables(etiqueta, variables))});
    }
    return paso;
}

bool Ofrece(const PasoLectura& paso, qint32 salida)
{
    return std::any_of(paso.opciones.begin(), paso.opciones.end(),
                       [salida](const OpcionLeida& opcion) { return opcion.salida == salida; });
}

} // namespace

Lectura RecorridoNovela::Lee(const ModeloNovela& modelo, const std::vector<qint32>& elecciones,
                             const QStringList& respuestas)
{
    Lectura lectura;
    if (!modelo.Inicio())
        return lectura;
    Quelt::DiccionarioOrdenado<QString> variables;
    // The scenes read since the reader was last asked: meeting one again means the route
    // will go round them for ever.
    QSet<qint32> sinPreguntar;
    qint32 identidad = *modelo.Inicio();
    while (const DatosEscena* datos = modelo.DatosDe(identidad)) {
        // Checked before the scene is added to the steps, so the repeated one is not listed again:
        // narrations A to B to A give two steps, and B has exit 0 as taken.
        if (sinPreguntar.contains(identidad)) {
            lectura.fin = FinLectura::circulo;
            return lectura;
        }
        sinPreguntar.insert(identidad);
        const DatosEscena& escena = *datos;
        lectura.pasos.push_back(Paso(escena, variables));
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
            // The count moves on before the choice is checked, so a refused choice counts as used
            // while salidaTomada stays empty.
            salida = elecciones[size_t(lectura.eleccionesUsadas++)];
            // Coming back to earlier scenes is allowed once the reader was asked. Such a round
            // still ends, since each pass uses up one of a finite list.
            sinPreguntar.clear();
            // This also keeps the caller's number in range for the look-up in siguientes below: a
            // negative or too large one matches no option.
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
            if (escena.variablePregunta && !escena.variablePregunta->isEmpty())
                variables.insert(*escena.variablePregunta, *paso.respuesta);
            break;
        case TipoActividad::narracion:
            break;
        }
        paso.salidaTomada = salida;
        const std::optional<qint32> siguiente = escena.siguientes[size_t(salida)];
        if (!siguiente) {
            lectura.fin = FinLectura::fin;
            return lectura;
        }
        identidad = *siguiente;
    }
    // The model leads no exit to a scene it does not hold.
    lectura.fin = FinLectura::fin;
    return lectura;
}

// Breadth first, so the first arrival at a scene is by a shortest route. One visit per scene is
// enough, because the exits offered depend on the scene's activity and labels, not on the answers
// typed on the way.
Exploracion RecorridoNovela::Explora(const ModeloNovela& modelo, qint32 profundidad)
{
    Exploracion exploracion;
    const std::vector<DatosEscena>& escenas = modelo.Escenas();
    std::vector<std::vector<qint32>> destinos;
    destinos.reserve(escenas.size());
    for (const DatosEscena& escena : escenas)
        destinos.push_back(SalidasNovela::Destinos(modelo, escena));
    const std::vector<bool> llegan = SalidasNovela::LleganAlFinal(modelo, destinos);
    // A shortest route to each scene by position: its length, and the scene and exit it came by.
    struct Llegada {
        qint32 profundidad = 0;
        qint32 desde = -1;
        qint32 salida = 0;
    };
    std::vector<std::optional<Llegada>> llegadas(escenas.size());
    std::deque<qint32> pendientes;
    const std::optional<qsizetype> inicio = modelo.Inicio() ? modelo.Indice(*modelo.Inicio()) : std::nullopt;
    if (inicio && profundidad > 0) {
        // Depth counts scenes, so the start alone is 1. Its desde stays at -1, which stops the
        // walk back in desenlace.
        llegadas[size_t(*inicio)] = Llegada{1};
        pendientes.push_back(qint32(*inicio));
    }
    // The ending at `posicion` by its shortest route: the choices made before it and the
    // questions answered on the way.
    const auto desenlace = [&](qint32 posicion, TipoDesenlace tipo, std::optional<qint32> salida) {
        Desenlace hallado{
            escenas[size_t(posicion)].identidad, salida, llegadas[size_t(posicion)]->profundidad, {}, tipo};
        // Each entry holds the exit taken from the scene before, so the choices are gathered last
        // first. A choice left by exit 2, a narration, then a choice left by exit 1 into the last
        // scene give 1, 2, which the reversal below turns into 2, 1.
        for (qint32 escena = posicion; llegadas[size_t(escena)]->desde >= 0;
             escena = llegadas[size_t(escena)]->desde) {
            const qint32 desde = llegadas[size_t(escena)]->desde;
            if (escenas[size_t(desde)].actividad == TipoActividad::eleccion)
                hallado.elecciones.push_back(llegadas[size_t(escena)]->salida);
            if (escenas[size_t(desde)].actividad == TipoActividad::pregunta)
                ++hallado.respuestas;
        }
        std::reverse(hallado.elecciones.begin(), hallado.elecciones.end());
        // The last scene's exit to nowhere is taken as its own button asks.
        if (salida && escenas[size_t(posicion)].actividad == TipoActividad::eleccion)
            hallado.elecciones.push_back(*salida);
        if (salida && escenas[size_t(posicion)].actividad == TipoActividad::pregunta)
            ++hallado.respuestas;
        return hallado;
    };
    while (!pendientes.empty()) {
        const qint32 posicion = pendientes.front();
        pendientes.pop_front();
        const DatosEscena& escena = escenas[size_t(posicion)];
        const Llegada llegada = *llegadas[size_t(posicion)];
        if (escena.actividad == TipoActividad::rompecabezas)
            exploracion.desenlaces.push_back(desenlace(posicion, TipoDesenlace::rompecabezas, std::nullopt));
        // Named where the route enters such scenes, not again for each one it goes round.
        if (!llegan[size_t(posicion)] && (llegada.desde < 0 || llegan[size_t(llegada.desde)]))
            exploracion.desenlaces.push_back(desenlace(posicion, TipoDesenlace::sinSalida, std::nullopt));
        // A puzzle offers no exits, so the loop does not run for it. Each exit to nowhere is
        // recorded apart: a choice with two of them yields two endings at the same scene.
        for (const qint32 salida :
             ReglasEscena::SalidasOfrecidas(escena.actividad, EtiquetasEscena::De(escena))) {
            const std::optional<qint32> siguiente = escena.siguientes[size_t(salida)];
            const std::optional<qsizetype> destino = siguiente ? modelo.Indice(*siguiente) : std::nullopt;
            if (!destino) {
                exploracion.desenlaces.push_back(desenlace(posicion, TipoDesenlace::fin, salida));
                continue;
            }
            // A scene already reached keeps its first, shortest route. With a limit of 3, a scene
            // at depth 3 still records its exits to nowhere above but opens no further scene.
            if (llegadas[size_t(*destino)] || llegada.profundidad >= profundidad)
                continue;
            llegadas[size_t(*destino)] = Llegada{llegada.profundidad + 1, posicion, salida};
            pendientes.push_back(qint32(*destino));
        }
    }
    // With no start scene or a depth of zero nothing was queued, so every scene is listed.
    for (size_t posicion = 0; posicion < escenas.size(); ++posicion)
        if (!llegadas[posicion])
            exploracion.sinAlcanzar.push_back(escenas[posicion].identidad);
    return exploracion;
}

} // namespace Documento
