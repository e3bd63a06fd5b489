/*
 * Gathers which scenes store each variable of a novel and which show it. Reune walks the scenes
 * once, asks NombresMostrados for the names each one shows, and fills one record per name.
 */
#include "document/usosvariables.h"

#include "document/etiquetasescena.h"
#include "document/reglasescena.h"

#include <QRegularExpression>

#include <map>

namespace Documento {

QStringList UsosVariables::NombresMostrados(const DatosEscena& escena)
{
    // A name has no percent sign or whitespace in it. In "50% of %name%" the first sign is
    // followed by a space, so only "name" is found; "%a%b%" gives only "a", because that match
    // uses up the middle sign.
    static const QRegularExpression variable(QStringLiteral("%([^%\\s]+)%"));
    const ReglasEscena::Etiquetas etiquetas = EtiquetasEscena::De(escena);
    QStringList textos{escena.nombre, escena.dialogo};
    for (const qint32 salida : ReglasEscena::SalidasOfrecidas(escena.actividad, etiquetas))
        textos << etiquetas[size_t(salida)];
    QStringList nombres;
    for (const QString& texto : textos)
        for (const QRegularExpressionMatch& encontrado : variable.globalMatch(texto))
            if (!nombres.contains(encontrado.captured(1)))
                nombres << encontrado.captured(1);
    return nombres;
}

std::vector<UsosVariables::Uso> UsosVariables::Reune(const ModeloNovela& modelo)
{
    // Keyed by name, so the final walk over the map yields the list already sorted.
    std::map<QString, Uso> usos;
    const auto uso = [&usos](const QString& nombre) -> Uso& {
        Uso& hallado = usos[nombre];
        hallado.nombre = nombre;
        return hallado;
    };
    for (const DatosEscena& escena : modelo.Escenas()) {
        // Only a question stores its answer; another activity keeps the name unused.
        if (escena.actividad == TipoActividad::pregunta && escena.variablePregunta &&
            !escena.variablePregunta->isEmpty())
            uso(*escena.variablePregunta).guardan.push_back(escena.identidad);
        for (const QString& nombre : NombresMostrados(escena))
            uso(nombre).muestran.push_back(escena.identidad);
    }
    std::vector<Uso> lista;
    lista.reserve(usos.size());
    for (auto& [nombre, hallado] : usos)
        lista.push_back(std::move(hallado));
    return lista;
}

} // namespace Documento
