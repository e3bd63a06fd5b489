#pragma once

#include "platform/cloud/upload_handlers.h"
#include "platform/engine/cancellation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace platform {
class CloudStorage;
class ResourceRequest;
} // namespace platform

// The steps that hand a written package to the publisher: the package request to the
// publishing service, the upload of the file to the publisher's Dropbox folder under the
// name the service gives, and the completion notice. The application's controller and the
// command-line companion both run them; they show what happens through the signals.
class SubidaNovela : public QObject {
    Q_OBJECT
public:
    enum class Resultado {
        subida,
        // The service refused the e-mail address; nothing was uploaded.
        emailInvalido,
        // No answer, a bad answer, an unusable name, or the upload failed or was cancelled.
        fallida,
        // No service address is configured; nothing was sent.
        sinServicio,
        // No Dropbox access is configured; nothing was sent, the service was not asked.
        sinAcceso,
    };
    Q_ENUM(Resultado)

    // Fetches an address and calls back once, later, with the finished request or with
    // null; the callback may be empty when nobody reads the answer. The log names the fetch
    // by the second text, which leaves out what the address must not show.
    using Cargador = std::function<void(const QString& direccion, const QString& registro,
                                        std::function<void(std::shared_ptr<platform::ResourceRequest>)>)>;

    // Who asks: the identity and version of the application, sent with the package request.
    struct Servicio {
        QString servidor;
        QString identidad;
        qint32 version = 0;
    };

    static inline const QString rutaPeticionPaquete = QStringLiteral("/$/paquetes/crea-paquete.php");
    static inline const QString rutaAvisoPaquete = QStringLiteral("/$/paquetes/envia-paquete.php");
    static inline const QString textoEmailInvalido = QStringLiteral("Failed! Enter a valid email address.");
    static inline const QString textoFalloRed =
        QStringLiteral("Failed! Check your network connection and try again.");
    static inline const QString textoSinServicio =
        QStringLiteral("Failed! No publishing service is configured: set servidor.");
    static inline const QString textoSinAcceso =
        QStringLiteral("Failed! No Dropbox access is configured: set dropboxToken, or dropboxRefreshToken "
                       "with dropboxAppKey.");
    // Said once the package is in the publisher's folder, with the name the service gave it.
    static inline const QString textoSubida = QStringLiteral("Done! The package was uploaded as %1.");

    SubidaNovela(Servicio servicio, Cargador cargador, platform::CloudStorage& nube,
                 QObject* parent = nullptr);

    // Asks the service for a package name for the address, then uploads the file at
    // rutaLocal under it; without a service address or a Dropbox access nothing is sent. Every call is one
    // attempt of its own; only the newest upload can be cancelled.
    void Sube(const QString& rutaLocal, const QString& email);
    // Cancels the newest upload, when there is one, and lets the screen sleep again. A
    // package request still out is not stopped.
    void Cancela();

    // The address of the package request and of the completion notice; none without a
    // service address.
    std::optional<QString> DireccionPeticion(const QString& email) const;
    // The package request's address as the log shows it: without the e-mail address.
    std::optional<QString> RegistroPeticion() const;
    std::optional<QString> DireccionAviso(const QString& nombre) const;
    // Whether a name from the service can stand as one file in the publisher's folder.
    static bool EsNombreAdmisible(const QString& nombre);
    // What the status says of an attempt that ended so.
    static QString TextoFallo(Resultado resultado);

    // The newest upload's cancellation source; it stays after that upload ends.
    std::optional<platform::CancellationSource> cancelacionSubida;
    // The name the service gave the newest package uploaded; empty before one is.
    const QString& NombreSubido() const { return m_nombreSubido; }

signals:
    // The status text of the upload changed.
    void estadoCambiado(const QString& texto);
    // The package request has answered (or could not be sent).
    void peticionRespondida();
    // The attempt is over: uploaded, refused or failed.
    void terminada(SubidaNovela::Resultado resultado);

private:
    using Respuesta = std::variant<QString, Resultado>;

    std::optional<QString> Servidor() const;
    static Respuesta LeeRespuesta(const std::shared_ptr<platform::ResourceRequest>& peticion);
    void Responde(const QString& rutaLocal, const std::shared_ptr<platform::ResourceRequest>& peticion);
    void Falla(Resultado resultado);
    void SubeArchivo(const QString& rutaLocal, const QString& nombre);
    void TerminaSubida(const QString& nombre, const QString& descripcion);
    void FallaSubida(const QString& rutaLocal, const platform::UploadError& error);

    Servicio m_servicio;
    Cargador m_cargador;
    platform::CloudStorage& m_nube;
    QString m_nombreSubido;
};
