#include "quelt/archivos.h"

#include "quelt/aplicacion.h"
#include "quelt/peticion.h"

#include "platform/log.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

namespace Quelt {

namespace {

// Qt's files read ":/..." from the application's embedded files, which no novel or setting
// may read or copy.
bool EsArchivoIncrustado(const QString& ruta, const QString& accion)
{
    if (!ruta.startsWith(u':'))
        return false;
    platform::Log::error(accion + ruta + QStringLiteral(": not a file of the file system"));
    return true;
}

// Writes bytes as the whole file at ruta. The old content is replaced only once the new
// one is complete on disk, so a failed write never leaves a cut file behind; only where the
// folder refuses the new file beside it is a writable file written in place.
bool EscribeArchivo(const QString& ruta, const QByteArray& bytes, QString& error)
{
    QSaveFile archivo(ruta);
    archivo.setDirectWriteFallback(true);
    const bool carpetaCerrada = !QFileInfo(QFileInfo(ruta).absolutePath()).isWritable();
    const bool abierto = archivo.open(QIODevice::WriteOnly);
    if (abierto && carpetaCerrada)
        platform::Log::info(QStringLiteral("Writing in place, the folder takes no new file: ") + ruta);
    if (!abierto || archivo.write(bytes) != bytes.size() || !archivo.commit()) {
        error = archivo.errorString();
        return false;
    }
    return true;
}

std::filesystem::path RutaDelSistema(const QString& ruta)
{
    return std::filesystem::path(QFile::encodeName(ruta).toStdString());
}

// Makes the backup a second name of the earlier file, which the save then replaces by a new
// one, so the earlier bytes stay under the backup's name without being read, written or synced
// again. Only a plain file in a folder that takes new files qualifies: a file written in place
// would change under both names, and a symbolic link would name the new bytes. False, with
// nothing changed, where the file system refuses the link (another device, no links).
bool EnlazaRespaldo(const QString& ruta, const QString& rutaRespaldo)
{
    const QFileInfo original(ruta);
    if (original.isSymLink() || !original.isFile() || !QFileInfo(original.absolutePath()).isWritable())
        return false;
    // The link takes a name of its own first, so that an earlier backup is only replaced whole.
    const QString provisional =
        rutaRespaldo +
        QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    std::error_code error;
    std::filesystem::create_hard_link(RutaDelSistema(ruta), RutaDelSistema(provisional), error);
    if (error)
        return false;
    std::filesystem::rename(RutaDelSistema(provisional), RutaDelSistema(rutaRespaldo), error);
    // A rename onto a name of the same file leaves both names, so the provisional one goes.
    std::error_code ignorado;
    std::filesystem::remove(RutaDelSistema(provisional), ignorado);
    return !error;
}

void CopiaRespaldo(const QString& ruta, const QString& rutaRespaldo)
{
    QFile original(ruta);
    if (!original.open(QIODevice::ReadOnly)) {
        platform::Log::error(QStringLiteral("Could not back up ") + ruta + QStringLiteral(": ") +
                             original.errorString());
        return;
    }
    QString error;
    if (!EscribeArchivo(rutaRespaldo, original.readAll(), error))
        platform::Log::error(QStringLiteral("Could not back up ") + ruta + QStringLiteral(" to ") +
                             rutaRespaldo + QStringLiteral(": ") + error);
}

void RespaldaArchivo(const QString& ruta, const QString& rutaRespaldo)
{
    if (!EnlazaRespaldo(ruta, rutaRespaldo))
        CopiaRespaldo(ruta, rutaRespaldo);
}

} // namespace

void Archivos::GuardaTexto(const QString& ruta, const QString& texto, const QString& rutaRespaldo)
{
    if (ruta.isEmpty() || EsArchivoIncrustado(ruta, QStringLiteral("Could not save ")))
        return;
    if (!rutaRespaldo.isEmpty() && QFile::exists(ruta))
        RespaldaArchivo(ruta, rutaRespaldo);
    QString error;
    if (!EscribeArchivo(ruta, texto.toUtf8(), error)) {
        platform::Log::error(QStringLiteral("Could not save ") + ruta + QStringLiteral(": ") + error);
        return;
    }
    platform::Log::info(QStringLiteral("Saved file ") + ruta);
}

std::optional<QString> Archivos::CargaTexto(const QString& ruta)
{
    if (ruta.isEmpty() || EsArchivoIncrustado(ruta, QStringLiteral("Could not load ")))
        return std::nullopt;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        platform::Log::error(QStringLiteral("Could not load ") + ruta + QStringLiteral(": ") +
                             archivo.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError) {
        platform::Log::error(QStringLiteral("Could not load ") + ruta + QStringLiteral(": ") +
                             archivo.errorString());
        return std::nullopt;
    }
    // The decoder drops a leading byte-order mark; without one the text is UTF-8.
    const auto codificacion = QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
    QStringDecoder decodificador(codificacion);
    QString texto = decodificador.decode(bytes);
    // An empty file is an empty text, not a missing one.
    if (texto.isNull())
        texto = QStringLiteral("");
    return texto;
}

namespace {

platform::Routine CargaEnRutina(QString ruta,
                                std::function<void(std::shared_ptr<platform::ResourceRequest>)> carga,
                                bool forzada)
{
    co_await Peticion::EsperaTurno(ruta, forzada);
    Peticion peticion(ruta);
    co_await peticion.Espera();
    auto terminada = peticion.Termina();
    if (carga)
        carga(terminada);
}

} // namespace

void Archivos::CargaRed(const QString& ruta,
                        std::function<void(std::shared_ptr<platform::ResourceRequest>)> carga, bool forzada)
{
    const QString recortada = ruta.trimmed();
    if (recortada.isEmpty() || !Aplicacion::_) {
        if (!recortada.isEmpty())
            platform::Log::error(QStringLiteral("No application object to load ") + recortada);
        if (carga)
            carga(nullptr);
        return;
    }
    Aplicacion::_->start_routine(CargaEnRutina(recortada, std::move(carga), forzada));
}

} // namespace Quelt
