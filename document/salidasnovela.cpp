/*
 * Treats the novel as a graph of scenes and finds those from which an end can be reached. Destinos
 * gives the edges out of a scene, Termina picks the scenes where reading may stop, and
 * LleganAlFinal spreads backwards from those. An offered exit that Destinos skips is one that
 * makes Termina answer true.
 */
#include "document/salidasnovela.h"

#include "document/etiquetasescena.h"

#include <algorithm>
#include <deque>

namespace Documento {

std::vector<qint32> SalidasNovela::Destinos(const ModeloNovela& modelo, const DatosEscena& escena)
{
    std::vector<qint32> destinos;
    // The exit number indexes siguientes directly. Two exits to the same scene give that position
    // twice.
    for (const qint32 salida : ReglasEscena::SalidasOfrecidas(escena.actividad, EtiquetasEscena::De(escena)))
        if (const std::optional<qint32> destino = escena.siguientes[size_t(salida)])
            if (const std::optional<qsizetype> posicion = modelo.Indice(*destino))
                destinos.push_back(qint32(*posicion));
    return destinos;
}

bool SalidasNovela::Termina(const ModeloNovela& modelo, const DatosEscena& escena)
{
    if (escena.actividad == TipoActividad::rompecabezas)
        return true;
    const std::vector<qint32> ofrecidas =
        ReglasEscena::SalidasOfrecidas(escena.actividad, EtiquetasEscena::De(escena));
    // With no offered exits the answer is false: such a scene does not count as an end.
    return std::any_of(ofrecidas.begin(), ofrecidas.end(), [&](qint32 salida) {
        const std::optional<qint32> destino = escena.siguientes[size_t(salida)];
        return !destino || !modelo.Indice(*destino);
    });
}

std::vector<bool> SalidasNovela::LleganAlFinal(const ModeloNovela& modelo,
                                               const std::vector<std::vector<qint32>>& destinos)
{
    const std::vector<DatosEscena>& escenas = modelo.Escenas();
    // The edges reversed: destinos {{1}, {}} gives previas {{}, {0}}. Each destination must be a
    // position in Escenas, since it is used as an index unchecked.
    std::vector<std::vector<qint32>> previas(escenas.size());
    for (size_t escena = 0; escena < destinos.size(); ++escena)
        for (const qint32 destino : destinos[escena])
            previas[size_t(destino)].push_back(qint32(escena));
    // Walked back from the scenes where a reading ends.
    std::vector<bool> llegan(escenas.size(), false);
    std::deque<qint32> pendientes;
    for (size_t escena = 0; escena < escenas.size(); ++escena)
        if (Termina(modelo, escenas[escena])) {
            llegan[escena] = true;
            pendientes.push_back(qint32(escena));
        }
    while (!pendientes.empty()) {
        const qint32 escena = pendientes.front();
        pendientes.pop_front();
        // A scene is marked before it is queued, so it enters the queue once and loops cannot keep
        // the walk going. With 0 to 1, 1 to 2, 3 to itself and an end at 2, the marks go to 2, 1,
        // 0, and 3 stays false.
        for (const qint32 previa : previas[size_t(escena)])
            if (!llegan[size_t(previa)]) {
                llegan[size_t(previa)] = true;
                pendientes.push_back(previa);
            }
    }
    return llegan;
}

} // namespace Documento
