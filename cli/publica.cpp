/*
 * Uploads a package through the publishing service from a process without a window. The arguments
 * and settings are read first, then the package is checked, and only then does SubidaNovela start,
 * with Cargas making its requests and Estados printing its status texts. A local event loop runs
 * until the upload reports its result or Ctrl+C ends the wait. After a successful upload the loop
 * runs a second time, so that the last request can leave before the process ends.
 */
#include "cli/publica.h"

#include "document/paquetenovela.h"
#include "document/subidanovela.h"
#include "platform/cloud/cloud_storage.h"
#include "platform/files/configuration.h"
#include "platform/modules/zip_archive.h"
#include "platform/resources/resource_request.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <list>

namespace Cli {

namespace {

// Shared between the signal handler and the vigia timer in Ejecuta; this is the type the language
// lets a handler write.
volatile std::sig_atomic_t interrumpida = 0;

// A signal can arrive in the middle of any call, so the handler only sets the flag and leaves Qt
// alone; the timer does the cancelling on the event loop.
void Interrumpe(int)
{
    interrumpida = 1;
}

// How long the completion notice may take before the command ends without its answer.
constexpr int esperaAvisoMilisegundos = 10000;

struct Argumentos {
    QString paquete;
    QString email;
    QString servidor;
};

// The settings are read first and their options must be gone from the list by the time the loop
// runs, since it refuses any argument with a leading dash other than --email.
platform::Expected<Argumentos> LeeArgumentos(QStringList argumentos, platform::Configuration& configuracion)
{
    if (platform::Expected<void> leida = configuracion.read_all(argumentos); !leida)
        return platform::unexpected(leida.error());
    Argumentos leidos;
    leidos.servidor = configuracion.text(QStringLiteral("servidor"));
    std::optional<QString> email;
    for (qsizetype indice = 0; indice < argumentos.size(); ++indice) {
        const QString& argumento = argumentos[indice];
        if (argumento == u"--email") {
            if (indice + 1 >= argumentos.size())
                return platform::unexpected(QStringLiteral("--email needs a value; see --help"));
            // Stepping the index here keeps the address from being taken for the package on the
            // next turn. If the option is repeated, the last one counts.
            email = argumentos[++indice];
        } else if (argumento.startsWith(QStringLiteral("--email="))) {
            // "--email=" is 8 characters long, so "--email=x" leaves "x"; an empty rest is refused
            // after the loop.
            email = argumento.mid(8);
        } else if (argumento.startsWith(u'-')) {
            return platform::unexpected(QStringLiteral("unknown option %1; see --help").arg(argumento));
        } else if (!leidos.paquete.isEmpty()) {
            return platform::unexpected(QStringLiteral("takes one package file; see --help"));
        } else {
            leidos.paquete = argumento;
        }
    }
    if (leidos.paquete.isEmpty())
        return platform::unexpected(QStringLiteral("needs a package file; see --help"));
    if (!email || email->isEmpty())
        return platform::unexpected(QStringLiteral("needs --email ADDRESS; see --help"));
    leidos.email = *email;
    return leidos;
}

// A package is a zip archive that holds the novel text "_", found without extracting it.
platform::Expected<void> CompruebaPaquete(const QString& ruta)
{
    // The result has two levels: an error means the archive could not be read, while a success
    // holding nothing means it has no such entry. The text limit is the one Ejecuta sets just
    // before.
    const auto texto = platform::ZipArchive::read_entry(ruta, Documento::PaqueteNovela::entradaTexto,
                                                        platform::ResourceRequest::limits().largest_text,
                                                        Documento::PaqueteNovela::limitesPaquete);
    if (!texto)
        return platform::unexpected(QStringLiteral("cannot read %1: %2").arg(ruta, texto.error()));
    if (!*texto)
        return platform::unexpected(QStringLiteral("%1 is not a package: it holds no novel").arg(ruta));
    return {};
}

// Fetches without the application's frame loop: each request is kept until it is done,
// then its callback runs on the event loop.
class Cargas {
public:
    Cargas()
    {
        // The timer looks for finished requests every 10 ms, but starts only with the first
        // request.
        m_reloj.setInterval(10);
        QObject::connect(&m_reloj, &QTimer::timeout, [this] { Revisa(); });
    }

