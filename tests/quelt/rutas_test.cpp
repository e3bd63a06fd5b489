#include "quelt/rutas.h"

#include "tests/support/printers.h"

#include <QUrl>

#include <vector>

#include <gtest/gtest.h>

using Quelt::Rutas;

namespace {

// Serves both operations: for Combinada `ruta` is a reference, for Relativa it is the target to
// reach.
struct Caso {
    const char* base;
    const char* ruta;
    const char* resultado;
};

QString Texto(const char* texto)
{
    // The tables hold letters such as ñ, which take two bytes in UTF-8; read as Latin-1 each would
    // become two letters.
    return QString::fromUtf8(texto);
}

TEST(Rutas, CombinadaResolvesAReferenceAgainstTheBase)
{
    // The base's last segment is dropped before the reference is applied: from
    // /sdcard/Novels/tale.kolma, "../Pictures/sea.png" loses tale.kolma, then Novels, and ends at
    // /sdcard/Pictures/sea.png. An empty reference keeps the whole base, whereas "." keeps just
    // its folder. Surplus ".." stop at the root, so four of them still give /x.png.
    const Caso casos[] = {
        {"/sdcard/Novels/tale.kolma", "../Pictures/sea.png", "file:///sdcard/Pictures/sea.png"},
        {"/sdcard/Novels/tale.kolma", ".", "file:///sdcard/Novels/"},
        {"/sdcard/Novels/tale.kolma", "", "file:///sdcard/Novels/tale.kolma"},
        {"/tmp/cache/_", "0", "file:///tmp/cache/0"},
        {"/sdcard/Novels/tale.kolma", "img/a.png", "file:///sdcard/Novels/img/a.png"},
        {"/sdcard/Novels/tale.kolma", "../../../../x.png", "file:///x.png"},
        {"/sdcard/Novels/tale.kolma", "/music/song.ogg", "file:///music/song.ogg"},
        {"/sdcard/Novels/tale.kolma", "https://example.com/a.png", "https://example.com/a.png"},
        {"file:///sdcard/Novels/tale.kolma", "sea.png", "file:///sdcard/Novels/sea.png"},
        {"https://example.com/n/tale.kolma", "0", "https://example.com/n/0"},
        {"https://example.com/n/tale.kolma", "", "https://example.com/n/tale.kolma"},
        {"https://example.com", "a/b.png", "https://example.com/a/b.png"},
        // Against an address a path from the root stays on the address's host.
        {"https://example.com/n/tale.kolma", "/sdcard/a.png", "https://example.com/sdcard/a.png"},
        // Spaces and other letters read as they are; an escaped space is a space.
        {"/sdcard/My Novels/tale.kolma", "sea%20view.png", "file:///sdcard/My Novels/sea view.png"},
        {"/sdcard/My Novels/tale.kolma", "sea view.png", "file:///sdcard/My Novels/sea view.png"},
        {"/sdcard/Novelas/año.kolma", "mar ñ.png", "file:///sdcard/Novelas/mar ñ.png"},
        {"/sdcard/Novels/../Other/./tale.kolma", "a.png", "file:///sdcard/Other/a.png"},
        // A base address is taken without its dot segments, whatever its scheme.
        {"https://h/a/./b/../c.kolma", "", "https://h/a/c.kolma"},
        {"https://h/a/./b/../c.kolma", "0", "https://h/a/0"},
        {"https://h/a/b/../../../c.kolma", "", "https://h/c.kolma"},
        {"file:///sdcard/x/../Novels/./tale.kolma", "", "file:///sdcard/Novels/tale.kolma"},
        // Characters that would change how the text reads back stay escaped.
        {"/sdcard/100%/#1?.kolma", "", "file:///sdcard/100%25/%231%3F.kolma"},
    };
    for (const auto& caso : casos) {
        const auto resultado = Rutas::Combinada(Texto(caso.base), Texto(caso.ruta));
        // An assertion, because reading the value of a failed result is not allowed; the
        // comparison below is an expectation, so that the remaining cases still run.
        ASSERT_TRUE(resultado) << caso.base << " + " << caso.ruta << ": " << resultado.error().toStdString();
        EXPECT_EQ(*resultado, Texto(caso.resultado)) << caso.base << " + " << caso.ruta;
    }
}

TEST(Rutas, NoneCountsAsTheEmptyReference)
{
    // A null QString, unlike the empty but non-null one in the table above; both must give the
    // base itself.
    const auto resultado = Rutas::Combinada(QStringLiteral("/sdcard/Pictures/sea.png"), QString());
    ASSERT_TRUE(resultado);
    EXPECT_EQ(*resultado, QStringLiteral("file:///sdcard/Pictures/sea.png"));
}

// A path asked for again, against the same base or after another one, gets its own base's answer:
// what was worked out for one base serves no other, an error included.
TEST(Rutas, ThePathAskedAgainGetsItsOwnBasesAnswer)
{
    const Caso casos[] = {
        {"/sdcard/Novels/tale.kolma", "img/a.png", "file:///sdcard/Novels/img/a.png"},
        {"/sdcard/Other/tale.kolma", "img/a.png", "file:///sdcard/Other/img/a.png"},
        {"/sdcard/Novels/tale.kolma", "file:///etc/a.png", "file:///etc/a.png"},
        {"https://example.com/n/tale.kolma", "img/a.png", "https://example.com/n/img/a.png"},
        {"https://example.com/n/tale.kolma", "file:///etc/a.png", nullptr},
        {"relative/tale.kolma", "img/a.png", nullptr},
        {"/sdcard/Novels/tale.kolma", "img/a.png", "file:///sdcard/Novels/img/a.png"},
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        for (const auto& caso : casos) {
            const auto resultado = Rutas::Combinada(Texto(caso.base), Texto(caso.ruta));
            if (!caso.resultado) {
                EXPECT_FALSE(resultado) << caso.base << " + " << caso.ruta;
                continue;
            }
            ASSERT_TRUE(resultado) << caso.base << " + " << caso.ruta;
            EXPECT_EQ(*resultado, Texto(caso.resultado)) << caso.base << " + " << caso.ruta;
        }
}

TEST(Rutas, RelativaLeadsFromTheBaseFolderToThePath)
{
    const Caso casos[] = {
        {"/sdcard/Novels/tale.kolma", "/sdcard/Pictures/sea.png", "../Pictures/sea.png"},
        {"/sdcard/Novels/tale.kolma", "file:///sdcard/Novels/img/a.png", "img/a.png"},
        {"/sdcard/Novels/tale.kolma", "/sdcard/Novels/sea.png", "sea.png"},
        {"/sdcard/Novels/deep/er/tale.kolma", "/other/x.png", "../../../../other/x.png"},
        {"/sdcard/Novels/tale.kolma", "/sdcard/Novels/tale.kolma", "tale.kolma"},
        {"/sdcard/Novels/tale.kolma", "/sdcard/Novels/", "./"},
        {"/sdcard/Novels/", "/sdcard/Novels/a.png", "a.png"},
        {"/sdcard/My Novels/tale.kolma", "/sdcard/My Pictures/sea view.png",
         "../My%20Pictures/sea%20view.png"},
        // An empty segment first would make a path from the root.
        {"/s/N/tale.kolma", "/s/N//x.png", ".//x.png"},
        {"/s/M/tale.kolma", "/s//x.png", "..//x.png"},
        {"/s/N//a/tale.kolma", "/s/N/x.png", "../../x.png"},
        {"/sdcard/Novelas/año.kolma", "/sdcard/Novelas/mar ñ.png", "mar%20%C3%B1.png"},
        // A colon in the first segment would read as a scheme.
        {"/sdcard/Novels/tale.kolma", "/sdcard/Novels/a:b.png", "./a:b.png"},
        {"https://example.com/n/tale.kolma", "https://example.com/n/0", "0"},
        {"https://example.com/n/tale.kolma", "https://example.com/p/a.png?size=2#top",
         "../p/a.png?size=2#top"},
        // Another scheme or host: the address itself.
        {"/sdcard/Novels/tale.kolma", "https://example.com/pictures/sea.png",
         "https://example.com/pictures/sea.png"},
        {"https://example.com/n/tale.kolma", "https://other.example.com/n/0",
         "https://other.example.com/n/0"},
        {"https://example.com/n/tale.kolma", "/sdcard/a b.png", "file:///sdcard/a b.png"},
        {"https://example.com:8080/n/tale.kolma", "https://example.com/n/0", "https://example.com/n/0"},
    };
    for (const auto& caso : casos) {
        const auto resultado = Rutas::Relativa(Texto(caso.base), Texto(caso.ruta));
        ASSERT_TRUE(resultado) << caso.base << " -> " << caso.ruta << ": " << resultado.error().toStdString();
        EXPECT_EQ(*resultado, Texto(caso.resultado)) << caso.base << " -> " << caso.ruta;
    }
}

TEST(Rutas, CombinadaOfRelativaDesignatesThePathAgain)
{
    const char* bases[] = {"/sdcard/Novels/tale.kolma", "/sdcard/My Novels/sub folder/tale ñ.kolma",
                           "/tale.kolma", "/sdcard/Novels//deep/tale.kolma",
                           "https://example.com/n/tale.kolma"};
    const char* rutas[] = {"/sdcard/Pictures/sea.png",
                           "/sdcard/My Novels/sub folder/sea view.png",
                           "/sdcard/My Novels/other one/año/mar ñ.png",
                           "/sdcard/Novels/a:b.png",
                           "/sdcard/Novels/",
                           "/sdcard/Novels//x.png",
                           "/sdcard/Novels//",
                           "/sdcard//Novels/x.png",
                           "/sdcard/Novels/deep//x.png",
                           "/x/100%.png",
                           "/x/a%20b.png",
                           "/x/#1 ?.png",
                           "/x/[1]{2}`^|\\.png",
                           "/tale.kolma",
                           "https://example.com/n/0",
                           "https://example.com/n//0",
                           "https://example.com//0",
                           "https://example.com/a%20b/c d.png?q=1 2#f",
                           "http://example.com/n/0"};
    for (const char* base : bases)
        for (const char* ruta : rutas) {
            const auto relativa = Rutas::Relativa(Texto(base), Texto(ruta));
            ASSERT_TRUE(relativa) << base << " -> " << ruta;
            ASSERT_FALSE(relativa->isEmpty()) << base << " -> " << ruta;
            const auto combinada = Rutas::Combinada(Texto(base), *relativa);
            const bool local = Texto(ruta).startsWith(u'/');
            // What an address names never leads to a file of this machine.
            if (local && !Texto(base).startsWith(u'/')) {
                EXPECT_FALSE(combinada) << base << " + " << relativa->toStdString();
                continue;
            }
            ASSERT_TRUE(combinada) << base << " + " << relativa->toStdString();
            const QUrl esperada =
                local ? QUrl::fromLocalFile(Texto(ruta)) : QUrl(Texto(ruta), QUrl::TolerantMode);
            EXPECT_EQ(QUrl(*combinada, QUrl::TolerantMode), esperada)
                << base << " -> " << ruta << " gave " << relativa->toStdString() << " then "
                << combinada->toStdString();
        }
}

// However a novel read from an address names a file of this machine, it does not reach it;
// a novel file of this machine still does.
TEST(Rutas, AnAddressReachesNoLocalFile)
{
    const char* referencias[] = {"file:///etc/passwd",          "FILE:///etc/passwd", "file:/etc/passwd",
                                 "file://localhost/etc/passwd", "file:etc/passwd",    "file:"};
    for (const char* base :
         {"https://example.com/n/tale.kolma", "http://a/b/c/d;p?q", "ftp://h/n/tale.kolma"})
        for (const char* referencia : referencias) {
            const auto combinada = Rutas::Combinada(Texto(base), Texto(referencia));
            ASSERT_FALSE(combinada) << base << " + " << referencia << " gave " << combinada->toStdString();
            EXPECT_TRUE(combinada.error().contains(Texto(referencia))) << combinada.error().toStdString();
        }
    const auto local =
        Rutas::Combinada(QStringLiteral("/sdcard/Novels/tale.kolma"), QStringLiteral("file:///etc/a.png"));
    ASSERT_TRUE(local);
    EXPECT_EQ(*local, QStringLiteral("file:///etc/a.png"));
}

// Texts that read as addresses only by a stretch give an error or an address, never the empty text.
TEST(Rutas, NoPairGivesAnEmptyAddress)
{
    const Caso casos[] = {
        {"/sdcard/Novels/tale.kolma", "../..//b/x", "file:////b/x"},
        {"/sdcard/Novels//tale.kolma", "..//../x", "file:///sdcard/Novels/x"},
        {"https://h/n/tale.kolma", "../..//b/x", "https://h//b/x"},
        {"http://", "a", nullptr},
        {"file:.///a/../b", "", nullptr},
        {"/sdcard/Novels/tale.kolma", "//[[../", nullptr},
    };
    for (const auto& caso : casos) {
        const auto resultado = Rutas::Combinada(Texto(caso.base), Texto(caso.ruta));
        if (!caso.resultado) {
            EXPECT_FALSE(resultado) << caso.base << " + " << caso.ruta << " gave \""
                                    << resultado->toStdString() << '"';
            continue;
        }
        ASSERT_TRUE(resultado) << caso.base << " + " << caso.ruta << ": " << resultado.error().toStdString();
        EXPECT_EQ(*resultado, Texto(caso.resultado)) << caso.base << " + " << caso.ruta;
    }
    // A destination without a path, or with one not from the root, is given whole.
    const Caso relativas[] = {
        {"https://h", "https://h", "https://h"}, {"https://h/n/tale.kolma", "https://h", "https://h"},
        {"file:a/b", "file:a/c", "file:a/c"},    {"/sdcard/Novels/tale.kolma", "file:a/b", "file:a/b"},
        {"e://h//a/t", "e:/x", "e:/x"},
    };
    for (const auto& caso : relativas) {
        const auto resultado = Rutas::Relativa(Texto(caso.base), Texto(caso.ruta));
        ASSERT_TRUE(resultado) << caso.base << " -> " << caso.ruta;
        EXPECT_EQ(*resultado, Texto(caso.resultado)) << caso.base << " -> " << caso.ruta;
    }
}

TEST(Rutas, ABaseThatIsNotAbsoluteIsAnError)
{
    // ":/..." names the application's own embedded files, not a path of the file system.
    const char* bases[] = {"",
                           "tale.kolma",
                           "Novels/tale.kolma",
                           "./tale.kolma",
                           "../tale.kolma",
                           "http://[bad",
                           ":/screens/main.ui"};
    for (const char* base : bases) {
        const auto combinada = Rutas::Combinada(Texto(base), QStringLiteral("a.png"));
        // The error may be read just when there is no value, so a success has to end the test
        // here.
        ASSERT_FALSE(combinada) << base;
        EXPECT_FALSE(combinada.error().isEmpty());
        // Relativa needs an absolute address on both sides, so each text is tried as the base and
        // then as the target.
        EXPECT_FALSE(Rutas::Relativa(Texto(base), QStringLiteral("/sdcard/a.png"))) << base;
        EXPECT_FALSE(Rutas::Relativa(QStringLiteral("/sdcard/tale.kolma"), Texto(base))) << base;
    }
    // Here no path is an error, although Combinada accepts it as a reference: a target has to be
    // absolute.
    EXPECT_FALSE(Rutas::Relativa(QStringLiteral("/sdcard/tale.kolma"), QString()));
}

// The examples of RFC 3986 (5.4.1 normal, 5.4.2 abnormal), against its base.
struct Ejemplo {
    const char* referencia;
    const char* destino;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Ejemplo.
// Without it a parameter would be printed as the raw bytes of two pointers.
void PrintTo(const Ejemplo& ejemplo, std::ostream* salida)
{
    *salida << '"' << ejemplo.referencia << '"';
}

class ResolucionRfc : public testing::TestWithParam<Ejemplo> {};

TEST_P(ResolucionRfc, CombinadaGivesTheTargetUri)
{
    const auto [referencia, destino] = GetParam();
    // The base has a parameter and a query, so that the cases show what each reference replaces:
    // "?y" keeps d;p and changes the query, "#s" keeps both, and "g" replaces both.
    const auto resultado = Rutas::Combinada(QStringLiteral("http://a/b/c/d;p?q"), Texto(referencia));
    ASSERT_TRUE(resultado) << referencia;
    EXPECT_EQ(*resultado, Texto(destino)) << referencia;
}

// Dot segments are removed from the path alone: "g/../h" becomes h, but "g?y/../x" keeps its dots.
// A segment goes with its parameter, so "g;x=1/../y" leaves just y. ".." beyond the root has no
// effect. "http:g" stays as it is, because a reference with a scheme is not merged with the base
// even when the schemes are equal.
INSTANTIATE_TEST_SUITE_P(Ejemplos, ResolucionRfc,
                         testing::ValuesIn(std::vector<Ejemplo>{
                             {"g:h", "g:h"},
                             {"g", "http://a/b/c/g"},
                             {"./g", "http://a/b/c/g"},
                             {"g/", "http://a/b/c/g/"},
                             {"/g", "http://a/g"},
                             {"//g", "http://g"},
                             {"?y", "http://a/b/c/d;p?y"},
                             {"g?y", "http://a/b/c/g?y"},
                             {"#s", "http://a/b/c/d;p?q#s"},
                             {"g#s", "http://a/b/c/g#s"},
                             {"g?y#s", "http://a/b/c/g?y#s"},
                             {";x", "http://a/b/c/;x"},
                             {"g;x", "http://a/b/c/g;x"},
                             {"g;x?y#s", "http://a/b/c/g;x?y#s"},
                             {"", "http://a/b/c/d;p?q"},
                             {".", "http://a/b/c/"},
                             {"./", "http://a/b/c/"},
                             {"..", "http://a/b/"},
                             {"../", "http://a/b/"},
                             {"../g", "http://a/b/g"},
                             {"../..", "http://a/"},
                             {"../../", "http://a/"},
                             {"../../g", "http://a/g"},
                             {"../../../g", "http://a/g"},
                             {"../../../../g", "http://a/g"},
                             {"/./g", "http://a/g"},
                             {"/../g", "http://a/g"},
                             {"g.", "http://a/b/c/g."},
                             {".g", "http://a/b/c/.g"},
                             {"g..", "http://a/b/c/g.."},
                             {"..g", "http://a/b/c/..g"},
                             {"./../g", "http://a/b/g"},
                             {"./g/.", "http://a/b/c/g/"},
                             {"g/./h", "http://a/b/c/g/h"},
                             {"g/../h", "http://a/b/c/h"},
                             {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
                             {"g;x=1/../y", "http://a/b/c/y"},
                             {"g?y/./x", "http://a/b/c/g?y/./x"},
                             {"g?y/../x", "http://a/b/c/g?y/../x"},
                             {"g#s/./x", "http://a/b/c/g#s/./x"},
                             {"g#s/../x", "http://a/b/c/g#s/../x"},
                             {"http:g", "http:g"},
                         }));

TEST(Rutas, AnEmbeddedFileNeverBecomesAFileAddress)
{
    const auto combinada =
        Rutas::Combinada(QStringLiteral("/sdcard/Novels/tale.kolma"), QStringLiteral(":/screens/main.ui"));
    // Either outcome is accepted, an error or an address; what is ruled out is a file address
    // whose local path begins with a colon. For an address that is not a file toLocalFile() is
    // empty, which passes.
    if (combinada) {
        EXPECT_FALSE(QUrl(*combinada).toLocalFile().startsWith(u':')) << combinada->toStdString();
    }
}

TEST(Rutas, AReferenceThatIsNotAUriIsAnError)
{
    // The bracket opens an IP literal that is never closed, so the host cannot be parsed. The same
    // text is refused as a base above.
    EXPECT_FALSE(Rutas::Combinada(QStringLiteral("/sdcard/tale.kolma"), QStringLiteral("http://[bad")));
}

} // namespace
