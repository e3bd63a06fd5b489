#include "quelt/rutas.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace Quelt {

namespace {

using platform::Expected;
using platform::unexpected;

// A path of the file system. Qt counts ":/..." as absolute too, but that names the
// application's own embedded files, which no novel may reach.
bool EsRutaAbsoluta(const QString& texto)
{
    return !texto.startsWith(u':') && QDir::isAbsolutePath(texto);
}

// The path without "." and ".." segments, as RFC 3986 (5.2.4) removes them.
QString CaminoSinSegmentosPunto(QStringView entrada)
{
    QString salida;
    const auto quitaUltimo = [&salida] { salida.truncate(std::max<qsizetype>(salida.lastIndexOf(u'/'), 0)); };
    while (!entrada.isEmpty()) {
        if (entrada.startsWith(u"../")) {
            entrada = entrada.sliced(3);
        } else if (entrada.startsWith(u"./")) {
            entrada = entrada.sliced(2);
        } else if (entrada.startsWith(u"/./")) {
            entrada = entrada.sliced(2);
        } else if (entrada == u"/.") {
            entrada = u"/";
        } else if (entrada.startsWith(u"/../")) {
            entrada = entrada.sliced(3);
            quitaUltimo();
        } else if (entrada == u"/..") {
            entrada = u"/";
            quitaUltimo();
        } else if (entrada == u"." || entrada == u"..") {
            entrada = {};
        } else {
            const qsizetype fin = entrada.indexOf(u'/', 1);
            const qsizetype largo = fin < 0 ? entrada.size() : fin;
            salida += entrada.first(largo);
            entrada = entrada.sliced(largo);
        }
    }
    return salida;
}

// A file URI of a path from the root with its empty host present, as "file:///a" reads: a path
// that begins with "//" after resolving (the empty segment of "/a//b" with "../" before it)
// then still reads as a path, not as a host.
QUrl ConHostPresente(QUrl uri)
{
    if (uri.isLocalFile() && uri.host().isEmpty() && uri.path().startsWith(u'/'))
        uri.setHost(QStringLiteral(""));
    return uri;
}

QUrl SinSegmentosPunto(QUrl uri)
{
    uri.setPath(CaminoSinSegmentosPunto(uri.path(QUrl::FullyEncoded)), QUrl::TolerantMode);
    return uri;
}

// The absolute URI a path or address stands for.
Expected<QUrl> UriAbsoluta(const QString& texto)
{
    if (texto.isEmpty())
        return unexpected(QStringLiteral("An empty path is not an absolute path or address"));
    const QUrl uri = EsRutaAbsoluta(texto) ? QUrl::fromLocalFile(texto) : QUrl(texto, QUrl::TolerantMode);
    if (!uri.isValid() || uri.isRelative())
        return unexpected(QStringLiteral("Not an absolute path or address: ") + texto);
    // A path that is not from the root may lose its first segments with its dot segments and
    // then read as a host ("file:.///a/../b").
    const QUrl limpia = SinSegmentosPunto(ConHostPresente(uri));
    if (!limpia.isValid())
        return unexpected(QStringLiteral("Not an absolute path or address: ") + texto);
    return limpia;
}

// A reference to resolve: against a file, an absolute path is its file URI; anything else is
// read as a URI reference, so that against an address "/a" and "//h/a" keep their RFC 3986
// meaning and a novel read from the web reaches no local file by naming its path.
Expected<QUrl> Referencia(const QUrl& base, const QString& texto)
{
    const QUrl referencia = base.isLocalFile() && EsRutaAbsoluta(texto)
                                ? ConHostPresente(QUrl::fromLocalFile(texto))
                                : QUrl(texto, QUrl::TolerantMode);
    if (!referencia.isValid())
        return unexpected(QStringLiteral("Not a valid path or address: ") + texto);
    return referencia;
}

QString TextoUri(const QUrl& uri)
{
    return uri.toString(QUrl::PrettyDecoded);
}

// The same scheme and the same authority, an empty one counting only where both have it
// ("e:///a" and "e:/a" differ).
bool MismoOrigen(const QUrl& una, const QUrl& otra)
{
    constexpr auto origen = QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment;
    return una.adjusted(origen).toString(QUrl::FullyEncoded) ==
           otra.adjusted(origen).toString(QUrl::FullyEncoded);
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
    // A first segment with a colon would read as a scheme, an empty one (a path that starts
    // with "/") as a path from the root, and the empty path as the base file itself: "./"
    // keeps each meaning a path in the base's folder.
    if (camino.isEmpty() || camino.startsWith(u'/') || camino.section(u'/', 0, 0).contains(u':'))
        camino.prepend(QStringLiteral("./"));
    return camino;
}

} // namespace

