/*
 * Turns a scene's stored texts and labels into what the reader sees; the layout rule decides one
 * button at a time and leaves the moving to its caller.
 */
#include "document/reglasescena.h"

namespace Documento {

QString ReglasEscena::ReemplazaVariables(QString texto, const Quelt::DiccionarioOrdenado<QString>& variables)
{
    // Each pass works on the text already changed: with a = "%b%" stored before b = "x", "%a%"
    // ends as "x".
    for (const QString& nombre : variables.keys())
        texto.replace(QLatin1Char('%') + nombre + QLatin1Char('%'), *variables.find(nombre));
    return texto;
}

QString ReglasEscena::DialogoMostrado(const QString& dialogo,
                                      const Quelt::DiccionarioOrdenado<QString>& variables)
{
    return dialogo.isEmpty() ? QString(QChar(0x2026)) : ReemplazaVariables(dialogo, variables);
}

std::vector<qint32> ReglasEscena::SalidasOfrecidas(TipoActividad actividad, const Etiquetas& etiquetas)
{
    switch (actividad) {
    case TipoActividad::narracion:
    case TipoActividad::pregunta:
        return {0};
    case TipoActividad::eleccion: {
        // The numbers stay exit indexes and gaps are not closed up: labels empty, "Left", "Right"
        // give 1 and 2.
        std::vector<qint32> salidas;
        for (qint32 salida = 0; salida < qint32(etiquetas.size()); ++salida)
            if (!etiquetas[size_t(salida)].isEmpty())
                salidas.push_back(salida);
        if (salidas.empty())
            salidas.push_back(0);
        return salidas;
    }
    case TipoActividad::rompecabezas:
        break;
    }
    return {};
}

ReglasEscena::Movimiento ReglasEscena::MueveOpcion(bool aleatorizando, QRandomGenerator& azar)
{
    // No random number is drawn here, so azar keeps its state.
    if (!aleatorizando)
        return Movimiento::alPrincipio;
    switch (azar.bounded(3)) {
    case 0:
        return Movimiento::alPrincipio;
    case 2:
        return Movimiento::alFinal;
    default:
        return Movimiento::quieto;
    }
}

} // namespace Documento
