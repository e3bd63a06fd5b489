/*
 * Checks how a typed path becomes a novel path, a package path and their backup paths, and how a
 * package is recognised.
 */
#include "document/extensionesnovela.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

using Documento::ExtensionesNovela;

namespace {

TEST(ExtensionesNovela, NovelAndPackagePathsGetTheirExtensionAndBackupPath)
{
    // The extension matches in any case and is kept as typed, while the backup gets lower case:
    // tale.KOLMA backs up to tale.old.kolma. A package path adds its extension to a novel's,
    // giving tale.kolma.kolmax.
    const struct {
        QString escrita;
        QString novela;
        QString respaldoNovela;
        QString paquete;
        QString respaldoPaquete;
    } casos[] = {
        {"/docs/tale", "/docs/tale.kolma", "/docs/tale.old.kolma", "/docs/tale.kolmax",
         "/docs/tale.old.kolmax"},
        {"tale.KOLMA", "tale.KOLMA", "tale.old.kolma", "tale.KOLMA.kolmax", "tale.KOLMA.old.kolmax"},
        {"/docs/tale.kolma", "/docs/tale.kolma", "/docs/tale.old.kolma", "/docs/tale.kolma.kolmax",
         "/docs/tale.kolma.old.kolmax"},
        {"", ".kolma", ".old.kolma", ".kolmax", ".old.kolmax"},
    };
    for (const auto& caso : casos) {
        const QString novela = ExtensionesNovela::RutaNovela(caso.escrita);
        const QString paquete = ExtensionesNovela::RutaPaquete(caso.escrita);
        EXPECT_EQ(novela, caso.novela);
        EXPECT_EQ(ExtensionesNovela::RespaldoNovela(novela), caso.respaldoNovela);
        EXPECT_EQ(paquete, caso.paquete);
        EXPECT_EQ(ExtensionesNovela::RespaldoPaquete(paquete), caso.respaldoPaquete);
    }
    // A package path is left alone; it does not become book.kolmax.kolma.
    EXPECT_EQ(ExtensionesNovela::RutaNovela(QStringLiteral("book.kolmax")), QStringLiteral("book.kolmax"));
    EXPECT_TRUE(ExtensionesNovela::EsPaquete(QStringLiteral("BOOK.KolmaX")));
    EXPECT_FALSE(ExtensionesNovela::EsPaquete(QStringLiteral("tale.kolma")));
}

} // namespace
