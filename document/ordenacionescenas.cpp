/*
 * Computes a grid position for each scene of a novel from the exits that link them. Calcula takes
 * one column per scene from Columnas, then walks the scenes in the model's order and gives each
 * the next free row of its column. The vectors of columns and places run parallel to Escenas(),
 * and the model is only read.
 */
#include "document/ordenacionescenas.h"

#include <algorithm>
#include <deque>

namespace Documento {

std::vector<int> OrdenacionEscenas::Columnas(const ModeloNovela& modelo)
{
    const std::vector<DatosEscena>& escenas = modelo.Escenas();
    constexpr int sinAlcanzar = -1;
    std::vector<int> columnas(escenas.size(), sinAlcanzar);
    // The search below writes to a first scene, which an empty novel lacks.
    if (escenas.empty())
        return columnas;
    const std::optional<qint32> identidadInicio = modelo.Inicio();
    const qsizetype inicio = identidadInicio ? modelo.Indice(*identidadInicio).value_or(0) : 0;
    // Breadth first over the exits: the first time a scene is reached is its shortest distance.
    std::deque<qsizetype> pendientes{inicio};
    columnas[size_t(inicio)] = 0;
    int lejana = 0;
    while (!pendientes.empty()) {
        const qsizetype actual = pendientes.front();
        pendientes.pop_front();
        const int distancia = columnas[size_t(actual)];
        for (const std::optional<qint32>& siguiente : escenas[size_t(actual)].siguientes) {
            const std::optional<qsizetype> indice = siguiente ? modelo.Indice(*siguiente) : std::nullopt;
            // A column already set marks a visited scene, so exits that loop back cannot keep the
            // search running.
            if (!indice || columnas[size_t(*indice)] != sinAlcanzar)
                continue;
            columnas[size_t(*indice)] = distancia + 1;
            lejana = std::max(lejana, distancia + 1);
            pendientes.push_back(*indice);
        }
    }
    // With farthest distance 2, unreached scenes share column 3; when every scene was reached,
    // nothing changes.
    std::replace(columnas.begin(), columnas.end(), sinAlcanzar, lejana + 1);
    return columnas;
}

std::vector<OrdenacionEscenas::Lugar> OrdenacionEscenas::Calcula(const ModeloNovela& modelo,
                                                                 const QPointF& origen, const QSizeF& paso)
{
    const std::vector<DatosEscena>& escenas = modelo.Escenas();
    const std::vector<int> columnas = Columnas(modelo);
    const int cuentaColumnas = columnas.empty() ? 0 : *std::max_element(columnas.begin(), columnas.end()) + 1;
    std::vector<int> filas(size_t(cuentaColumnas), 0);
    std::vector<Lugar> lugares;
    lugares.reserve(escenas.size());
    for (size_t k = 0; k < escenas.size(); ++k) {
        const int columna = columnas[k];
        // Columns 0, 1, 1 give rows 0, 0, 1.
        const int fila = filas[size_t(columna)]++;
        lugares.push_back(
            {escenas[k].identidad, origen + QPointF(columna * paso.width(), fila * paso.height())});
    }
    return lugares;
}

} // namespace Documento
