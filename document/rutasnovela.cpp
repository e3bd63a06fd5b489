/*
 * Turns picture and sound paths into the form a novel stores, and back into absolute addresses.
 * Enruta serves writing and Resuelve serves loading; both log a failed conversion and return none,
 * which the caller cannot tell from an empty path.
 */
#include "document/rutasnovela.h"

#include "platform/engine/log.h"
#include "quelt/rutas.h"

namespace Documento {

std::optional<QString> RutasNovela::Enruta(const QString& rutaBase, const std::optional<QString>& ruta,
                                           Quelt::DiccionarioOrdenado<QString>* rutas, Relativas* relativas)
{
    if (!ruta || ruta->isEmpty())
        return std::nullopt;
    // When rutas is given, relativas is neither read nor filled.
    if (!rutas) {
        if (relativas)
            if (const auto hecha = relativas->constFind(*ruta); hecha != relativas->constEnd())
                return *hecha;
        const platform::Expected<QString> relativa = Quelt::Rutas::Relativa(rutaBase, *ruta);
        std::optional<QString> guardada;
        if (relativa)
            guardada = *relativa;
        else
            platform::Log::error(QStringLiteral("Cannot relate ") + *ruta + QStringLiteral(" to ") +
                                 rutaBase + QStringLiteral(": ") + relativa.error());
        // A failure is remembered as none too, so a bad path used in many scenes is logged once
        // per cache.
        if (relativas)
            relativas->insert(*ruta, guardada);
        return guardada;
    }
    if (const QString* nombre = rutas->find(*ruta))
        return *nombre;
    // The size before the insertion is the name: the first path gets "0", the second "1". Names
    // stay distinct as long as entries are not removed from rutas.
    const QString nombre = QString::number(rutas->size());
    rutas->insert(*ruta, nombre);
    return nombre;
}

std::optional<QString> RutasNovela::Resuelve(const QString& rutaBase, const std::optional<QString>& guardada)
{
    if (!guardada || guardada->isEmpty())
        return std::nullopt;
    const platform::Expected<QString> combinada = Quelt::Rutas::Combinada(rutaBase, *guardada);
    if (!combinada) {
        platform::Log::error(QStringLiteral("Cannot resolve ") + *guardada + QStringLiteral(" against ") +
                             rutaBase + QStringLiteral(": ") + combinada.error());
        return std::nullopt;
    }
    return *combinada;
}

} // namespace Documento
