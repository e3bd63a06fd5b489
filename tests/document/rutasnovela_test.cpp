/*
 * Checks how a novel's media paths change between their stored and loaded forms. Enruta gives the
 * stored form: relative to the novel's folder when no dictionary is passed, or a running number
 * when one is. Resuelve goes back, joining a stored form to the folder of the novel path it is
 * given to make a file URL, while a web address passes through both unchanged.
 */
#include "document/rutasnovela.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

using Quelt::DiccionarioOrdenado;
using Quelt::RutasNovela;

namespace {

const QString novela = QStringLiteral("/sdcard/Novels/tale.kolma");

TEST(RutasNovela, ANovelFileStoresPathsRelativeToItselfAndLoadingMakesThemAbsolute)
{
    const struct {
        QString ruta;
        QString guardada;
        QString cargada;
    } casos[] = {
        {"/sdcard/Pictures/a.png", "../Pictures/a.png", "file:///sdcard/Pictures/a.png"},
        {"/sdcard/Novels/img/b.png", "img/b.png", "file:///sdcard/Novels/img/b.png"},
        {"file:///sdcard/Novels/img/b.png", "img/b.png", "file:///sdcard/Novels/img/b.png"},
        {"/sdcard/Novels/the sea.ogg", "the%20sea.ogg", "file:///sdcard/Novels/the sea.ogg"},
        {"https://example.org/n/sea.png", "https://example.org/n/sea.png", "https://example.org/n/sea.png"},
    };
    for (const auto& caso : casos) {
        // The plain path and the file URL of b.png both store img/b.png; a space is stored as %20
        // and comes back as a space.
        const std::optional<QString> guardada = RutasNovela::Enruta(novela, caso.ruta, nullptr);
        EXPECT_EQ(guardada, std::optional<QString>(caso.guardada)) << caso.ruta.toStdString();
        EXPECT_EQ(RutasNovela::Resuelve(novela, guardada), std::optional<QString>(caso.cargada))
            << caso.ruta.toStdString();
    }
}

TEST(RutasNovela, APackageNamesEachDistinctPathByItsFirstAppearance)
{
    DiccionarioOrdenado<QString> rutas;
    const QString paquete = QStringLiteral("/sdcard/Novels/book.kolmax");
    QStringList nombres;
    for (const char* ruta : {"/a.png", "/b.ogg", "/a.png", "file:///c.png"})
        nombres.append(RutasNovela::Enruta(paquete, QString::fromUtf8(ruta), &rutas).value_or("none"));
    EXPECT_EQ(nombres, QStringList({"0", "1", "0", "2"}));
    EXPECT_EQ(rutas.keys(), QStringList({"/a.png", "/b.ogg", "file:///c.png"}));
    // Only the folder counts: the last part, _, gives way to the stored name.
    EXPECT_EQ(RutasNovela::Resuelve(QStringLiteral("/tmp/cache/paquete-1/_"), QStringLiteral("2")),
              std::optional<QString>(QStringLiteral("file:///tmp/cache/paquete-1/2")));
}

TEST(RutasNovela, AnEmptyOrMissingPathIsNoneInEveryFormAndRecordsNothing)
{
    DiccionarioOrdenado<QString> rutas;
    for (const std::optional<QString>& ruta : {std::optional<QString>(), std::optional<QString>(QString())}) {
        EXPECT_FALSE(RutasNovela::Enruta(novela, ruta, nullptr));
        EXPECT_FALSE(RutasNovela::Enruta(novela, ruta, &rutas));
        EXPECT_FALSE(RutasNovela::Resuelve(novela, ruta));
    }
    EXPECT_TRUE(rutas.isEmpty());
}

} // namespace
