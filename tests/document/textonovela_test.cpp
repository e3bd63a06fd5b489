/*
 * Checks the text form of a novel by writing one, reading it back and damaging it in between. The
 * text begins with plain header lines, closed by a blank line, and its last line is the enciphered
 * table. A helper joins the shared key, header, signature and a table of three scenes into such a
 * text, which is then compared line by line or handed to TextoNovela::Lee. Reading reports the
 * header apart from the table, so a table that cannot be read still comes with the header found
 * and an error text.
 */
#include "document/textonovela.h"

#include "document/rijndael.h"
#include "document/serializacion.h"
#include "tests/document/tablas_novela.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using Documento::CabeceraNovela;
using Documento::FirmaNovela;
using Documento::LecturaNovela;
using Documento::Proteccion;
using Documento::TextoNovela;
using Documento::UsoNovela;

namespace {

// Writing and reading need the same key, so it is built once here; only the cases about a wrong or
// too short key pass another.
const QString llave =
    TextoNovela::Llave(QStringLiteral("Tq7·#LupRk;.mwd?"), QString(), QStringLiteral("·hiyGrtN=+[)kb.>"));
const QString identidad = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

const FirmaNovela firma{2016, QStringLiteral("Quelt"), 1000, QDate(2024, 3, 7)};

// The values go in by position: identity, title, author, version and creation date.
// LineasEsperadas spells out the same values, so a change here must be made there too.
CabeceraNovela Cabecera()
{
    return {identidad, QStringLiteral("Sea"), QStringLiteral("Ana"), QStringLiteral("1"),
            QStringLiteral("2024-03-07")};
}

// Each call builds an equal table, which lets a test compare what it read with a fresh one. Its
// three scenes are the source of "scenes: 3" in the expected header.
Quelt::Tabla TresEscenas()
{
    return Pruebas::TablaNovela({Pruebas::Escena(0), Pruebas::Escena(1), Pruebas::Escena(2)}, 1);
}

QString Escribe(UsoNovela uso, Proteccion proteccion, const CabeceraNovela& cabecera = Cabecera(),
                const Quelt::Valor& tabla = TresEscenas())
{
    const platform::Expected<QString> texto =
        TextoNovela::Escribe(tabla, cabecera, firma, uso, proteccion, llave);
    // ASSERT_TRUE cannot be used in a function that returns a value. A failed write is therefore
    // recorded as a test failure and the caller carries on with an empty text.
    EXPECT_TRUE(texto) << texto.error().toStdString();
    return texto ? *texto : QString();
}

// Builds the expected text line by line: three opening lines, then the marks, then ten lines
// ending in the blank one, then `tras`. Without marks that makes 13 lines before `tras`, so
// "editor version" is at index 3; each mark pushes it down by one.
QStringList LineasEsperadas(const QStringList& marcas, const QStringList& tras)
{
    QStringList lineas = {QStringLiteral("KOLMA – Visual Novel Engine"),
                          QStringLiteral("(c) 2016-2024 Quelt"), QString()};
    lineas += marcas;
    lineas += {QStringLiteral("editor version: 1000"),
               QStringLiteral("format version: 3"),
               QStringLiteral("id: ") + identidad,
               QStringLiteral("novel: Sea"),
               QStringLiteral("autor: Ana"),
               QStringLiteral("version: 1"),
               QStringLiteral("created: 2024-03-07"),
               QStringLiteral("updated: 2024-03-07"),
               QStringLiteral("scenes: 3"),
               QString()};
    lineas += tras;
    return lineas;
}

struct CasoCabecera {
    const char* nombre;
    UsoNovela uso;
    Proteccion proteccion;
    // The mark lines in the order they must appear in the text, empty when the novel has none.
    QStringList marcas;
};

class CabeceraEscrita : public testing::TestWithParam<CasoCabecera> {};

TEST_P(CabeceraEscrita, HeaderLinesAreExactAndTheCipherLineHoldsTheTable)
{
    const CasoCabecera& caso = GetParam();
    const QString texto = Escribe(caso.uso, caso.proteccion);
    QStringList lineas = texto.split(u'\n');
    const QString lineaCifrada = lineas.takeLast();
    // An empty line takes the place of the cipher line just removed, matching the single empty
    // line passed as `tras`. The cipher text itself is not compared but deciphered below.
    lineas.append(QString());
    EXPECT_EQ(lineas, LineasEsperadas(caso.marcas, {QString()}));

    // The cipher line is undone with the cipher and the deserializer directly, not with
    // TextoNovela::Lee, so an error shared by writing and reading the text would still show here.
    const std::optional<QString> descifrado = Quelt::Rijndael::DecryptData(lineaCifrada, llave);
    ASSERT_TRUE(descifrado);
    EXPECT_EQ(Quelt::Serializacion::Deserializa(*descifrado), std::optional<Quelt::Valor>(TresEscenas()));
    // The last line is taken as the cipher line, so a closing line feed would leave an empty one
    // in its place; the TrailingLineFeed case below expects that to be refused.
    EXPECT_FALSE(texto.endsWith(u'\n'));
    EXPECT_FALSE(texto.contains(u'\r'));
}

// The last case fixes the order of the two marks: published work first, password second. The names
// become part of the test names, where GoogleTest accepts no spaces.
INSTANTIATE_TEST_SUITE_P(
    TextoNovela, CabeceraEscrita,
    testing::Values(
        CasoCabecera{"NovelFile", UsoNovela::archivo, Proteccion::libre, {}},
        CasoCabecera{"Protected", UsoNovela::archivo, Proteccion::bloqueada, {"PASSWORD PROTECTED"}},
        CasoCabecera{
            "Package", UsoNovela::paquete, Proteccion::libre, {"PUBLISHED WORK, EDITING IS NOT ALLOWED"}},
        CasoCabecera{"ProtectedPackage",
                     UsoNovela::paquete,
                     Proteccion::bloqueada,
                     {"PUBLISHED WORK, EDITING IS NOT ALLOWED", "PASSWORD PROTECTED"}}),
    [](const testing::TestParamInfo<CasoCabecera>& info) { return info.param.nombre; });

TEST(TextoNovela, ReadingGivesBackTheHeaderTheMarksAndTheTable)
{
    // All four pairs of use and protection are read back, since both are recovered from the text
    // alone and neither mark may hide the other.
    for (const UsoNovela uso : {UsoNovela::archivo, UsoNovela::paquete}) {
        for (const Proteccion proteccion : {Proteccion::libre, Proteccion::bloqueada}) {
            const LecturaNovela lectura = TextoNovela::Lee(Escribe(uso, proteccion), llave);
            ASSERT_TRUE(lectura.tabla) << lectura.tabla.error().toStdString();
            EXPECT_EQ(*lectura.tabla, TresEscenas());
            EXPECT_EQ(lectura.cabecera.identidad, std::optional<QString>(identidad));
            EXPECT_EQ(lectura.cabecera.titulo, std::optional<QString>(QStringLiteral("Sea")));
            EXPECT_EQ(lectura.cabecera.autor, std::optional<QString>(QStringLiteral("Ana")));
            EXPECT_EQ(lectura.cabecera.version, std::optional<QString>(QStringLiteral("1")));
            EXPECT_EQ(lectura.cabecera.creacion, std::optional<QString>(QStringLiteral("2024-03-07")));
            EXPECT_EQ(lectura.actualizacion, std::optional<QString>(QStringLiteral("2024-03-07")));
            EXPECT_EQ(lectura.uso, uso);
            EXPECT_EQ(lectura.proteccion, proteccion);
        }
    }
}

TEST(TextoNovela, HeaderValuesThatAreNoneAreWrittenAsNothingAndAYearAloneHasNoRange)
{
    const FirmaNovela esteAnno{2024, QStringLiteral("Quelt"), 1005, QDate(2024, 3, 7)};
    const platform::Expected<QString> texto = TextoNovela::Escribe(
        TresEscenas(), CabeceraNovela{}, esteAnno, UsoNovela::archivo, Proteccion::libre, llave);
    ASSERT_TRUE(texto);
    const QStringList lineas = texto->split(u'\n');
    EXPECT_EQ(lineas[1], QStringLiteral("(c) 2024 Quelt"));
    // With no marks, index 3 is the editor version and the seven lines run to "created: " at index
    // 9. The "updated" line after them is left out because its date comes from the signature, not
    // from the empty header.
    EXPECT_EQ(lineas.mid(3, 7), QStringList({"editor version: 1005", "format version: 3",
                                             "id: ", "novel: ", "autor: ", "version: ", "created: "}));
    const LecturaNovela lectura = TextoNovela::Lee(*texto, llave);
    // A label with nothing after it reads as an empty text, not as a missing value; a missing
    // value means that the line itself was not found.
    EXPECT_EQ(lectura.cabecera.titulo, std::optional<QString>(QString()));
}

TEST(TextoNovela, TheEarliestLineOfALabelWinsAndATitleIsCutAtALineFeed)
{
    QStringList lineas = Escribe(UsoNovela::archivo, Proteccion::libre).split(u'\n');
    // A title edited by hand across two lines, and a second id line, further down than the first.
    lineas.insert(lineas.indexOf(QStringLiteral("novel: Sea")) + 1, QStringLiteral("and sky"));
    // Counted from the end, the last line is the cipher line and the one before it is blank.
    // Inserting at size - 2 puts the second id right after "scenes: 3", still inside the header.
    lineas.insert(lineas.size() - 2, QStringLiteral("id: later"));
    const LecturaNovela lectura = TextoNovela::Lee(lineas.join(u'\n'), llave);
    EXPECT_EQ(lectura.cabecera.identidad, std::optional<QString>(identidad));
    EXPECT_EQ(lectura.cabecera.titulo, std::optional<QString>(QStringLiteral("Sea")));
    ASSERT_TRUE(lectura.tabla);
    EXPECT_EQ(*lectura.tabla, TresEscenas());
}

// A line feed in any header text would begin a header line of its own (a protection mark,
// another id); every other character, a carriage return included, is written as it is.
TEST(TextoNovela, AHeaderTextWithALineFeedIsRefusedAndOtherCharactersPassUnchanged)
{
    // Pointers to members let one loop put the same text into each header field in turn; the word
    // beside each must appear in the error, so that it tells which field was refused.
    const std::pair<std::optional<QString> CabeceraNovela::*, const char*> campos[] = {
        {&CabeceraNovela::identidad, "identity"},
        {&CabeceraNovela::titulo, "title"},
        {&CabeceraNovela::autor, "author"},
        {&CabeceraNovela::version, "version"},
        {&CabeceraNovela::creacion, "creation date"}};
    for (const auto& [campo, nombre] : campos) {
        CabeceraNovela cabecera = Cabecera();
        // Written as it is, this value would put "PASSWORD PROTECTED" on a line of its own, where
        // it would read as a protection mark.
        cabecera.*campo = QStringLiteral("Sea\nPASSWORD PROTECTED");
        const platform::Expected<QString> texto = TextoNovela::Escribe(
            TresEscenas(), cabecera, firma, UsoNovela::archivo, Proteccion::libre, llave);
        ASSERT_FALSE(texto) << nombre;
        EXPECT_TRUE(texto.error().contains(QString::fromLatin1(nombre))) << texto.error().toStdString();

        // These include characters that some line splitters take for line ends, and a null
        // character in the middle. QStringLiteral takes its length from the literal, so the text
        // goes on past the null to "end".
        const QString otros = QStringLiteral("Sea\r\t\u2028\u0085\u000b\u000c\u0000end");
        cabecera.*campo = otros;
        const LecturaNovela lectura =
            TextoNovela::Lee(Escribe(UsoNovela::archivo, Proteccion::libre, cabecera), llave);
        EXPECT_EQ(lectura.cabecera.*campo, std::optional<QString>(otros)) << nombre;
        EXPECT_EQ(lectura.proteccion, Proteccion::libre);
    }
}

TEST(TextoNovela, BytesDecodeAsUtf8UnlessAMarkSaysOtherwiseAndABadByteIsOneReplacementCharacter)
{
    // The first literal is split because "\xFFa" would be read as one longer hex escape. Its last
    // byte, C3, opens a two-byte sequence that never ends and gives one replacement character. The
    // UTF-8 mark is dropped while "\r\n" stays. FF FE announces little-endian UTF-16, so F1 00
    // becomes U+00F1; that array needs its length of 6 given because it holds zero bytes.
    const struct {
        QByteArray bytes;
        QString texto;
    } casos[] = {
        {"novel: S\xFF"
         "a\nautor: \xC3",
         QStringLiteral("novel: S\uFFFDa\nautor: \uFFFD")},
        {"\xEF\xBB\xBFnovel: Sea\r\n", QStringLiteral("novel: Sea\r\n")},
        {QByteArray("\xFF\xFEn\0\xF1\0", 6), QStringLiteral("n\u00F1")},
        {"", QString()},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TextoNovela::Decodifica(caso.bytes), caso.texto) << caso.bytes.toHex().toStdString();
}

TEST(TextoNovela, ACipherLineAloneStillGivesTheTableAndNoHeader)
{
    const QString lineaCifrada = Escribe(UsoNovela::archivo, Proteccion::libre).split(u'\n').last();
    const LecturaNovela lectura = TextoNovela::Lee(lineaCifrada, llave);
    ASSERT_TRUE(lectura.tabla);
    EXPECT_EQ(*lectura.tabla, TresEscenas());
    // With no label lines in the text, the header fields stay without a value, unlike the empty
    // texts that bare labels give.
    EXPECT_FALSE(lectura.cabecera.identidad);
    EXPECT_FALSE(lectura.cabecera.creacion);
}

struct CasoIlegible {
    const char* nombre;
    // Turns a correctly written text into the unreadable one; the OtherKey case returns it
    // unchanged and varies only the key.
    std::function<QString(const QString&)> altera;
    QString llave;
    // A part of the expected error, enough to tell the causes apart without fixing the whole
    // wording.
    const char* motivo;
};

class TextoIlegible : public testing::TestWithParam<CasoIlegible> {};

TEST_P(TextoIlegible, GivesTheHeaderFoundAndOneLineSayingWhy)
{
    const CasoIlegible& caso = GetParam();
    const LecturaNovela lectura =
        TextoNovela::Lee(caso.altera(Escribe(UsoNovela::archivo, Proteccion::libre)), caso.llave);
    ASSERT_FALSE(lectura.tabla);
    EXPECT_TRUE(lectura.tabla.error().contains(QString::fromUtf8(caso.motivo)))
        << lectura.tabla.error().toStdString();
    EXPECT_FALSE(lectura.tabla.error().contains(u'\n'));
}

// Replaces one character near the end of the cipher line. An A becomes B and anything else becomes
// A, so the text always changes, yet keeps its length and its Base64 alphabet.
QString CambiaUnaCifra(const QString& texto)
{
    QString cambiado = texto;
    const qsizetype donde = cambiado.size() - 40;
    cambiado[donde] = cambiado[donde] == u'A' ? u'B' : u'A';
    return cambiado;
}

QString ConSumaDistinta(const QString& texto)
{
    // A body enciphered rightly whose checksum line does not fit it.
    QString cuerpo = *Quelt::Serializacion::Serializa(TresEscenas());
    // The first character belongs to the checksum line. A 0 becomes 1 and anything else becomes 0,
    // so it always differs while the rest of the body stays intact.
    cuerpo[0] = cuerpo[0] == u'0' ? u'1' : u'0';
    QStringList lineas = texto.split(u'\n');
    // Only the cipher line is replaced, under the right key, so deciphering succeeds and the
    // checksum is what fails.
    lineas.last() = *Quelt::Rijndael::EncryptData(cuerpo, llave);
    return lineas.join(u'\n');
}

INSTANTIATE_TEST_SUITE_P(
    TextoNovela, TextoIlegible,
    testing::Values(CasoIlegible{"Empty", [](const QString&) { return QString(); }, llave, "empty"},
                    CasoIlegible{"TrailingLineFeed", [](const QString& texto) { return texto + u'\n'; },
                                 llave, "ends with a line feed"},
                    CasoIlegible{"CutShort", [](const QString& texto) { return texto.chopped(7); }, llave,
                                 "cannot be deciphered"},
                    CasoIlegible{"NotBase64",
                                 [](const QString& texto) { return texto + QStringLiteral("*!"); }, llave,
                                 "cannot be deciphered"},
                    CasoIlegible{"DamagedDigit", CambiaUnaCifra, llave, "unreadable"},
                    CasoIlegible{"OtherKey", [](const QString& texto) { return texto; },
                                 QStringLiteral("another key of sixteen bytes"), "another key"},
                    CasoIlegible{"ChecksumMismatch", ConSumaDistinta, llave, "checksum"}),
    [](const testing::TestParamInfo<CasoIlegible>& info) { return info.param.nombre; });

TEST(TextoNovela, ANovelWithoutScenesIsWrittenButDoesNotRead)
{
    // A default value stands for a table with no scenes. Writing accepts it and counts 0; the
    // refusal comes on reading, with the header still returned.
    const QString texto = Escribe(UsoNovela::archivo, Proteccion::libre, Cabecera(), Quelt::Valor());
    EXPECT_TRUE(texto.contains(QStringLiteral("\nscenes: 0\n")));
    const LecturaNovela lectura = TextoNovela::Lee(texto, llave);
    ASSERT_FALSE(lectura.tabla);
    EXPECT_TRUE(lectura.tabla.error().contains(QStringLiteral("without scenes")));
    EXPECT_EQ(lectura.cabecera.titulo, std::optional<QString>(QStringLiteral("Sea")));
}

TEST(TextoNovela, AShortKeyTextIsAnErrorOnWriting)
{
    // The text goes in directly rather than through TextoNovela::Llave, and the failure comes back
    // as an error value instead of a text.
    EXPECT_FALSE(TextoNovela::Escribe(TresEscenas(), Cabecera(), firma, UsoNovela::archivo, Proteccion::libre,
                                      QStringLiteral("short")));
}

} // namespace
