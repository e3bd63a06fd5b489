/*
 * Tells novel paths from package paths by their ending and derives save and backup paths as pure
 * text, without touching the disk.
 */
#include "document/extensionesnovela.h"

#include <algorithm>

namespace Documento {

namespace {

bool Termina(const QString& ruta, const QString& extension)
{
    return ruta.endsWith(extension, Qt::CaseInsensitive);
}

// The path without as many characters at its end as the extension has.
QString SinExtension(const QString& ruta, const QString& extension)
{
    // QString::first needs a count within the string, so a path shorter than the extension gives
    // an empty one.
    return ruta.first(std::max<qsizetype>(0, ruta.size() - extension.size()));
}

} // namespace

bool ExtensionesNovela::EsPaquete(const QString& ruta)
{
    return Termina(ruta, extensionPaquete);
}

QString ExtensionesNovela::RutaNovela(const QString& ruta)
{
    // Both tests are needed: a path ending in .kolmax does not end in .kolma.
    if (Termina(ruta, extensionNovela) || Termina(ruta, extensionPaquete))
        return ruta;
    return ruta + extensionNovela;
}

QString ExtensionesNovela::RespaldoNovela(const QString& rutaNovela)
{
    // Cuts by length without checking the ending, so rutaNovela must already carry the novel
    // extension.
    return SinExtension(rutaNovela, extensionNovela) + extensionNovelaRespaldo;
}

QString ExtensionesNovela::RutaPaquete(const QString& ruta)
{
    // A novel extension is kept, not replaced: tale.kolma gives tale.kolma.kolmax.
    return Termina(ruta, extensionPaquete) ? ruta : ruta + extensionPaquete;
}

QString ExtensionesNovela::RespaldoPaquete(const QString& rutaPaquete)
{
    return SinExtension(rutaPaquete, extensionPaquete) + extensionPaqueteRespaldo;
}

} // namespace Documento
