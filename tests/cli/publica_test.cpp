// kolma-cli publish against the loopback publishing service and Dropbox, run as a separate
// process while this one serves them.
#include "platform/modules/zip_archive.h"
#include "tests/cli/corrida.h"
#include "tests/support/dropbox_fake.h"
#include "tests/support/frames.h"
#include "tests/support/printers.h"
#include "tests/support/publishing_service_fake.h"
#include "tests/support/streaming_server.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <signal.h>

using Reply = PublishingServiceFake::Reply;

namespace {

const QByteArray token = "sl.cli-secret-93d0";

// Keeps both fakes in this process while the command runs as a child, so a test has to wait
// through Espera or step_until; blocking here would leave the command's requests unanswered.
class PublicaTest : public Pruebas::CarpetaCli {
protected:
    void SetUp() override
    {
        dropbox.accept_token(token);
        // Fills 200 KiB with values from 0 to 252: index 1 gives 13, index 20 gives 260 % 253 = 7.
        // The pattern repeats every 253 bytes, an odd length, so neighbouring power-of-two blocks
        // differ.
        for (int indice = 0; indice < 200 * 1024; ++indice)
            bytes.append(static_cast<char>(indice * 13 % 253));
        paquete = Ruta(QStringLiteral("book.kolmax"));
        // The "_" entry is required: a package holding just "0" is refused with code 1 further
        // down. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(platform::ZipArchive::write(
            paquete, {{QStringLiteral("_"), "novel text"}, {QStringLiteral("0"), bytes}}));
        // Settings only from here: no configuration file of whoever runs the tests.
        entorno.insert(QStringLiteral("HOME"), carpeta.path());
        entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), carpeta.path());
        entorno.insert(QStringLiteral("KOLMA_DROPBOXTOKEN"), QString::fromLatin1(token));
        entorno.insert(QStringLiteral("KOLMA_DROPBOXAPI"), dropbox.address().toString());
        entorno.insert(QStringLiteral("KOLMA_DROPBOXCONTENT"), dropbox.address().toString());
    }

    // Returns while the command is still running, which lets a test act on it before calling
    // Espera. ASSERT_TRUE needs a void function; a failed start leaves this method but does not
    // stop its caller.
    void Inicia(const QStringList& argumentos)
    {
        // The environment is handed over here, so a test that inserts or removes a setting in
        // entorno has to do it before calling Inicia or Publica.
        proceso.setProcessEnvironment(entorno);
        proceso.start(QStringLiteral(KOLMA_BINARY_DIR "/bin/kolma-cli"), QStringList{"publish"} + argumentos);
        ASSERT_TRUE(proceso.waitForStarted());
    }

    // Serves the fakes while the command runs.
    Corrida Espera()
    {
        // Polls the state instead of calling waitForFinished, which would block this thread while
        // the command waits for the fakes.
        EXPECT_TRUE(step_until([this] { return proceso.state() == QProcess::NotRunning; }, 30000));
        // Fills the fields in order: exit code, exit status, standard output, standard error.
        // Reading empties the buffers, and proceso can then be started again for the next case of
        // a loop.
        Corrida corrida{proceso.exitCode(), proceso.exitStatus(), proceso.readAllStandardOutput(),
                        proceso.readAllStandardError()};
        EXPECT_FALSE(corrida.errores.contains(token)) << corrida.errores.toStdString();
        EXPECT_FALSE(corrida.salidaEstandar.contains(token));
        return corrida;
    }

    Corrida Publica(const QStringList& argumentos)
    {
        Inicia(argumentos);
        return Espera();
    }

    QStringList Servicio() const { return {QStringLiteral("--servidor"), servicio.address().toString()}; }

    PublishingServiceFake servicio;
    DropboxFake dropbox;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // Declared after the fakes and so destroyed before them: if a wait failed, its destructor
    // kills the command while the servers still exist.
    QProcess proceso;
    QString paquete;
    QByteArray bytes;
};

