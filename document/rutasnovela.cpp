#include "document/rutasnovela.h"

#include "platform/log.h"
#include "quelt/rutas.h"

namespace Quelt {

std::optional<QString> RutasNovela::Enruta(const QString& rutaBase, const std::optional<QString>& ruta,
                                           DiccionarioOrdenado<QString>* rutas)
{
    if (!ruta || ruta->isEmpty())
        return std::nullopt;
    if (!rutas) {
        const platform::Expected<QString> relativa = Rutas::Relativa(rutaBase, *ruta);
        if (!relativa) {
            platform::Log::error(QStringLiteral("Cannot relate ") + *ruta + QStringLiteral(" to ") +
                                 rutaBase + QStringLiteral(": ") + relativa.error());
            return std::nullopt;
        }
        return *relativa;
    }
    if (const QString* nombre = rutas->find(*ruta))
        return *nombre;
    const QString nombre = QString::number(rutas->size());
    rutas->insert(*ruta, nombre);
    return nombre;
}

std::optional<QString> RutasNovela::Resuelve(const QString& rutaBase, const std::optional<QString>& guardada)
{
    if (!guardada || guardada->isEmpty())
        return std::nullopt;
    const platform::Expected<QString> combinada = Rutas::Combinada(rutaBase, *guardada);
    if (!combinada) {
        platform::Log::error(QStringLiteral("Cannot resolve ") + *guardada + QStringLiteral(" against ") +
                             rutaBase + QStringLiteral(": ") + combinada.error());
        return std::nullopt;
    }
    return *combinada;
}

} // namespace Quelt
