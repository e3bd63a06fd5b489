/*
 * Checks SoundModule at both ends: a missing or broken library file gives a null backend and a
 * single log line, and the installed module gives a real one. The log is shared by the whole
 * process, so each test clears it before asking for the backend.
 */
#include "platform/engine/log.h"
#include "platform/modules/sound_module.h"
#include "tests/support/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using platform::Log;
using platform::SoundModule;

namespace {

struct Modulo {
    const char* nombre;
    // What the file holds; none when there is no file at all.
    std::optional<QByteArray> contenido;
};

class SoundModuleTest : public testing::TestWithParam<Modulo> {};

// A module that cannot be loaded leaves the sounds silent: the log names the file and says
// why once, however often the backend is asked for.
TEST_P(SoundModuleTest, ThatCannotBeLoadedIsToldOnceAndOffersNoBackend)
{
    const QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("libkolma_audio.so"));
    if (GetParam().contenido) {
        // The file object lives only in this block, so its destructor flushes and closes the file
        // before the module tries to load it.
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(*GetParam().contenido);
    }
    SoundModule modulo(ruta);
    Log::clear();
    EXPECT_EQ(modulo.backend(), nullptr);
    // The second call must fail again without adding a line, which the count of 1 below proves.
    EXPECT_EQ(modulo.backend(), nullptr);
    ASSERT_EQ(Log::lines().size(), 1);
    EXPECT_EQ(Log::lines().first().level, platform::LogLevel::error);
    const QString linea = Log::lines().first().message;
    const QString comienzo =
        QStringLiteral("Cannot load the audio module ") + ruta + QStringLiteral(", so sounds are silent: ");
    // The loader's reason varies by platform, so the test asks only that some text follows the
    // fixed beginning.
    EXPECT_TRUE(linea.startsWith(comienzo) && linea.size() > comienzo.size()) << linea.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modulos, SoundModuleTest,
                         testing::Values(Modulo{"Missing", std::nullopt},
                                         Modulo{"NoLibrary", QByteArray("\177ELF but no more")}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST(SoundModuleInstalledTest, IsTheOneBesideTheProgramsAndOffersABackend)
{
    SoundModule& modulo = SoundModule::installed();
    EXPECT_EQ(QFileInfo(modulo.path()).absolutePath(), QCoreApplication::applicationDirPath());
    // Cleared so that a failure below prints only what this attempt logged.
    Log::clear();
    ASSERT_NE(modulo.backend(), nullptr) << Log::messages().join(u'\n').toStdString();
    // Repeated calls must hand out the same object.
    EXPECT_EQ(&SoundModule::installed(), &modulo);
}

} // namespace