TEST_F(PublicaTest, UploadsThePackageUnderTheServicesNameAndSendsTheNotice)
{
    servicio.answer(Reply::created, QStringLiteral("pkg-77.kolmax"));
    const Corrida corrida = Publica(QStringList{paquete, "--email", "ana+libros@example.com"} + Servicio());
    ASSERT_EQ(corrida.salida, 0) << corrida.errores.toStdString();

    QFile escrito(paquete);
    ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
    EXPECT_EQ(dropbox.file(QStringLiteral("/pkg-77.kolmax")), escrito.readAll());
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(servicio.package_requests().size(), 1);
    EXPECT_EQ(servicio.package_requests().front().queryItemValue(QStringLiteral("em"), QUrl::FullyDecoded),
              QStringLiteral("ana+libros@example.com"));
    EXPECT_EQ(servicio.package_requests().front().queryItemValue(QStringLiteral("ap")),
              QStringLiteral("co.quelt.kolma"));
    ASSERT_EQ(servicio.notices().size(), 1);
    EXPECT_EQ(servicio.notices().front().queryItemValue(QStringLiteral("nb")),
              QStringLiteral("pkg-77.kolmax"));
    // The path, then its progress rewriting the same line, ending at a hundred.
    const QByteArray ruta = paquete.toUtf8();
    EXPECT_TRUE(corrida.errores.startsWith(ruta)) << corrida.errores.toStdString();
    EXPECT_TRUE(
        corrida.errores.endsWith("\r" + ruta + " (100%)\nDone! The package was uploaded as pkg-77.kolmax.\n"))
        << corrida.errores.toStdString();
    // Progress updates begin with a carriage return, so the two newlines are the one after 100%
    // and the one after the closing message.
    EXPECT_EQ(corrida.errores.count('\n'), 2) << corrida.errores.toStdString();
    EXPECT_TRUE(corrida.salidaEstandar.isEmpty());
}

// One row of the table below. caso ends up in the test's name, so it may hold just letters, digits
// and underscores; nombre is the package name the service answers with; texto lacks the final
// newline, which the test adds.
struct SalidaEsperada {
    const char* caso;
    Reply respuesta;
    QString nombre;
    int codigo;
    QByteArray texto;
};

void PrintTo(const SalidaEsperada& salida, std::ostream* flujo)
{
    *flujo << salida.caso;
}

class PublicaSalidaTest : public PublicaTest, public testing::WithParamInterface<SalidaEsperada> {};

// Compares the whole of standard error, so not even a progress line may appear: these answers have
// to end the command before it contacts Dropbox.
TEST_P(PublicaSalidaTest, EndsWithItsCodeAndItsText)
{
    servicio.answer(GetParam().respuesta, GetParam().nombre);
    const Corrida corrida = Publica(QStringList{paquete, "--email", "ana@example.com"} + Servicio());
    EXPECT_EQ(corrida.salida, GetParam().codigo) << corrida.errores.toStdString();
    EXPECT_EQ(corrida.errores, GetParam().texto + "\n");
    EXPECT_TRUE(dropbox.calls().isEmpty());
    EXPECT_TRUE(servicio.notices().isEmpty());
}

// A refused email has its own code, 4; the other rows share 5 and one text. In name_climbing the
// service reports success, yet a name that climbs out through ".." has to be rejected before any
// upload.
INSTANTIATE_TEST_SUITE_P(
    Respuestas, PublicaSalidaTest,
    testing::Values(
        SalidaEsperada{"email_refused", Reply::email_refused, {}, 4, "Failed! Enter a valid email address."},
        SalidaEsperada{
            "garbage", Reply::garbage, {}, 5, "Failed! Check your network connection and try again."},
        SalidaEsperada{
            "no_answer", Reply::nothing, {}, 5, "Failed! Check your network connection and try again."},
        SalidaEsperada{"name_climbing", Reply::created, QStringLiteral("../pkg.kolmax"), 5,
                       "Failed! Check your network connection and try again."}),
    [](const testing::TestParamInfo<SalidaEsperada>& info) { return std::string(info.param.caso); });

TEST_F(PublicaTest, UnreadablePackageAndBadArgumentsSendNothing)
{
    Escribe(QStringLiteral("plain.kolmax"), "not a zip");
    ASSERT_TRUE(
        platform::ZipArchive::write(Ruta(QStringLiteral("empty.kolmax")), {{QStringLiteral("0"), "x"}}));
    // Code 1 means the package could not be read, 2 that the arguments were refused. empty.kolmax
    // is a valid archive but lacks the "_" entry, so it belongs with the unreadable ones.
    const struct {
        QStringList argumentos;
        int codigo;
    } casos[] = {
        {{Ruta(QStringLiteral("missing.kolmax")), "--email", "ana@example.com"}, 1},
        {{Ruta(QStringLiteral("plain.kolmax")), "--email", "ana@example.com"}, 1},
        {{Ruta(QStringLiteral("empty.kolmax")), "--email", "ana@example.com"}, 1},
        {{paquete}, 2},
        {{paquete, "--email", ""}, 2},
        {{paquete, "--email", "ana@example.com", "--dropboxToken", "sl.in-the-process-list"}, 2},
    };
    for (const auto& caso : casos) {
        const Corrida corrida = Publica(caso.argumentos + Servicio());
        EXPECT_EQ(corrida.salida, caso.codigo) << caso.argumentos.join(u' ').toStdString();
        EXPECT_FALSE(corrida.errores.contains("sl.in-the-process-list"));
    }
    EXPECT_TRUE(servicio.server().requests().isEmpty());
}

TEST_F(PublicaTest, NoServiceAddressFailsWithoutSending)
{
    const Corrida corrida = Publica({paquete, "--email", "ana@example.com"});
    EXPECT_EQ(corrida.salida, 5);
    EXPECT_TRUE(corrida.errores.contains("no publishing service is configured"))
        << corrida.errores.toStdString();
}

