/*
 * Checks how the path of a picture or sound moves between a novel and its stored form. Enruta
 * turns a path into what is stored, and Resuelve turns that back into an address, judged from the
 * place of the novel. Without a dictionary Enruta stores paths relative to the novel; with one it
 * gives out numbers and records each new path there.
 */
#include "document/rutasnovela.h"

#include "platform/engine/log.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using Documento::RutasNovela;
using Quelt::DiccionarioOrdenado;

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
        {"/sdcard/Novels/img/a b.png", "img/a%20b.png", "file:///sdcard/Novels/img/a b.png"},
        {"https://example.org/n/sea.png", "https://example.org/n/sea.png", "https://example.org/n/sea.png"},
    };
    // Each path goes out and back, so the second check starts from what Enruta really gave. From
    // /sdcard/Novels, /sdcard/Pictures/a.png climbs one folder to ../Pictures/a.png; a space is
    // stored as %20 and comes back as a space.
    for (const auto& caso : casos) {
        const std::optional<QString> guardada = RutasNovela::Enruta(novela, caso.ruta, nullptr);
        EXPECT_EQ(guardada, std::optional<QString>(caso.guardada)) << caso.ruta.toStdString();
        EXPECT_EQ(RutasNovela::Resuelve(novela, guardada), std::optional<QString>(caso.cargada))
            << caso.ruta.toStdString();
    }
}

// A novel read from the web names its pictures and sounds on its own host, or not at all.
TEST(RutasNovela, ANovelFromAnAddressResolvesNoPathToALocalFile)
{
    const QString direccion = QStringLiteral("https://example.org/n/tale.kolma");
    const struct {
        QString guardada;
        std::optional<QString> cargada;
    } casos[] = {
        {"img/sea.png", "https://example.org/n/img/sea.png"},
        {"/etc/passwd", "https://example.org/etc/passwd"},
        {"file:///etc/passwd", std::nullopt},
        {"file:/etc/shadow", std::nullopt},
        {"FILE://localhost/etc/passwd", std::nullopt},
    };
    for (const auto& caso : casos) {
        // Without this, messages from earlier cases could be counted below.
        platform::Log::clear();
        EXPECT_EQ(RutasNovela::Resuelve(direccion, caso.guardada), caso.cargada)
            << caso.guardada.toStdString();
        EXPECT_EQ(platform::Log::messages().filter(QStringLiteral("Cannot resolve ")).size(),
                  caso.cargada ? 0 : 1)
            << caso.guardada.toStdString();
    }
}

TEST(RutasNovela, APackageNamesEachDistinctPathByItsFirstAppearance)
{
    DiccionarioOrdenado<QString> rutas;
    const QString paquete = QStringLiteral("/sdcard/Novels/book.kolmax");
    QStringList nombres;
    // The repeated /a.png gets its first number, 0, again and uses none up, so the third distinct
    // path is 2 rather than 3.
    for (const char* ruta : {"/a.png", "/b.ogg", "/a.png", "file:///c.png"})
        nombres.append(RutasNovela::Enruta(paquete, QString::fromUtf8(ruta), &rutas).value_or("none"));
    EXPECT_EQ(nombres, QStringList({"0", "1", "0", "2"}));
    // A scene without a picture or sound adds no name to those given already.
    EXPECT_FALSE(RutasNovela::Enruta(paquete, std::nullopt, &rutas));
    EXPECT_FALSE(RutasNovela::Enruta(paquete, QString(), &rutas));
    EXPECT_EQ(rutas.keys(), QStringList({"/a.png", "/b.ogg", "file:///c.png"}));
    // The last part of the base path, here _, gives way to the stored name, so a number resolves
    // to a file in that folder.
    EXPECT_EQ(RutasNovela::Resuelve(QStringLiteral("/tmp/cache/paquete-1/_"), QStringLiteral("2")),
              std::optional<QString>(QStringLiteral("file:///tmp/cache/paquete-1/2")));
}

TEST(RutasNovela, AnEmptyOrMissingPathIsNoneInEveryFormAndRecordsNothing)
{
    // Shared by both rounds, so an entry recorded by either would fail the last check.
    DiccionarioOrdenado<QString> rutas;
    for (const std::optional<QString>& ruta : {std::optional<QString>(), std::optional<QString>(QString())}) {
        EXPECT_FALSE(RutasNovela::Enruta(novela, ruta, nullptr));
        EXPECT_FALSE(RutasNovela::Enruta(novela, ruta, &rutas));
        EXPECT_FALSE(RutasNovela::Resuelve(novela, ruta));
    }
    EXPECT_TRUE(rutas.isEmpty());
}

} // namespace
