/*
 * Writes novel files and packages in this process with the document classes, then runs show on
 * them as a separate process and checks the JSON or the one-line refusal. The fixture supplies a
 * valid two-scene table and turns tables into enciphered text; most failing cases take one of
 * these and spoil a single thing. One test also runs check and play on the same spoiled files,
 * expecting the same words from each. The last test reads the sample novel in the source tree and
 * checks that it exercises the features it is there to show.
 */
#include "document/paquetenovela.h"
#include "document/tablaescena.h"
#include "document/textonovela.h"
#include "platform/modules/zip_archive.h"
#include "tests/cli/corrida.h"
#include "tests/document/tablas_novela.h"
#include "tests/support/printers.h"

#include <QSet>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

using Pruebas::Corre;
using Pruebas::Corrida;

// Texts enciphered with this key open in show when no key option is given, which the tests here
// depend on.
const QString llave = Documento::TextoNovela::Llave(QStringLiteral("Tq7·#LupRk;.mwd?"), QString(),
                                                    QStringLiteral("·hiyGrtN=+[)kb.>"));

// Adds ways to make novel texts to the temporary folder. The methods are const and public so that
// the case functions below can call them through a const reference.
class Muestra : public Pruebas::CarpetaCli {
public:
    // A novel text of the table as the application writes it.
    QByteArray Texto(const Quelt::Valor& tabla,
                     Documento::UsoNovela uso = Documento::UsoNovela::archivo) const
    {
        const Documento::FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate(2024, 3, 7)};
        // Show prints these back: "abc" as the id, "Sea" as the title and "Ana" as the author.
        // Tests that search for those words must change with them.
        const Documento::CabeceraNovela cabecera{QStringLiteral("abc"), QStringLiteral("Sea"),
                                                 QStringLiteral("Ana"), QStringLiteral("1"),
                                                 QStringLiteral("2024-03-07")};
        return Documento::TextoNovela::Escribe(tabla, cabecera, firma, uso, Documento::Proteccion::libre,
                                               llave)
            ->toUtf8();
    }

    Quelt::Tabla DosEscenas(qint32 version = Documento::TablaNovela::versionNovela) const
    {
        // The scenes carry identities 4 and 9, which differ from their positions 0 and 1, so a
        // test can see which of the two a command uses.
        Pruebas::EscenaDePrueba primera = Pruebas::Escena(4, QStringLiteral("0"));
        // Exits are positions in the scene list, and -1 means none. The first scene leads to
        // position 1, and the list has five places even when one is used.
        primera.siguientes = {1, -1, -1, -1, -1};
        return Pruebas::TablaNovela({primera, Pruebas::Escena(9)}, 1, false, version);
    }
};

TEST_F(Muestra, AVersionOneTableNumbersItsScenesByPosition)
{
    // The same two scenes under version 1, where the identities 4 and 9 held in the table must not
    // be the ones shown.
    Escribe("old.kolma", Texto(DosEscenas(1)));
    const Corrida corrida = Corre({"show", Ruta("old.kolma")});
    ASSERT_EQ(corrida.salida, 0) << corrida.errores.toStdString();
    EXPECT_TRUE(corrida.salidaEstandar.startsWith("{\n  \"format\": 1,\n  \"id\": \"abc\",\n"));
    EXPECT_TRUE(corrida.salidaEstandar.contains("\"id\": 0,"));
    EXPECT_TRUE(corrida.salidaEstandar.contains("\"id\": 1,"));
    EXPECT_FALSE(corrida.salidaEstandar.contains("\"id\": 4,"));
    EXPECT_TRUE(corrida.salidaEstandar.contains("{\"to\": 1, \"label\": null}"));
    // A plain novel file has no entry list; only a package does.
    EXPECT_FALSE(corrida.salidaEstandar.contains("\"entries\""));
}

