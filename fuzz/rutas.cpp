// Feeds pairs of paths and addresses to the path helpers: the text up to the first line feed is
// the base (a novel file's path when there is none), the rest the path. What the path made
// relative to the base is must lead from the base to the same address again; no result is
// empty; and nothing resolved against an address is a local file.
#include "quelt/rutas.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

using Quelt::Rutas;

void Comprueba(bool cierto)
{
    if (!cierto)
        __builtin_trap();
}

bool EsArchivoLocal(const QString& direccion)
{
    return QUrl(direccion, QUrl::TolerantMode).isLocalFile();
}

// Two texts of one address, written alike but for where a letter may stand escaped or not
// ("#" inside a fragment).
bool MismaDireccion(const QString& una, const QString& otra)
{
    return QUrl(una, QUrl::TolerantMode).toString(QUrl::FullyEncoded) ==
           QUrl(otra, QUrl::TolerantMode).toString(QUrl::FullyEncoded);
}

// The address a path or address stands for; none when it is neither.
std::optional<QString> Direccion(const QString& texto)
{
    const platform::Expected<QString> propia = Rutas::Combinada(texto, QString());
    if (!propia)
        return std::nullopt;
    Comprueba(!propia->isEmpty());
    return *propia;
}

void CombinaSinSalirDeLaDireccion(const QString& base, const QString& direccionBase, const QString& ruta)
{
    const platform::Expected<QString> combinada = Rutas::Combinada(base, ruta);
    if (!combinada)
        return;
    Comprueba(!combinada->isEmpty());
    Comprueba(EsArchivoLocal(direccionBase) || !EsArchivoLocal(*combinada));
}

void RelativaYVuelta(const QString& base, const QString& direccionBase, const QString& ruta)
{
    const std::optional<QString> destino = Direccion(ruta);
    const platform::Expected<QString> relativa = Rutas::Relativa(base, ruta);
    Comprueba(relativa.has_value() == destino.has_value());
    if (!relativa)
        return;
    Comprueba(!relativa->isEmpty());
    const platform::Expected<QString> vuelta = Rutas::Combinada(base, *relativa);
    // A local file is out of an address's reach, also when its path is given whole.
    if (EsArchivoLocal(*destino) && !EsArchivoLocal(direccionBase)) {
        Comprueba(!vuelta.has_value());
        return;
    }
    Comprueba(vuelta.has_value());
    Comprueba(MismaDireccion(*vuelta, *destino));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t cantidad)
{
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(cantidad));
    const qsizetype corte = texto.indexOf(u'\n');
    const QString base = corte < 0 ? QStringLiteral("/sdcard/Novels/tale.kolma") : texto.first(corte);
    const QString ruta = corte < 0 ? texto : texto.sliced(corte + 1);
    const std::optional<QString> direccionBase = Direccion(base);
    if (!direccionBase) {
        Comprueba(!Rutas::Relativa(base, ruta).has_value());
        return 0;
    }
    CombinaSinSalirDeLaDireccion(base, *direccionBase, ruta);
    RelativaYVuelta(base, *direccionBase, ruta);
    return 0;
}
