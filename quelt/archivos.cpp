/*
 * Saves and loads text files and fetches resources through requests. Text is read and written
 * inside the call, and the return value tells whether it worked. CargaRed instead starts a routine
 * on the application object, which waits its turn, runs a Peticion and hands the finished request
 * to the callback.
 */
#include "quelt/archivos.h"

#include "quelt/aplicacion.h"
#include "quelt/peticion.h"

#include "platform/engine/log.h"
#include "platform/files/file_writer.h"
#include "platform/resources/resource_request.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Quelt {

namespace {

// Qt's files read ":/..." from the application's embedded files, which no novel or setting
// may read or copy.
bool EsArchivoIncrustado(const QString& ruta, const QString& accion)
{
    // Only the first character counts, so a path with a drive letter such as "C:/a.txt" passes.
    if (!ruta.startsWith(u':'))
        return false;
    platform::Log::error(accion + ruta + QStringLiteral(": not a file of the file system"));
    return true;
}

} // namespace

platform::Expected<void> Archivos::GuardaTexto(const QString& ruta, const QString& texto,
                                               const QString& rutaRespaldo)
{
    // toUtf8 adds no byte-order mark, and CargaTexto takes unmarked bytes as UTF-8, so both sides
    // agree on the encoding.
    const platform::Expected<void> guardado = platform::FileWriter::write(ruta, texto.toUtf8(), rutaRespaldo);
    if (!guardado) {
        platform::Log::error(QStringLiteral("Could not save ") + ruta + QStringLiteral(": ") +
                             guardado.error());
        return guardado;
    }
    // A warning does not make the save fail: the caller gets a success that still carries it.
    if (guardado.has_warning())
        platform::Log::error(QStringLiteral("Saved without a backup ") + ruta + QStringLiteral(": ") +
                             guardado.warning());
    platform::Log::info(QStringLiteral("Saved file ") + ruta);
    return guardado;
}

std::optional<QString> Archivos::CargaTexto(const QString& ruta)
{
    // An empty path gives no text and no log line; an embedded one is logged by the check.
    if (ruta.isEmpty() || EsArchivoIncrustado(ruta, QStringLiteral("Could not load ")))
        return std::nullopt;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        platform::Log::error(QStringLiteral("Could not load ") + ruta + QStringLiteral(": ") +
                             archivo.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = archivo.readAll();
    // readAll returns what it has even when reading breaks off, so error() is needed to tell a cut
    // text from a whole one.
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
                                bool forzada, platform::ResourceKind tipo, QString registro)
{
    // The turn is asked for under registro, or under the path when registro is empty. The Peticion
    // is made only after the turn has come.
    co_await Peticion::EsperaTurno(registro.isEmpty() ? ruta : registro, forzada);
    Peticion peticion(ruta, tipo, registro);
    co_await peticion.Espera();
    auto terminada = peticion.Termina();
    if (carga)
        carga(terminada);
}

} // namespace

void Archivos::CargaRed(const QString& ruta,
                        std::function<void(std::shared_ptr<platform::ResourceRequest>)> carga, bool forzada,
                        platform::ResourceKind tipo, const QString& registro)
{
    const QString recortada = ruta.trimmed();
    // carga is still called here, with null and before CargaRed returns, so callbacks must accept
    // both. A missing application object is logged, an empty path is not.
    if (recortada.isEmpty() || !Aplicacion::_) {
        if (!recortada.isEmpty())
            platform::Log::error(QStringLiteral("No application object to load ") +
                                 (registro.isEmpty() ? recortada : registro));
        if (carga)
            carga(nullptr);
        return;
    }
    // The routine runs on the application object, so it does not depend on a component of the
    // caller. The trimmed path is used from here on, so surrounding spaces do not make a different
    // request.
    Aplicacion::_->start_routine(CargaEnRutina(recortada, std::move(carga), forzada, tipo, registro));
}

} // namespace Quelt