    // The service's answers are small texts.
    void Carga(const QString& direccion,
               std::function<void(std::shared_ptr<platform::ResourceRequest>)> carga)
    {
        m_pendientes.push_back(
            {platform::ResourceRequest::issue(QUrl(direccion), platform::ResourceKind::text),
             std::move(carga)});
        m_reloj.start();
    }

    // A request leaves the list before its callback runs, so this can already be true while the
    // last callback is at work.
    bool Vacias() const { return m_pendientes.empty(); }

private:
    struct Pendiente {
        std::shared_ptr<platform::ResourceRequest> peticion;
        std::function<void(std::shared_ptr<platform::ResourceRequest>)> carga;
    };

    void Revisa()
    {
        for (auto pendiente = m_pendientes.begin(); pendiente != m_pendientes.end();) {
            if (!pendiente->peticion->is_done()) {
                ++pendiente;
                continue;
            }
            // The request is taken out before its callback runs because that callback may call
            // Carga again. If the erased one was last, the iterator is at the end, a new request
            // goes in before it, and the next tick looks at it.
            Pendiente hecha = std::move(*pendiente);
            pendiente = m_pendientes.erase(pendiente);
            if (hecha.carga)
                hecha.carga(hecha.peticion);
        }
        // Checked after the callbacks, so a request one of them has just added keeps the timer
        // running.
        if (m_pendientes.empty())
            m_reloj.stop();
    }

    // A list, because adding to it leaves the iterator held in Revisa valid; a vector could move
    // its elements.
    std::list<Pendiente> m_pendientes;
    QTimer m_reloj;
};

// The status texts on standard error as they change; the progress of one upload rewrites
// its own line.
class Estados {
public:
    explicit Estados(QString paquete) : m_paquete(std::move(paquete)) {}

    void Muestra(const QString& texto)
    {
        // With "b.kolmax" as the package, "b.kolmax" and "b.kolmax (40" count as progress, but
        // "b.kolmax.old" does not.
        const bool avance = texto == m_paquete || texto.startsWith(m_paquete + QStringLiteral(" ("));
        // An open progress line is either rewritten from its start by more progress or closed by a
        // line feed before another text.
        if (m_enLinea)
            std::fputs(avance ? "\r" : "\n", stderr);
        std::fputs(qUtf8Printable(texto), stderr);
        m_enLinea = avance;
        if (!avance)
            std::fputs("\n", stderr);
        std::fflush(stderr);
    }

