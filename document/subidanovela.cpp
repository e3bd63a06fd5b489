/*
 * Carries a package through request, answer, upload and notice, each step started from the
 * callback of the one before. Sube checks the settings and sends the request, Responde reads the
 * answer, and SubeArchivo starts the upload, which ends in TerminaSubida or FallaSubida. An
 * attempt that stops before the upload ends in Falla instead. Overlapping attempts share the
 * cancellation source, the last uploaded name and the screen sleep setting.
 */
#include "document/subidanovela.h"

#include "document/serializacion.h"
#include "document/valor.h"
#include "platform/cloud/cloud_storage.h"
#include "platform/device/screen_sleep.h"
#include "platform/engine/log.h"
#include "platform/resources/resource_request.h"

#include <QPointer>
#include <QUrl>

namespace {

// A query value as a query component: every character but the unreserved ones is
// escaped, so "+", "&", "=", "#" and spaces reach the service as typed.
QString Componente(const QString& valor)
{
    // The encoded form is plain ASCII, so reading it as Latin-1 loses nothing: "a+b@c" becomes
    // "a%2Bb%40c".
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

} // namespace

// The storage is held by reference and must outlive this object.
SubidaNovela::SubidaNovela(Servicio servicio, Cargador cargador, platform::CloudStorage& nube,
                           QObject* parent)
    : QObject(parent), m_servicio(std::move(servicio)), m_cargador(std::move(cargador)), m_nube(nube)
{
}

std::optional<QString> SubidaNovela::Servidor() const
{
    // The paths are appended to the base address, so a closing slash would double.
    QString servidor = m_servicio.servidor.trimmed();
    // Several closing slashes all go, and a setting made only of slashes or spaces ends up empty,
    // which counts as no service.
    while (servidor.endsWith(QLatin1Char('/')))
        servidor.chop(1);
    if (servidor.isEmpty())
        return std::nullopt;
    return servidor;
}

std::optional<QString> SubidaNovela::DireccionPeticion(const QString& email) const
{
    const std::optional<QString> servidor = Servidor();
    if (!servidor)
        return std::nullopt;
    return *servidor + rutaPeticionPaquete + QStringLiteral("?f=s&am=dropbox&em=") + Componente(email) +
           QStringLiteral("&ap=") + Componente(m_servicio.identidad) + QStringLiteral("&vs=") +
           QString::number(m_servicio.version);
}

// Repeats the address built in DireccionPeticion except for the "em" value, so a change to the
// other parameters belongs in both.
std::optional<QString> SubidaNovela::RegistroPeticion() const
{
    const std::optional<QString> servidor = Servidor();
    if (!servidor)
        return std::nullopt;
    return *servidor + rutaPeticionPaquete + QStringLiteral("?f=s&am=dropbox&ap=") +
           Componente(m_servicio.identidad) + QStringLiteral("&vs=") + QString::number(m_servicio.version);
}

std::optional<QString> SubidaNovela::DireccionAviso(const QString& nombre) const
{
    const std::optional<QString> servidor = Servidor();
    if (!servidor)
        return std::nullopt;
    return *servidor + rutaAvisoPaquete + QStringLiteral("?f=s&nb=") + Componente(nombre);
}

// The ".." test matches anywhere in the name: "a..b" is refused, "a.b" passes. Tabs and line feeds
// count as control characters.
bool SubidaNovela::EsNombreAdmisible(const QString& nombre)
{
    // The name becomes one file in the publisher's folder: it may not climb out of it,
    // reach into a subfolder, or carry characters that no file name holds.
    if (nombre.isEmpty() || nombre.contains(QLatin1Char('/')) || nombre.contains(QStringLiteral("..")))
        return false;
    for (const QChar caracter : nombre)
        if (caracter.category() == QChar::Other_Control)
            return false;
    return true;
}

void SubidaNovela::Sube(const QString& rutaLocal, const QString& email)
{
    const std::optional<QString> direccion = DireccionPeticion(email);
    if (!direccion) {
        platform::Log::error(QStringLiteral(
            "No publishing service is configured: the setting servidor is empty, so nothing is sent"));
        // Sent although no request went out, so a listener waiting for the answer is released
        // before terminada arrives.
        emit peticionRespondida();
        Falla(Resultado::sinServicio);
        return;
    }
    // Checked before the service registers a package that could never arrive.
    if (!m_nube.access().is_configured()) {
        platform::Log::error(QStringLiteral("No Dropbox access is configured, so nothing is sent"));
        emit peticionRespondida();
        Falla(Resultado::sinAcceso);
        return;
    }
    // The answer comes after Sube has returned, so the callback holds its own copy of rutaLocal
    // and a QPointer, which turns null if this object is destroyed meanwhile.
    m_cargador(*direccion, RegistroPeticion().value_or(QString()),
               [subida = QPointer<SubidaNovela>(this),
                rutaLocal](std::shared_ptr<platform::ResourceRequest> peticion) {
                   if (subida)
                       subida->Responde(rutaLocal, peticion);
               });
}

// The answer is a serialized table: "r" holds the outcome and "nb" the package name, read only
// when the outcome is "paqueteCreado". The result is either that name or the reason to stop; a
// missing entry, a value that is not text or an unknown outcome all become fallida.
SubidaNovela::Respuesta SubidaNovela::LeeRespuesta(const std::shared_ptr<platform::ResourceRequest>& peticion)
{
    if (!peticion || !peticion->error().isEmpty())
        return Resultado::fallida;
    const std::optional<QString> cuerpo = peticion->text();
    const std::optional<Quelt::Valor> valor =
        cuerpo ? Quelt::Serializacion::Deserializa(*cuerpo) : std::optional<Quelt::Valor>();
    const Quelt::Tabla* tabla = valor ? valor->tabla() : nullptr;
    if (!tabla)
        return Resultado::fallida;
    const Quelt::Valor* resultado = tabla->Toma(Quelt::Valor(QStringLiteral("r")));
    const QString* textoResultado = resultado ? resultado->texto() : nullptr;
    if (!textoResultado)
        return Resultado::fallida;
    if (*textoResultado == QLatin1String("emailInvalido"))
        return Resultado::emailInvalido;
    if (*textoResultado != QLatin1String("paqueteCreado"))
        return Resultado::fallida;
    const Quelt::Valor* nombre = tabla->Toma(Quelt::Valor(QStringLiteral("nb")));
    const QString* textoNombre = nombre ? nombre->texto() : nullptr;
    if (!textoNombre)
        return Resultado::fallida;
    return *textoNombre;
}

void SubidaNovela::Responde(const QString& rutaLocal,
                            const std::shared_ptr<platform::ResourceRequest>& peticion)
{
    emit peticionRespondida();
    const Respuesta respuesta = LeeRespuesta(peticion);
    // A null pointer here means the variant holds the name. A refused e-mail address is not
    // logged, only reported through Falla.
    if (const Resultado* resultado = std::get_if<Resultado>(&respuesta)) {
        // A null request has no error to quote, so it takes the second message. The address handed
        // over for the log is the one without the e-mail.
        if (peticion && !peticion->error().isEmpty())
            platform::Log::error(QStringLiteral("The publishing service did not answer: ") +
                                 peticion->error_naming_address(RegistroPeticion().value_or(QString())));
        else if (*resultado == Resultado::fallida)
            platform::Log::error(QStringLiteral("The publishing service gave no package name"));
        Falla(*resultado);
        return;
    }
    const QString& nombre = std::get<QString>(respuesta);
    if (!EsNombreAdmisible(nombre)) {
        // The name is not logged: it is the service's, and may carry anything.
        platform::Log::error(
            QStringLiteral("The publishing service named a package that cannot be a file name"));
        Falla(Resultado::fallida);
        return;
    }
    SubeArchivo(rutaLocal, nombre);
}

// The switch has no default label, so a compiler can warn when a new Resultado is left out. The
// value subida is listed only for completeness: TerminaSubida writes its own text.
QString SubidaNovela::TextoFallo(Resultado resultado)
{
    switch (resultado) {
    case Resultado::emailInvalido:
        return textoEmailInvalido;
    case Resultado::sinServicio:
        return textoSinServicio;
    case Resultado::sinAcceso:
        return textoSinAcceso;
    case Resultado::subida:
    case Resultado::fallida:
        break;
    }
    return textoFalloRed;
}

// For attempts that end before SubeArchivo, so the screen sleep setting needs no restoring here.
// The text goes out before terminada, so a listener to the end already has the final status.
void SubidaNovela::Falla(Resultado resultado)
{
    emit estadoCambiado(TextoFallo(resultado));
    emit terminada(resultado);
}

// The name must have passed EsNombreAdmisible, because it is joined to the root as it is:
// "novela.zip" becomes "/novela.zip".
void SubidaNovela::SubeArchivo(const QString& rutaLocal, const QString& nombre)
{
    const QString rutaDropbox = QLatin1Char('/') + nombre;
    platform::Log::info(QStringLiteral("Uploading to Dropbox ") + rutaLocal + QStringLiteral(" to ") +
                        rutaDropbox);
    emit estadoCambiado(rutaLocal);
    // A phone that dims and sleeps would break the transfer.
    platform::ScreenSleep::set_allowed(false);
    // Each upload gets a new source, so a cancel meant for an earlier one does not carry over. The
    // earlier source is dropped, which is why Cancela reaches only the newest upload.
    cancelacionSubida.emplace();
    const QPointer<SubidaNovela> subida(this);
    platform::UploadHandlers manejadores;
    // The handlers may run after this method has returned, so they capture copies of the texts and
    // check the QPointer before touching the object.
    manejadores.progress = [subida, rutaLocal](const platform::UploadProgress& avance) {
        if (subida)
            emit subida->estadoCambiado(rutaLocal + QStringLiteral(" (") + QString::number(avance.percent) +
                                        QStringLiteral("%)"));
    };
    manejadores.success = [subida, nombre](const platform::UploadedFile& archivo) {
        if (subida)
            subida->TerminaSubida(nombre, archivo.text());
    };
    manejadores.failure = [subida, rutaLocal](const platform::UploadError& error) {
        if (subida)
            subida->FallaSubida(rutaLocal, error);
    };
    m_nube.upload(rutaLocal, rutaDropbox, std::move(manejadores), cancelacionSubida->token());
}

void SubidaNovela::TerminaSubida(const QString& nombre, const QString& descripcion)
{
    // Stored before the signals, so a slot that reads NombreSubido already sees the new name.
    m_nombreSubido = nombre;
    emit estadoCambiado(textoSubida.arg(nombre));
    // The object is still used after this signal, to build and send the notice, so a directly
    // connected slot must not delete it on the spot.
    emit terminada(Resultado::subida);
    platform::Log::info(QStringLiteral("Uploaded to Dropbox ") + descripcion);
    platform::ScreenSleep::set_allowed(true);
    // Nothing waits for the service's answer to the notice.
    if (const std::optional<QString> aviso = DireccionAviso(nombre))
        m_cargador(*aviso, {}, {});
}

// The status shows the network text whatever the cause; the actual message goes only to the log.
void SubidaNovela::FallaSubida(const QString& rutaLocal, const platform::UploadError& error)
{
    platform::Log::error(QStringLiteral("Failed upload to Dropbox ") + rutaLocal + QStringLiteral(": ") +
                         error.message);
    emit estadoCambiado(textoFalloRed);
    platform::ScreenSleep::set_allowed(true);
    emit terminada(Resultado::fallida);
}

// Emits nothing itself: the end of a cancelled upload is reported by the upload's own handlers.
// Calling it before any upload only allows the screen to sleep.
void SubidaNovela::Cancela()
{
    if (cancelacionSubida)
        cancelacionSubida->cancel();
    platform::ScreenSleep::set_allowed(true);
}