// Without a Dropbox access the service is not asked, and the text says what is missing.
TEST_F(PublicaTest, NoDropboxAccessFailsWithoutAskingTheService)
{
    entorno.remove(QStringLiteral("KOLMA_DROPBOXTOKEN"));
    const Corrida corrida = Publica(QStringList{paquete, "--email", "ana@example.com"} + Servicio());
    EXPECT_EQ(corrida.salida, 5);
    EXPECT_EQ(corrida.errores,
              "Failed! No Dropbox access is configured: set dropboxToken, or dropboxRefreshToken "
              "with dropboxAppKey.\n");
    EXPECT_TRUE(servicio.server().requests().isEmpty());
}

// The service grants a name first and then Dropbox answers 409; a notice sent after that would
// announce a package that was not stored.
TEST_F(PublicaTest, FailedUploadEndsWithFiveAndNoNotice)
{
    servicio.answer(Reply::created, QStringLiteral("pkg.kolmax"));
    DropboxFake::Fault fallo;
    fallo.status = 409;
    fallo.body = R"({"error_summary": "path/insufficient_space/"})";
    dropbox.fail_next("/2/files/upload", fallo);
    const Corrida corrida = Publica(QStringList{paquete, "--email", "ana@example.com"} + Servicio());
    EXPECT_EQ(corrida.salida, 5);
    // Matches just the end because the progress line comes first here; the leading newline
    // requires the failure text to start on its own line.
    EXPECT_TRUE(corrida.errores.endsWith("\nFailed! Check your network connection and try again.\n"))
        << corrida.errores.toStdString();
    EXPECT_TRUE(servicio.notices().isEmpty());
}

TEST_F(PublicaTest, InterruptCancelsTheUploadInFlight)
{
    servicio.answer(Reply::created, QStringLiteral("pkg.kolmax"));
    DropboxFake::Fault atasco;
    atasco.stall = true;
    dropbox.fail_next("/2/files/upload", atasco);
    Inicia(QStringList{paquete, "--email", "ana@example.com"} + Servicio());
    // Waits until the fake holds the stalled upload, so that SIGINT arrives during the transfer
    // and not during start-up or the request to the service.
    ASSERT_TRUE(step_until([this] { return dropbox.stalled() == 1; }));
    ::kill(static_cast<pid_t>(proceso.processId()), SIGINT);
    const Corrida corrida = Espera();
    // NormalExit shows that the command handled the signal and left by itself; QProcess reports
    // death by a signal as CrashExit.
    EXPECT_EQ(corrida.estado, QProcess::NormalExit);
    EXPECT_EQ(corrida.salida, 5);
    // Polled, because the fake may notice the closed connection only after the process has ended.
    EXPECT_TRUE(step_until([this] { return dropbox.abandoned_stalls() == 1; }));
    EXPECT_FALSE(dropbox.file(QStringLiteral("/pkg.kolmax")));
    EXPECT_TRUE(servicio.notices().isEmpty());
}

// A service whose answer trickles, or never ends, fails the command by the window's rate or
// the size limit, without a deadline for the whole answer.
TEST_F(PublicaTest, AServiceAnswerThatTricklesOrRunsOnEndsTheCommand)
{
    // The first answer has to fall short of the window's 64 bytes; the second, 1 << 30 bytes, is
    // 1024 times the text limit of 1048576.
    entorno.insert(QStringLiteral("KOLMA_VENTANATRANSFERENCIA"), QStringLiteral("300"));
    entorno.insert(QStringLiteral("KOLMA_BYTESMINIMOSVENTANA"), QStringLiteral("64"));
    entorno.insert(QStringLiteral("KOLMA_TAMANNOMAXIMOTEXTO"), QStringLiteral("1048576"));
    const struct {
        const char* caso;
        StreamingServer::Body respuesta;
    } casos[] = {
        {"a byte at a time", {1000, true, 1, 20}},
        {"a gigabyte", {qint64(1) << 30, false}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        StreamingServer servicioLento(caso.respuesta);
        const QString servidor = servicioLento.url(QString()).toString();
        const Corrida corrida = Publica({paquete, "--email", "ana@example.com", "--servidor", servidor});
        EXPECT_EQ(corrida.salida, 5) << corrida.errores.toStdString();
        EXPECT_EQ(corrida.errores, "Failed! Check your network connection and try again.\n");
        EXPECT_EQ(servicioLento.requests(), 1);
        // The server can write past the 1 MiB limit into socket buffers before the connection
        // closes, so the bound is a loose 64 MiB, still a sixteenth of the gigabyte.
        EXPECT_LT(servicioLento.bytes_sent(), qint64(64) << 20);
    }
    EXPECT_TRUE(dropbox.calls().isEmpty());
}

} // namespace