    // Closes a progress line left open, so that a later message starts on its own line; a second
    // call prints nothing.
    void Termina()
    {
        if (m_enLinea)
            std::fputs("\n", stderr);
        m_enLinea = false;
    }

private:
    QString m_paquete;
    bool m_enLinea = false;
};

} // namespace

QString Publica::nombre() const
{
    return QStringLiteral("publish");
}

QString Publica::resumen() const
{
    return QStringLiteral("register a package with the publisher and upload it");
}

QString Publica::ayuda() const
{
    return QStringLiteral(
        "usage: kolma-cli publish BOOK.kolmax --email ADDRESS\n"
        "\n"
        "Does what the application's publication panel does with a written package: asks the\n"
        "publishing service (the setting servidor) for a package name under the e-mail address,\n"
        "uploads the package to the publisher's Dropbox folder under that name, and tells the\n"
        "service it has arrived. The status texts go to standard error as they change. Ctrl+C\n"
        "cancels the upload.\n"
        "\n"
        "Settings as in the application: kolma.conf in the user's configuration folder, KOLMA_<NAME>\n"
        "environment variables and --NAME VALUE options. The Dropbox access (dropboxToken, or\n"
        "dropboxRefreshToken with dropboxAppKey) is read only from the file and the environment.\n"
        "\n"
        "Exit status: 0 uploaded; 1 the package cannot be read; 2 bad arguments; 4 the service\n"
        "refused the address; 5 no service or Dropbox access configured, no answer, a bad answer, or the\n"
        "upload failed or was cancelled.\n");
}

Salida Publica::Ejecuta(const QStringList& argumentos)
{
    platform::Configuration configuracion = platform::Configuration::standard();
    const platform::Expected<Argumentos> leidos = LeeArgumentos(argumentos, configuracion);
    if (!leidos)
        return Falla(Salida::erronea, leidos.error());
    // Must come before the package check, which reads the largest text size from these limits.
    platform::ResourceRequest::set_limits(platform::FetchLimits::from(configuracion));
    if (const platform::Expected<void> paquete = CompruebaPaquete(leidos->paquete); !paquete)
        return Falla(Salida::ilegible, paquete.error());
    if (leidos->servidor.trimmed().isEmpty())
        return Falla(Salida::fallida, QStringLiteral("no publishing service is configured: set servidor"));

    platform::CloudStorage& nube = platform::CloudStorage::main();
    nube.configure(configuracion);
    // Declared before the upload object, whose fetch function holds a reference to it, and so
    // destroyed after it.
    Cargas cargas;
    SubidaNovela subida(
        {leidos->servidor, Comando::identidadAplicacion, Comando::versionAplicacion},
        [&cargas](const QString& direccion, const QString&, auto carga) {
            cargas.Carga(direccion, std::move(carga));
        },
        nube);
    Estados estados(leidos->paquete);
    QObject::connect(&subida, &SubidaNovela::estadoCambiado,
                     [&estados](const QString& texto) { estados.Muestra(texto); });
    QEventLoop bucle;
    std::optional<SubidaNovela::Resultado> resultado;
    // The result is stored as well as ending the loop, because the signal may come while Sube is
    // still running and quitting a loop not yet started has no effect.
    QObject::connect(&subida, &SubidaNovela::terminada, [&](SubidaNovela::Resultado terminada) {
        resultado = terminada;
        bucle.quit();
    });

    interrumpida = 0;
    // The previous handler is kept so that it can be put back once the upload is over.
    const auto anterior = std::signal(SIGINT, Interrumpe);
    QTimer vigia;
    vigia.setInterval(50);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (!interrumpida)
            return;
        // Cleared so that one Ctrl+C is acted on once; a later one sets it again.
        interrumpida = 0;
        // An upload under way ends through its failure; a request still out has nothing to stop.
        if (subida.cancelacionSubida)
            subida.Cancela();
        else
            bucle.quit();
    });
    vigia.start();

    subida.Sube(QFileInfo(leidos->paquete).absoluteFilePath(), leidos->email);
    // Entering the loop with the result already in would wait for a signal that has passed.
    if (!resultado)
        bucle.exec();
    vigia.stop();
    // From here on Ctrl+C does what it did before the upload, also during the wait for the notice.
    std::signal(SIGINT, anterior);
    estados.Termina();

    // Still empty when Ctrl+C ended the loop with no upload under way to report a failure.
    if (!resultado)
        return Falla(Salida::fallida, QStringLiteral("cancelled"));
    switch (*resultado) {
    case SubidaNovela::Resultado::subida: {
        // The notice is not waited for in the application, but a process that ends at once
        // would never send it.
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &bucle, &QEventLoop::quit);
        QTimer revision;
        QObject::connect(&revision, &QTimer::timeout, [&] {
            if (cargas.Vacias())
                bucle.quit();
        });
        // Whichever comes first ends the wait: no request pending, looked at every 10 ms, or the
        // limit of 10 seconds. Both give success, as the package is already uploaded.
        limite.start(esperaAvisoMilisegundos);
        revision.start(10);
        bucle.exec();
        return Salida::correcta;
    }
    case SubidaNovela::Resultado::emailInvalido:
        return Salida::rechazada;
    case SubidaNovela::Resultado::fallida:
    case SubidaNovela::Resultado::sinServicio:
    case SubidaNovela::Resultado::sinAcceso:
        return Salida::fallida;
    }
    return Salida::fallida;
}

} // namespace Cli