TEST_F(Muestra, APackageShowsItsEntryNamesAsPathsAndListsItsEntries)
{
    const QList<platform::ZipEntry> recursos = {{"0", "picture bytes"}};
    // The text is written for use in a package, unlike the default, and becomes the entry "_"
    // ahead of the resources.
    ASSERT_TRUE(Documento::PaqueteNovela::Escribe(
        Ruta("book.kolmax"), {}, QString::fromUtf8(Texto(DosEscenas(), Documento::UsoNovela::paquete)),
        recursos));
    const Corrida corrida = Corre({"show", Ruta("book.kolmax")});
    ASSERT_EQ(corrida.salida, 0) << corrida.errores.toStdString();
    EXPECT_TRUE(corrida.salidaEstandar.contains("\"picture\": \"0\","));
    // Written a second time just to measure it. Texto returns UTF-8, so this counts bytes, as the
    // listing does, and not characters.
    const qsizetype tamannoTexto = Texto(DosEscenas(), Documento::UsoNovela::paquete).size();
    // Matching the end of the output fixes the order, the text before its resources, and shows
    // that nothing follows them. "picture bytes" is the 13 bytes of entry 0.
    EXPECT_TRUE(corrida.salidaEstandar.endsWith(QStringLiteral("  \"entries\": [\n"
                                                               "    {\"name\": \"_\", \"size\": %1},\n"
                                                               "    {\"name\": \"0\", \"size\": 13}\n"
                                                               "  ]\n}\n")
                                                    .arg(tamannoTexto)
                                                    .toUtf8()))
        << corrida.salidaEstandar.toStdString();
}

// A file that show must refuse, and the reason it must give.
struct CasoIlegible {
    const char* nombre;
    // The name passed to show, relative to the temporary folder; prepara has to write under the
    // same name, except where the file is meant to be missing.
    const char* archivo;
    // Writes the file into the folder.
    std::function<void(const Muestra&)> prepara;
    // A part of the message. It may end in a line feed when nothing is to follow the reason.
    const char* motivo;
};

// Muestra is already a test fixture, so only the parameter interface is added to it.
class ArchivoIlegible : public Muestra, public testing::WithParamInterface<CasoIlegible> {};

TEST_P(ArchivoIlegible, ExitsOneWithOneLineSayingWhy)
{
    // Runs inside the test, so the file lands in this test's own folder. That is why several cases
    // can all use the name book.kolmax.
    GetParam().prepara(*this);
    const Corrida corrida = Corre({"show", Ruta(GetParam().archivo)});
    EXPECT_EQ(corrida.salida, 1);
    EXPECT_TRUE(corrida.salidaEstandar.isEmpty());
    // One line feed in all: the reason must not spill over several lines, nor be followed by help.
    EXPECT_EQ(corrida.errores.count('\n'), 1) << corrida.errores.toStdString();
    EXPECT_TRUE(corrida.errores.contains(GetParam().motivo)) << corrida.errores.toStdString();
}

// Takes a key out of the scene at position 1, so the refusal is expected to speak of "scene 1".
Quelt::Tabla SinClave(Quelt::Tabla tabla, const QString& clave)
{
    Quelt::Tabla* escena = (*tabla.Toma(Documento::TablaNovela::escenas)->lista())[1].tabla();
    escena->Quita(clave);
    return tabla;
}

