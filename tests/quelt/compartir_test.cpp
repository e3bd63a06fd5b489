// A mail with a capture attached, sent on the desktop through the mail command the user set.
#include "quelt/compartir.h"

#include "platform/device/desktop_android_runtime.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/configuration.h"
#include "platform/screens/screen_service.h"
#include "quelt/android/aplicacion.h"
#include "tests/support/frames.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using platform::Log;

// Keeps a mail from leaving the test: the mail command is a script in a temporary folder, and
// addresses that would be opened are only noted down.
class CompartirTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        platform::Engine::instance().reset();
        platform::ScreenService::reset();
        // Stands in for opening an address and reports success. The address is kept fully encoded,
        // so that the escapes in it can be compared.
        platform::ScreenService::set_url_opener([this](const QUrl& direccion) {
            abiertas.append(direccion.toString(QUrl::FullyEncoded));
            return true;
        });
        Quelt::Android::Aplicacion::Olvida();
        Log::clear();
        QFile archivo(adjunto);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write("png");
    }
    // The opener holds a pointer to this fixture and the installed runtime was set up with its
    // script, so both are removed before the fixture goes.
    void TearDown() override
    {
        Quelt::Android::Aplicacion::Olvida();
        platform::AndroidRuntime::install(nullptr);
        platform::ScreenService::reset();
    }

    // A mail program of the test's own: it writes its arguments, each ended by a NUL, then
    // exits with the code given. It is reached through the user's setting, as a start reaches it.
    void PoneProgramaDeCorreo(int salida)
    {
        QFile programa(rutaPrograma);
        ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
        // The shell's printf repeats its format for each argument, giving one NUL-ended entry
        // apiece, so spaces within an argument survive. The arguments go to a file named after the
        // script plus ".args", which each run overwrites.
        programa.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args\"\nexit %1\n").arg(salida).toUtf8());
        // Closed before it is run: the text must have reached the disk, and Linux refuses to
        // execute a file that is still open for writing.
        programa.close();
        QFile::setPermissions(rutaPrograma, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::Configuration configuracion = platform::Configuration::standard();
        ASSERT_TRUE(configuracion.set(QStringLiteral("comandoCorreo"), rutaPrograma));
        platform::DesktopAndroidRuntime::install(configuracion);
    }

    // If the script left no file, a sentence is returned in place of the arguments, so the failed
    // comparison says what happened.
    QStringList Argumentos() const
    {
        QFile escritos(rutaPrograma + QStringLiteral(".args"));
        if (!escritos.open(QIODevice::ReadOnly))
            return {QStringLiteral("the mail program did not run")};
        QStringList argumentos;
        for (const QByteArray& argumento : escritos.readAll().split('\0'))
            argumentos.append(QString::fromUtf8(argumento));
        // Each argument ends in a NUL, so splitting leaves an empty piece after the last:
        // "--body", "fin" and "" for two arguments.
        argumentos.removeLast();
        return argumentos;
    }

    // Has to stay declared before the two paths below, whose initialisers use it.
    QTemporaryDir carpeta;
    const QString rutaPrograma = carpeta.filePath(QStringLiteral("correo"));
    const QString adjunto = carpeta.filePath(QStringLiteral("captura.png"));
    QStringList abiertas;
};

// An option with an empty text is left out, as xdg-email refuses one; a mail the program
// refuses opens as a mailto: address, and only one it takes is said to be handed over.
TEST_F(CompartirTest, AMailTheCommandRefusesOpensAsAMailtoAddressAndIsNotSaidToBeHandedOver)
{
    // A missing subject is left out of the command's options but stays as an empty "subject=" in
    // the mailto: address. In the first case the "&" of the body becomes %26, as a bare one would
    // start another field. The third case exits with 0, so no address may be opened.
    const struct {
        const char* nombre;
        int salida;
        QString titulo;
        QString mensaje;
        QStringList argumentos;
        QStringList abiertas;
        QString dicho;
    } casos[] = {
        {"refused, without a subject", 1, QString(), QStringLiteral("Hola & adios"),
         QStringList{"--body", "Hola & adios", "--attach", adjunto},
         QStringList{"mailto:?subject=&body=Hola%20%26%20adios"},
         QStringLiteral("The mail command ") + rutaPrograma +
             QStringLiteral(" refused the mail with exit code 1")},
        {"refused, with both", 3, QStringLiteral("Mi novela"), QStringLiteral("fin"),
         QStringList{"--subject", "Mi novela", "--body", "fin", "--attach", adjunto},
         QStringList{"mailto:?subject=Mi%20novela&body=fin"},
         QStringLiteral("The mail command ") + rutaPrograma +
             QStringLiteral(" refused the mail with exit code 3")},
        {"taken, without a body", 0, QStringLiteral("Mi novela"), QString(),
         QStringList{"--subject", "Mi novela", "--attach", adjunto}, QStringList{},
         QStringLiteral("Mail handed to ") + rutaPrograma},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        PoneProgramaDeCorreo(caso.salida);
        // The log and the noted addresses are emptied for each case, or the message of the case
        // before would end the wait below at once.
        Log::clear();
        abiertas.clear();
        Quelt::Compartir::EnviaEmail(caso.titulo, caso.mensaje, adjunto);
        // The script runs as a process of its own and its exit code arrives later, so frames are
        // stepped until a message naming it appears.
        ASSERT_TRUE(step_until([&] { return Log::messages().filter(rutaPrograma).size() > 0; }));
        // Two frames more give a second message or a late address the chance to show up before the
        // counts are checked.
        step_frames(2);
        EXPECT_EQ(Argumentos(), caso.argumentos);
        EXPECT_EQ(abiertas, caso.abiertas);
        const QStringList dichos = Log::messages().filter(rutaPrograma);
        ASSERT_EQ(dichos.size(), 1) << dichos.join(u'\n').toStdString();
        // Only the end of the message is compared, which leaves room for text before it.
        EXPECT_TRUE(dichos[0].endsWith(caso.dicho)) << dichos[0].toStdString();
    }
}

} // namespace
