#include "platform/modules/format_module.h"
#include "tests/support/printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::FormatModule;

namespace {

// A formats module that cannot be loaded gives no backend and one sentence that names the
// file, which the readers and writers give back as their error.
TEST(FormatModuleTest, ThatCannotBeLoadedOffersNoBackendAndSaysWhich)
{
    const QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("libkolma_formats.so"));
    FormatModule modulo(ruta);
    EXPECT_EQ(modulo.backend(), nullptr);
    const QString comienzo =
        QStringLiteral("The formats module ") + ruta + QStringLiteral(" cannot be loaded: ");
    EXPECT_TRUE(modulo.error().startsWith(comienzo) && modulo.error().size() > comienzo.size())
        << modulo.error().toStdString();
    EXPECT_EQ(modulo.backend(), nullptr);
}

TEST(FormatModuleInstalledTest, IsTheOneBesideTheProgramsAndOffersABackend)
{
    FormatModule& modulo = FormatModule::installed();
    ASSERT_NE(modulo.backend(), nullptr) << modulo.error().toStdString();
    EXPECT_TRUE(modulo.error().isEmpty());
    EXPECT_EQ(&FormatModule::installed(), &modulo);
}

} // namespace