// The cases go from the outside inwards: no file, no text, another kind of text, a damaged cipher,
// a table that deciphers but lacks a key, and then packages. A trailing line feed has a reason of
// its own because an editor may add one, while five bytes cut from the end only show up as a text
// that cannot be deciphered.
INSTANTIATE_TEST_SUITE_P(
    KolmaCli, ArchivoIlegible,
    testing::Values(
        CasoIlegible{"Missing", "missing.kolma", [](const Muestra&) {}, "cannot read"},
        CasoIlegible{"Empty", "empty.kolma", [](const Muestra& m) { m.Escribe("empty.kolma", ""); },
                     "the text is empty"},
        CasoIlegible{"Json", "tale.json",
                     [](const Muestra& m) { m.Escribe("tale.json", R"({"title": "Tale", "scenes": []})"); },
                     "not a novel file: it holds JSON, which kolma-cli build makes a novel file of"},
        CasoIlegible{
            "PlainText", "notes.kolma",
            [](const Muestra& m) { m.Escribe("notes.kolma", "one\ntwo\nthree\nfour\nfive\nsix\nseven"); },
            "notes.kolma: not a novel file\n"},
        CasoIlegible{"TrailingLineFeed", "feed.kolma",
                     [](const Muestra& m) { m.Escribe("feed.kolma", m.Texto(m.DosEscenas()) + "\n"); },
                     "ends with a line feed"},
        CasoIlegible{"CutShort", "cut.kolma",
                     [](const Muestra& m) { m.Escribe("cut.kolma", m.Texto(m.DosEscenas()).chopped(5)); },
                     "cannot be deciphered"},
        CasoIlegible{"LacksAKey", "lacks.kolma",
                     [](const Muestra& m) {
                         // The text is enciphered after the key is removed, so it deciphers well
                         // and fails only when the table is read.
                         m.Escribe("lacks.kolma",
                                   m.Texto(SinClave(m.DosEscenas(), Documento::TablaEscena::siguientes)));
                     },
                     "scene 1: \"ls\" is not a list of five scene positions"},
        CasoIlegible{"NotAZip", "book.kolmax",
                     [](const Muestra& m) { m.Escribe("book.kolmax", "KOLMA – Visual Novel Engine\n"); },
                     "not a zip archive"},
        CasoIlegible{"PackageWithoutText", "book.kolmax",
                     [](const Muestra& m) {
                         // A sound zip archive whose single entry is not the novel's text, so the
                         // refusal concerns the contents and not the archive.
                         ASSERT_TRUE(platform::ZipArchive::write(m.Ruta("book.kolmax"), {{"0", "x"}}));
                     },
                     "no entry \"_\""},
        CasoIlegible{"PackageLeavingItsFolder", "book.kolmax",
                     [](const Muestra& m) {
                         // The text entry is present here, so it is the other entry's name that
                         // gets the package refused.
                         ASSERT_TRUE(platform::ZipArchive::write(m.Ruta("book.kolmax"),
                                                                 {{"_", "text"}, {"../../escaped", "x"}}));
                     },
                     "entry \"../../escaped\" has \"..\" in its name"}),
    [](const testing::TestParamInfo<CasoIlegible>& info) { return info.param.nombre; });

// show, check and play read a novel through one loader: a table the application would refuse
// is refused by each of them in the same words, naming the key and the scene by its position.
TEST_F(Muestra, AMalformedTableIsNamedByItsKeyAndSceneInShowCheckAndPlay)
{
    using Quelt::Lista;
    using Quelt::Tabla;
    using Escena = Documento::TablaEscena;
    // Starts from a valid table for each case and applies one change, so no case inherits
    // another's damage.
    const auto novela = [this](const std::function<void(Tabla&)>& cambio) {
        Tabla tabla = DosEscenas();
        cambio(tabla);
        return tabla;
    };
    // The same for a single scene, chosen by position: it finds the scene within the fresh table
    // and hands it to the change.
    const auto escena = [&](size_t posicion, const std::function<void(Tabla&)>& cambio) {
        return novela([&](Tabla& tabla) {
            cambio(*(*tabla.Toma(Documento::TablaNovela::escenas)->lista())[posicion].tabla());
        });
    };
    // The cases run from the novel's own keys to those of a scene. Messages about a scene name its
    // position, 0 or 1, never the identity 4 or 9. With two scenes, 2 is the first position past
    // the end, which is why it serves both as a bad start and as a bad exit.
    const struct {
        const char* caso;
        Tabla tabla;
        const char* motivo;
    } casos[] = {
        {"no version", novela([](Tabla& t) { t.Quita(Documento::TablaNovela::version); }),
         R"("v" is not a 32-bit integer)"},
        {"a published flag of text", novela([](Tabla& t) { t.Pon(Documento::TablaNovela::publicada, "no"); }),
         R"("p" is not a boolean)"},
        {"scenes that are no list", novela([](Tabla& t) { t.Pon(Documento::TablaNovela::escenas, 2); }),
         R"("le" is not a list of scene tables)"},
        {"a start past the scenes", novela([](Tabla& t) { t.Pon(Documento::TablaNovela::escenaInicio, 2); }),
         R"("ei" is not the position of a scene)"},
        {"no identity", escena(1, [](Tabla& t) { t.Quita(Escena::identidad); }),
         R"(scene 1: "i" is not a 32-bit integer)"},
        {"a position of doubles",
         escena(1,
                [](Tabla& t) {
                    // The length is right and the type is wrong: C++ literals without an f are
                    // doubles, and the table asks for singles.
                    t.Pon(Escena::posicion, Lista{1.0, 2.0});
                }),
         R"(scene 1: "p" is not a list of two singles)"},
        {"an unknown activity", escena(0, [](Tabla& t) { t.Pon(Escena::actividad, 4); }),
         R"(scene 0: "a" is not an activity from 0 to 3)"},
        {"a delay of a double", escena(1, [](Tabla& t) { t.Pon(Escena::retrasoSonido, 1.5); }),
         R"(scene 1: "rts" is not a single)"},
        {"no loop flag", escena(1, [](Tabla& t) { t.Quita(Escena::ciclandoSonido); }),
         R"(scene 1: "cs" is not a boolean)"},
        {"an exit past the scenes",
         escena(0,
                [](Tabla& t) {
                    // Still five places, so the length passes and only the first value is at
                    // fault.
                    t.Pon(Escena::siguientes, Lista{2, -1, -1, -1, -1});
                }),
         R"(scene 0: "ls" is not a list of five scene positions or -1)"},
        {"four labels",
         escena(1,
                [](Tabla& t) {
                    // The opposite fault: the texts are acceptable, but there are four where five
                    // are required.
                    t.Pon(Escena::etiquetas, Lista{"", "", "", ""});
                }),
         R"(scene 1: "le" is not a list of five texts or nones)"},
    };
    for (const auto& caso : casos) {
        Escribe("bad.kolma", Texto(caso.tabla));
        // All three commands get the very same file, so any difference in wording comes from the
        // command.
        for (const char* comando : {"show", "check", "play"}) {
            // The message alone would not say which of the cases and commands failed, since the
            // checks stand in two nested loops.
            SCOPED_TRACE(std::string(caso.caso) + ", " + comando);
            const Corrida corrida = Corre({comando, Ruta("bad.kolma")});
            EXPECT_EQ(corrida.salida, 1);
            // Play in particular must refuse before it prints anything of the story.
            EXPECT_TRUE(corrida.salidaEstandar.isEmpty()) << corrida.salidaEstandar.toStdString();
            // The full text is compared, so the command's name and the path given are the only
            // parts that vary between commands and cases.
            EXPECT_EQ(corrida.errores,
                      QStringLiteral("kolma-cli %1: %2: %3\n")
                          .arg(QLatin1String(comando), Ruta("bad.kolma"), QString::fromUtf8(caso.motivo))
                          .toUtf8());
        }
    }
}

