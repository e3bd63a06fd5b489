#include "quelt/rutas.h"

#include <QDir>
#include <QStringList>
#include <QUrl>

namespace Quelt {

namespace {

using platform::Expected;
using platform::unexpected;

// The absolute URI a path or address stands for.
Expected<QUrl> UriAbsoluta(const QString& texto)
{
    if (texto.isEmpty())
        return unexpected(QStringLiteral("An empty path is not an absolute path or address"));
    if (QDir::isAbsolutePath(texto))
        return QUrl::fromLocalFile(texto).adjusted(QUrl::NormalizePathSegments);
    const QUrl uri(texto, QUrl::TolerantMode);
    if (!uri.isValid() || uri.isRelative())
        return unexpected(QStringLiteral("Not an absolute path or address: ") + texto);
    return uri.adjusted(QUrl::NormalizePathSegments);
}

// A reference to resolve: an absolute path is its file URI, anything else is read as a URI
// reference.
Expected<QUrl> Referencia(const QString& texto)
{
    if (QDir::isAbsolutePath(texto))
        return QUrl::fromLocalFile(texto);
    const QUrl referencia(texto, QUrl::TolerantMode);
    if (!referencia.isValid())
        return unexpected(QStringLiteral("Not a valid path or address: ") + texto);
    return referencia;
}

QString TextoUri(const QUrl& uri)
{
    return uri.toString(QUrl::PrettyDecoded);
}

bool MismoOrigen(const QUrl& una, const QUrl& otra)
{
    return una.scheme().compare(otra.scheme(), Qt::CaseInsensitive) == 0 &&
           una.authority(QUrl::FullyEncoded) == otra.authority(QUrl::FullyEncoded);
}

// The encoded segments of a URI path, without its leading "/".
QStringList Segmentos(const QUrl& uri)
{
    QString camino = uri.path(QUrl::FullyEncoded);
    if (camino.startsWith(u'/'))
        camino.remove(0, 1);
    return camino.split(u'/');
}

// The relative path from the folder of base to destino, both of the same origin.
QString CaminoRelativo(const QUrl& base, const QUrl& destino)
{
    QStringList carpetasBase = Segmentos(base);
    carpetasBase.removeLast();
    const QStringList segmentosDestino = Segmentos(destino);

    qsizetype comunes = 0;
    while (comunes < carpetasBase.size() && comunes < segmentosDestino.size() - 1 &&
           carpetasBase[comunes] == segmentosDestino[comunes])
        ++comunes;

    QString camino = QStringLiteral("../").repeated(carpetasBase.size() - comunes) +
                     segmentosDestino.mid(comunes).join(u'/');
    // A first segment with a colon would read as a scheme, and the empty path as the base
    // file itself: "./" keeps both meaning a path in the base's folder.
    if (camino.isEmpty() || camino.section(u'/', 0, 0).contains(u':'))
        camino.prepend(QStringLiteral("./"));
    return camino;
}

} // namespace

Expected<QString> Rutas::Combinada(const QString& rutaBase, const QString& ruta)
{
    const auto base = UriAbsoluta(rutaBase);
    if (!base)
        return unexpected(base.error());
    // The empty reference is the base itself.
    if (ruta.isEmpty())
        return TextoUri(*base);
    const auto referencia = Referencia(ruta);
    if (!referencia)
        return unexpected(referencia.error());
    return TextoUri(base->resolved(*referencia));
}

Expected<QString> Rutas::Relativa(const QString& rutaBase, const QString& ruta)
{
    const auto base = UriAbsoluta(rutaBase);
    if (!base)
        return unexpected(base.error());
    const auto destino = UriAbsoluta(ruta);
    if (!destino)
        return unexpected(destino.error());
    // A destination without a path cannot be reached by a relative path from one with a path.
    if (!MismoOrigen(*base, *destino) || (destino->path().isEmpty() && !base->path().isEmpty()))
        return TextoUri(*destino);

    QString relativa = CaminoRelativo(*base, *destino);
    if (destino->hasQuery())
        relativa += u'?' + destino->query(QUrl::FullyEncoded);
    if (destino->hasFragment())
        relativa += u'#' + destino->fragment(QUrl::FullyEncoded);
    return relativa;
}

} // namespace Quelt
