#include "document/paquetenovela.h"

#include "platform/file_writer.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "quelt/aplicacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <future>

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

// What Extrae does, without the log, which only the interface thread writes.
platform::Expected<PaqueteExtraido> ExtraeSinRegistro(const QString& rutaPaquete,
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
        return platform::unexpected(entradas.error());
    const QString rutaTexto = QDir(carpeta.path()).filePath(PaqueteNovela::entradaTexto);
    if (!QFileInfo(rutaTexto).isFile())
        return platform::unexpected(QStringLiteral("the package holds no entry \"_\""));
    carpeta.setAutoRemove(false);
    return PaqueteExtraido{carpeta.path(), rutaTexto, std::move(*entradas)};
}

platform::Expected<PaqueteExtraido> Registra(const QString& rutaPaquete,
                                             platform::Expected<PaqueteExtraido> extraido)
{
    if (!extraido)
        platform::Log::error(QStringLiteral("Refused package ") + rutaPaquete + QStringLiteral(": ") +
                             extraido.error());
    return extraido;
}

// The extraction's result, ready once its thread has ended.
using Extraccion = std::shared_ptr<std::future<platform::Expected<PaqueteExtraido>>>;

platform::Routine EsperaExtraccion(Extraccion extraccion, QString rutaPaquete,
                                   std::function<void(platform::Expected<PaqueteExtraido>)> termina)
{
    // Made before it is awaited: a lambda made inside the awaited expression is not kept safe
    // across the suspension by every compiler.
    const platform::WaitUntil terminada(
        [extraccion] { return extraccion->wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    co_await platform::NextFrame{};
    co_await terminada;
    platform::Expected<PaqueteExtraido> extraido = Registra(rutaPaquete, extraccion->get());
    if (termina)
        termina(std::move(extraido));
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
    return Registra(rutaPaquete, ExtraeSinRegistro(rutaPaquete, directorioCache, limites));
}

void PaqueteNovela::ExtraeAparte(const QString& rutaPaquete, const QString& directorioCache,
                                 std::function<void(platform::Expected<PaqueteExtraido>)> termina)
{
    if (!Aplicacion::_) {
        if (termina)
            termina(Extrae(rutaPaquete, directorioCache));
        return;
    }
    // A package that does not open, or whose directory declares too much, is refused at once;
    // only writing the entries out takes a thread.
    auto extraccion = std::make_shared<std::future<platform::Expected<PaqueteExtraido>>>();
    if (const platform::Expected<void> revisado = platform::ZipArchive::check(rutaPaquete, limitesPaquete);
        !revisado) {
        std::promise<platform::Expected<PaqueteExtraido>> rechazo;
        rechazo.set_value(platform::unexpected(revisado.error()));
        *extraccion = rechazo.get_future();
    } else {
        *extraccion =
            std::async(std::launch::async, ExtraeSinRegistro, rutaPaquete, directorioCache, limitesPaquete);
    }
    Aplicacion::_->start_routine(EsperaExtraccion(extraccion, rutaPaquete, std::move(termina)));
}

} // namespace Quelt