// A header is for people: lines ended by a carriage return and a line feed, as an editor of
// another system may leave them, keep the carriage return in their values, and a byte that is
// not UTF-8 reads as one replacement character, as the application reads it.
TEST_F(Muestra, HeaderLinesReadAsTheFileHoldsThem)
{
    const struct {
        const char* nombre;
        std::function<QByteArray(QByteArray)> altera;
        // The title as show prints it, with its quotes. In the first case the backslash and r are
        // two characters, the JSON escape of the carriage return.
        QByteArray titulo;
    } casos[] = {
        {"CarriageReturns", [](QByteArray texto) { return texto.replace("\n", "\r\n"); }, R"("Sea\r")"},
        {"InvalidByte",
         [](QByteArray texto) {
             // The literal is split because a hexadecimal escape takes every hexadecimal digit
             // after it: joined to the next letter, \xFFa would be read as one number. The
             // expected title holds EF BF BD, the UTF-8 form of the replacement character.
             return texto.replace("novel: Sea", "novel: S\xFF"
                                                "a");
         },
         "\"S\xEF\xBF\xBD"
         "a\""},
        {"ByteOrderMark", [](QByteArray texto) { return "\xEF\xBB\xBF" + texto; }, R"("Sea")"},
    };
    for (const auto& caso : casos) {
        // The change is made to the finished text, after enciphering, as another program would
        // touch the file. Each case must still decipher.
        Escribe("sea.kolma", caso.altera(Texto(DosEscenas())));
        const Corrida corrida = Corre({"show", Ruta("sea.kolma")});
        ASSERT_EQ(corrida.salida, 0) << caso.nombre << ": " << corrida.errores.toStdString();
        // The line feeds and the comma around the title tie the match to one whole line, so extra
        // characters in the value would not pass.
        EXPECT_TRUE(corrida.salidaEstandar.contains("\n  \"title\": " + caso.titulo + ",\n"))
            << caso.nombre << ": " << corrida.salidaEstandar.toStdString();
        // The closing quote is left out on purpose: with carriage returns the author ends in \r
        // before it.
        EXPECT_TRUE(corrida.salidaEstandar.contains("\"author\": \"Ana"));
    }
}