namespace {

Expected<QString> CombinadaSinMemoria(const Expected<QUrl>& base, const QString& ruta)
{
    if (!base)
        return unexpected(base.error());
    // The empty reference is the base itself.
    if (ruta.isEmpty())
        return TextoUri(*base);
    const auto referencia = Referencia(*base, ruta);
    if (!referencia)
        return unexpected(referencia.error());
    const QUrl combinada = base->resolved(*referencia);
    if (!combinada.isValid() || combinada.isEmpty())
        return unexpected(QStringLiteral("The path ") + ruta + QStringLiteral(" leads to no address from ") +
                          TextoUri(*base));
    // What was read from an address names no file of this machine, even by its full address.
    if (combinada.isLocalFile() && !base->isLocalFile())
        return unexpected(QStringLiteral("A path read from ") + TextoUri(*base) +
                          QStringLiteral(" may not name a local file: ") + ruta);
    return TextoUri(combinada);
}

// A novel resolves every scene's picture and sound against its one file, and scenes share
// their files: the base is read as a URI once, and each path once, while the base stays the same.
struct Memoria {
    static constexpr qsizetype rutasRecordadas = 4096;

    QString textoBase;
    Expected<QUrl> base = unexpected(QString());
    QHash<QString, Expected<QString>> combinadas;
};

} // namespace

Expected<QString> Rutas::Combinada(const QString& rutaBase, const QString& ruta)
{
    thread_local Memoria memoria;
    if (memoria.textoBase.isNull() || memoria.textoBase != rutaBase) {
        memoria.textoBase = rutaBase.isNull() ? QStringLiteral("") : rutaBase;
        memoria.base = UriAbsoluta(rutaBase);
        memoria.combinadas.clear();
    }
    const auto recordada = memoria.combinadas.constFind(ruta);
    if (recordada != memoria.combinadas.constEnd())
        return *recordada;
    Expected<QString> combinada = CombinadaSinMemoria(memoria.base, ruta);
    if (memoria.combinadas.size() >= Memoria::rutasRecordadas)
        memoria.combinadas.clear();
    memoria.combinadas.insert(ruta, combinada);
    return combinada;
}

Expected<QString> Rutas::Relativa(const QString& rutaBase, const QString& ruta)
{
    const auto base = UriAbsoluta(rutaBase);
    if (!base)
        return unexpected(base.error());
    const auto destino = UriAbsoluta(ruta);
    if (!destino)
        return unexpected(destino.error());
    // Relative paths lead from one path from the root to another: a destination without a
    // path (the empty reference is the base itself, "./" adds a path), and one of a path that
    // is not from the root ("file:a/b"), or a base of such a path, is given whole.
    const auto desdeLaRaiz = [](const QUrl& uri) { return uri.path().startsWith(u'/'); };
    if (!MismoOrigen(*base, *destino) || !desdeLaRaiz(*base) || !desdeLaRaiz(*destino))
        return TextoUri(*destino);

    QString relativa = CaminoRelativo(*base, *destino);
    if (destino->hasQuery())
        relativa += u'?' + destino->query(QUrl::FullyEncoded);
    if (destino->hasFragment())
        relativa += u'#' + destino->fragment(QUrl::FullyEncoded);
    return relativa;
}

} // namespace Quelt
