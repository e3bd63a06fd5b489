#include "document/paquetenovela.h"

#include "platform/file_writer.h"
#include "platform/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace Quelt {

namespace {

// The local file a path or file URI names, or nothing for another address.
std::optional<QString> ArchivoLocal(const QString& ruta)
{
    const QUrl direccion(ruta);
    if (direccion.isLocalFile())
        return direccion.toLocalFile();
    if (direccion.scheme().isEmpty() || QDir::isAbsolutePath(ruta))
        return ruta;
    return std::nullopt;
}

platform::Unexpected Rechaza(const QString& rutaPaquete, QTemporaryDir& carpeta, const QString& motivo)
{
    carpeta.remove();
    platform::Log::error(QStringLiteral("Refused package ") + rutaPaquete + QStringLiteral(": ") + motivo);
    return platform::unexpected(motivo);
}

} // namespace

platform::Expected<QByteArray> PaqueteNovela::LeeRecurso(const QString& ruta)
{
    const std::optional<QString> local = ArchivoLocal(ruta);
    if (!local)
        return platform::unexpected(QStringLiteral("cannot read ") + ruta +
                                    QStringLiteral(": a web address is fetched before packing"));
    QFile archivo(*local);
    if (!archivo.open(QIODevice::ReadOnly))
        return platform::unexpected(QStringLiteral("cannot read ") + ruta + QStringLiteral(": ") +
                                    archivo.errorString());
    QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError)
        return platform::unexpected(QStringLiteral("cannot read ") + ruta + QStringLiteral(": ") +
                                    archivo.errorString());
    return bytes;
}

platform::Expected<QList<platform::ZipEntry>>
PaqueteNovela::LeeRecursos(const DiccionarioOrdenado<QString>& rutas,
                           const QHash<QString, QByteArray>& traidos)
{
    QList<platform::ZipEntry> recursos;
    recursos.reserve(rutas.size());
    for (const QString& ruta : rutas.keys()) {
        const auto traido = traidos.constFind(ruta);
        platform::Expected<QByteArray> bytes = traido != traidos.constEnd() ? *traido : LeeRecurso(ruta);
        if (!bytes)
            return platform::unexpected(bytes.error());
        recursos.append({*rutas.find(ruta), std::move(*bytes)});
    }
    return recursos;
}

platform::Expected<void> PaqueteNovela::Escribe(const QString& ruta, const QString& rutaRespaldo,
                                                const QString& textoNovela,
                                                const QList<platform::ZipEntry>& recursos)
{
    QList<platform::ZipEntry> entradas;
    entradas.reserve(recursos.size() + 1);
    entradas.append({entradaTexto, textoNovela.toUtf8()});
    entradas.append(recursos);
    // libzip fills a file beside the package, which then replaces it as any written file does.
    const platform::Expected<void> escrito = platform::FileWriter::write_with(
        ruta,
        [&entradas](const QString& temporal) { return platform::ZipArchive::write(temporal, entradas, 9); },
        rutaRespaldo);
    if (!escrito)
        return escrito;
    if (escrito.has_warning())
        platform::Log::error(QStringLiteral("Saved without a backup ") + ruta + QStringLiteral(": ") +
                             escrito.warning());
    platform::Log::info(QStringLiteral("Saved file ") + ruta);
    return escrito;
}

platform::Expected<PaqueteExtraido> PaqueteNovela::Extrae(const QString& rutaPaquete,
                                                          const QString& directorioCache,
                                                          const platform::ZipLimits& limites)
{
    if (!QDir().mkpath(directorioCache))
        return platform::unexpected(QStringLiteral("cannot make the folder ") + directorioCache);
    QTemporaryDir carpeta(QDir(directorioCache).filePath(QStringLiteral("paquete-XXXXXX")));
    if (!carpeta.isValid())
        return platform::unexpected(QStringLiteral("cannot make a folder in ") + directorioCache +
                                    QStringLiteral(": ") + carpeta.errorString());
    platform::Expected<QList<platform::ZipEntryInfo>> entradas =
        platform::ZipArchive::extract(rutaPaquete, carpeta.path(), limites);
    if (!entradas)
        return Rechaza(rutaPaquete, carpeta, entradas.error());
    const QString rutaTexto = QDir(carpeta.path()).filePath(entradaTexto);
    if (!QFileInfo(rutaTexto).isFile())
        return Rechaza(rutaPaquete, carpeta, QStringLiteral("the package holds no entry \"_\""));
    carpeta.setAutoRemove(false);
    return PaqueteExtraido{carpeta.path(), rutaTexto, std::move(*entradas)};
}

} // namespace Quelt