TEST_F(Muestra, AnotherKeyFromTheConfigurationCannotDecipherTheFile)
{
    Escribe("sea.kolma", Texto(DosEscenas()));
    // Only one part of the key is replaced, and that is enough to make the text unreadable.
    const Corrida otra = Corre({"show", Ruta("sea.kolma"), "--llave1", "0123456789abcdef"});
    EXPECT_EQ(otra.salida, 1);
    EXPECT_TRUE(otra.errores.contains("another key")) << otra.errores.toStdString();
    // The same file opens without the option, so the refusal above came from the key and not from
    // the file.
    EXPECT_EQ(Corre({"show", Ruta("sea.kolma")}).salida, 0);
}

TEST(KolmaCli, TheSampleNovelReadsFindsItsMediaAndUsesWhatItShows)
{
    // Read from the source tree, not from a temporary folder, so this test fails if the sample is
    // moved or loses a file.
    const QString carpeta = QStringLiteral(KOLMA_SOURCE_DIR "/samples/faro");
    const Corrida corrida = Corre({"show", carpeta + "/faro.kolma"});
    ASSERT_EQ(corrida.salida, 0) << corrida.errores.toStdString();
    // The parser throws on malformed text, so this also checks that show prints valid JSON.
    const auto novela = nlohmann::ordered_json::parse(corrida.salidaEstandar.toStdString());
    const auto& escenas = novela["scenes"];
    QSet<QString> actividades;
    QStringList variables;
    bool aleatoria = false;
    bool sinSalida = false;
    bool cicloConservado = false;
    for (const auto& escena : escenas) {
        for (const char* clave : {"picture", "sound"}) {
            if (!escena[clave].is_string())
                continue;
            // Media paths are taken relative to the folder that holds the novel. A scene without a
            // picture or sound has null there and is skipped.
            const QString ruta = carpeta + u'/' + QString::fromStdString(escena[clave].get<std::string>());
            EXPECT_TRUE(QFile::exists(ruta)) << ruta.toStdString();
        }
        actividades.insert(QString::fromStdString(escena["activity"].get<std::string>()));
        if (escena["variable"].is_string())
            variables.append(QString::fromStdString(escena["variable"].get<std::string>()));
        // The flags only ever turn from false to true, so one scene that shows the feature is
        // enough.
        aleatoria = aleatoria || (escena["activity"] == "choice" && escena["randomOrder"] == true);
        bool algunaSalida = false;
        for (const auto& salida : escena["exits"]) {
            // An exit that leads nowhere is listed with a null destination and does not count as a
            // way out.
            if (salida["to"].is_null())
                continue;
            algunaSalida = true;
            // A destination is used directly as an index, so it is taken as a position in the list
            // of scenes.
            const auto& siguiente = escenas[salida["to"].get<std::size_t>()];
            // Looks for two linked scenes that both loop and name the same sound. Requiring a text
            // rules out two silent scenes, whose null sounds would also compare equal.
            cicloConservado =
                cicloConservado || (escena["soundLoop"] == true && siguiente["soundLoop"] == true &&
                                    escena["sound"].is_string() && siguiente["sound"] == escena["sound"]);
        }
        // A scene with no destination at all is an ending, and the sample must have one.
        sinSalida = sinSalida || !algunaSalida;
    }
    // The sets must be equal, so a missing activity fails and so does one outside these four.
    EXPECT_EQ(actividades, QSet<QString>({"narration", "choice", "question", "puzzle"}));
    // ASSERT and not EXPECT, because first() below must not be called on an empty list.
    ASSERT_FALSE(variables.isEmpty());
    // With a variable called x this looks for %x% anywhere in the output, which shows that some
    // text of the novel refers to it.
    EXPECT_TRUE(corrida.salidaEstandar.contains(("%" + variables.first() + "%").toUtf8()));
    EXPECT_TRUE(aleatoria);
    EXPECT_TRUE(sinSalida);
    EXPECT_TRUE(cicloConservado);
    EXPECT_GE(escenas.size(), 10u);
}

} // namespace
