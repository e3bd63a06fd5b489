/*
 * Checks the text form of values: a checksum line, a line feed and a body of tagged items.
 * Serializa writes the whole text and Lee or Deserializa reads it back, while TextoObjeto and
 * ObjetoTexto handle a bare body, the latter moving a position past the item it reads. Many bodies
 * are spelled out by hand, so that writer and reader are held to the format and not only to one
 * another. Lee also gives the reason for a failure, which Deserializa leaves out.
 */
#include "document/serializacion.h"
#include "quelt/textos.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Quelt {
namespace {

using Fallo = Serializacion::Fallo;

// The marks spelled out, so that expected bodies read like the format.
const QString F1 = QString(QChar(1));
// Closes a list or table, after the marks that end the items inside it.
const QString F2 = QString(QChar(2));
// Escapes F1 and itself inside a text: F3 F1 stands for F1, and F3 F3 for F3. Before an ordinary
// character such as a, it stands for itself.
const QString F3 = QString(QChar(3));

// Puts the right checksum before a body, so that a test of a malformed body gets past the checksum
// and reaches the item reader.
QString ConSuma(const QString& cuerpo)
{
    return Textos::MD5(cuerpo) + "\n" + cuerpo;
}

QString Cuerpo(const Valor& valor)
{
    const platform::Expected<QString> cuerpo = Serializacion::TextoObjeto(valor);
    EXPECT_TRUE(cuerpo.has_value());
    return cuerpo ? *cuerpo : QString();
}

// Wraps the number 1 in that many lists: 0 gives 1 itself, and 2 gives a list in a list, with the
// body l l i1 F1 F2 F2.
Valor Anidado(int niveles)
{
    Valor valor = 1;
    for (int nivel = 0; nivel < niveles; ++nivel)
        valor = Lista{std::move(valor)};
    return valor;
}

TEST(Serializacion, WritesASmallTableInInsertionOrder)
{
    Tabla tabla;
    tabla.Pon("n", "Ana");
    tabla.Pon("k", 7);
    tabla.Pon("x", Lista{1.5f, Valor()});
    tabla.Pon("ok", true);
    // Keys and values are items alike, one after the other: key x is sx F1, and its list is l, the
    // float as f1.5 F1, none as n F1, then F2. The last F2 closes the table itself.
    const QString cuerpo = "tsn" + F1 + "sAna" + F1 + "sk" + F1 + "i7" + F1 + "sx" + F1 + "lf1.5" + F1 + "n" +
                           F1 + F2 + "sok" + F1 + "b1" + F1 + F2;
    EXPECT_EQ(Cuerpo(tabla), cuerpo);
    const platform::Expected<QString> texto = Serializacion::Serializa(tabla);
    ASSERT_TRUE(texto.has_value());
    EXPECT_EQ(*texto, Textos::MD5(cuerpo) + "\n" + cuerpo);
    // An MD5 sum is 32 hexadecimal digits, at 0 to 31, so the line feed after it stands at 32.
    EXPECT_EQ(texto->indexOf('\n'), 32);

    const std::optional<Valor> leido = Serializacion::Deserializa(*texto);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(*leido, Valor(tabla));
    EXPECT_EQ(*leido->tabla()->at(3).clave.texto(), "ok");
}

TEST(Serializacion, NoneIsATextThatReadsBackAsNone)
{
    const platform::Expected<QString> texto = Serializacion::Serializa(Valor());
    ASSERT_TRUE(texto.has_value());
    EXPECT_EQ(*texto, ConSuma("n" + F1));
    // Two absences must stay apart here: a failed read has no valor at all, while a stored none is
    // a valor that is null.
    const Serializacion::Lectura lectura = Serializacion::Lee(*texto);
    ASSERT_TRUE(lectura.valor.has_value());
    EXPECT_TRUE(lectura.valor->esNulo());
    EXPECT_EQ(lectura.fallo, Fallo::ninguno);
}

TEST(Serializacion, EscapesMarksInTexts)
{
    EXPECT_EQ(Cuerpo(QString("a" + F1 + "b" + F3)), "sa" + F3 + F1 + "b" + F3 + F3 + F1);
}

TEST(Serializacion, TextsComeBackUnchanged)
{
    const QString textos[] = {
        "",
        "a" + F1 + "b" + F3,
        "group" + F2 + "mark and\nline feed",
        "ends with an escape" + F3,
        F3 + F1,
        F3 + F3 + F3,
        F1 + F1,
        QString::fromUtf16(u"lone \xD800 surrogate and \xDC00 other \U0001F600"),
        QString::fromUtf16(u"ñandú, 日本語, Ελληνικά"),
    };
    for (const QString& texto : textos) {
        // The 1 after each text shows that reading stopped at the right mark: an escape misjudged
        // at the end of a text would swallow the mark and the number with it.
        const std::optional<Valor> leido =
            Serializacion::Deserializa(*Serializacion::Serializa(Lista{texto, 1}));
        ASSERT_TRUE(leido.has_value()) << texto.toStdString();
        EXPECT_EQ(*leido, Valor(Lista{texto, 1})) << texto.toStdString();
    }
}

TEST(Serializacion, EveryKindComesBackWithItsKind)
{
    // The kind of a key is part of it: the int 1, the long 1 and the text 1 are three keys, as the
    // size check at the end confirms.
    Tabla claves{{1, "slot one"}, {qint64(1), "long one"}, {"1", "text one"}};
    const Valor todo = Lista{Valor(),
                             true,
                             false,
                             qint8(-8),
                             quint16(65535),
                             std::numeric_limits<qint32>::min(),
                             quint32(4294967295U),
                             std::numeric_limits<qint64>::min(),
                             std::numeric_limits<qint64>::max(),
                             0.1f,
                             -2.5,
                             std::numeric_limits<double>::infinity(),
                             std::nan(""),
                             "text",
                             Lista{},
                             Tabla{},
                             claves,
                             Tabla{{Lista{1, 2}, Tabla{{"in", "side"}}}}};
    const std::optional<Valor> leido = Serializacion::Deserializa(*Serializacion::Serializa(todo));
    ASSERT_TRUE(leido.has_value());
    // The list holds a NaN, so this needs Valor to count two NaNs as equal, unlike plain doubles.
    EXPECT_EQ(*leido, todo);
    EXPECT_EQ(leido->lista()->at(3).tipo(), Valor::Tipo::entero);
    // 4294967295 is past the largest qint32, 2147483647, so this quint32 is kept as largo.
    EXPECT_EQ(leido->lista()->at(6).tipo(), Valor::Tipo::largo);
    EXPECT_EQ(leido->lista()->at(16).tabla()->size(), 3);
}

// The number is held as a double; sencillo says whether the test narrows it to float first, which
// picks the tag f or d.
struct FormaNumero {
    double numero;
    bool sencillo;
    const char* forma;
};

class FormasDeNumeros : public testing::TestWithParam<FormaNumero> {};

TEST_P(FormasDeNumeros, WriteTheGeneralFormAndReadBack)
{
    const FormaNumero& caso = GetParam();
    const Valor valor = caso.sencillo ? Valor(static_cast<float>(caso.numero)) : Valor(caso.numero);
    const QString etiqueta = caso.sencillo ? "f" : "d";
    EXPECT_EQ(Cuerpo(valor), etiqueta + caso.forma + F1);

    qsizetype indice = 0;
    const QString cuerpo = etiqueta + caso.forma + F1;
    const std::optional<Valor> leido = Serializacion::ObjetoTexto(cuerpo, indice);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(indice, cuerpo.size());
    // What reads back is the written form, not the value before rounding.
    const double esperado = std::strtod(caso.forma, nullptr);
    // strtof rounds the written digits straight to float, where narrowing the double from strtod
    // would round twice.
    if (caso.sencillo)
        EXPECT_EQ(*leido, Valor(static_cast<float>(std::isnan(esperado) ? esperado
                                                                        : std::strtof(caso.forma, nullptr))));
    else
        EXPECT_EQ(*leido, Valor(esperado));
}

// A float is written with up to 7 significant digits and a double with up to 15, without trailing
// zeros: 123456789 as a float is 1.234568E+08, and 0.1 + 0.2 is 0.3. The exponent form takes over
// when the whole part needs more digits than that, so 1234567 stays plain and 12345678 does not,
// or when the number falls below 0.0001. An exponent has a sign and at least two digits.
INSTANTIATE_TEST_SUITE_P(
    Formas, FormasDeNumeros,
    testing::Values(FormaNumero{0.1, true, "0.1"}, FormaNumero{123456789, true, "1.234568E+08"},
                    FormaNumero{0.00001, true, "1E-05"}, FormaNumero{0.0001, true, "0.0001"},
                    FormaNumero{100, true, "100"}, FormaNumero{12.5, true, "12.5"}, FormaNumero{3, true, "3"},
                    FormaNumero{1234567, true, "1234567"}, FormaNumero{12345678, true, "1.234568E+07"},
                    FormaNumero{-0.00012345, true, "-0.00012345"}, FormaNumero{0, true, "0"},
                    FormaNumero{std::numeric_limits<float>::max(), true, "3.402823E+38"},
                    FormaNumero{std::numeric_limits<float>::denorm_min(), true, "1.401298E-45"},
                    FormaNumero{std::nan(""), true, "NaN"},
                    FormaNumero{-std::numeric_limits<double>::infinity(), true, "-Infinity"},
                    FormaNumero{0.1 + 0.2, false, "0.3"}, FormaNumero{1e15, false, "1E+15"},
                    FormaNumero{123456789012345, false, "123456789012345"},
                    FormaNumero{1234567890123456, false, "1.23456789012346E+15"},
                    FormaNumero{-1e-5, false, "-1E-05"}, FormaNumero{1e100, false, "1E+100"},
                    FormaNumero{2.5e-300, false, "2.5E-300"}, FormaNumero{0.5, false, "0.5"},
                    FormaNumero{std::numeric_limits<double>::infinity(), false, "Infinity"},
                    FormaNumero{std::nan(""), false, "NaN"},
                    // Numbers with a few binary places, written from their exact value.
                    FormaNumero{212.5, true, "212.5"}, FormaNumero{-137.25, true, "-137.25"},
                    FormaNumero{0.00390625, true, "0.00390625"}, FormaNumero{16777216, true, "1.677722E+07"},
                    FormaNumero{1099511627776.5, false, "1099511627776.5"},
                    FormaNumero{9007199254740992.0, false, "9.00719925474099E+15"}));

struct Extremo {
    Valor escrito;
    Valor leido;
};

// GoogleTest calls this to print a case; without it a failure would show raw bytes.
void PrintTo(const Extremo& caso, std::ostream* salida)
{
    *salida << Cuerpo(caso.escrito).toStdString();
}

class Extremos : public testing::TestWithParam<Extremo> {};

// Rounding to the format's digits can take a number past the largest finite value; what the
// writer writes still reads back finite, of its kind, and never as 0.
TEST_P(Extremos, ComeBackFiniteAndOfTheirKind)
{
    const Extremo& caso = GetParam();
    const std::optional<Valor> leido = Serializacion::Deserializa(*Serializacion::Serializa(caso.escrito));
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(leido->tipo(), caso.escrito.tipo());
    EXPECT_EQ(*leido, caso.leido);
}

constexpr double dobleMayor = std::numeric_limits<double>::max();
constexpr float sencilloMayor = std::numeric_limits<float>::max();

// In 15 digits the largest double is 1.79769313486232E+308, which lies above it and would overflow
// when parsed; the reader must give the largest double instead. The next lower double rounds to
// the same digits, so it too comes back as the largest.
INSTANTIATE_TEST_SUITE_P(Numeros, Extremos,
                         testing::Values(Extremo{dobleMayor, dobleMayor}, Extremo{-dobleMayor, -dobleMayor},
                                         Extremo{std::nextafter(dobleMayor, 0.0), dobleMayor},
                                         Extremo{std::numeric_limits<double>::denorm_min(),
                                                 std::numeric_limits<double>::denorm_min()},
                                         // Seven digits of the largest single stay below it.
                                         Extremo{sencilloMayor, std::strtof("3.402823e38", nullptr)},
                                         Extremo{-sencilloMayor, -std::strtof("3.402823e38", nullptr)},
                                         Extremo{std::numeric_limits<float>::denorm_min(),
                                                 std::numeric_limits<float>::denorm_min()}));

struct Item {
    QString cuerpo;
    Valor valor;
    qsizetype fin; // the position after the item
};

// Shows the marks as the format's notation does.
std::string Legible(QString texto)
{
    return texto.replace(F1, "[01]").replace(F2, "[02]").replace(F3, "[03]").toStdString();
}

void PrintTo(const Item& item, std::ostream* salida)
{
    *salida << Legible(item.cuerpo);
}

class Items : public testing::TestWithParam<Item> {};

TEST_P(Items, ReadAsTheFormatSays)
{
    const Item& caso = GetParam();
    qsizetype indice = 0;
    const std::optional<Valor> leido = Serializacion::ObjetoTexto(caso.cuerpo, indice);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(*leido, caso.valor);
    // fin may lie one past the end of the body: a text, a group or none without its closing mark
    // moves on as if the mark were there, so a lone n ends at 2. A number without its mark moves
    // past its tag alone, so i12 ends at 1 and its digits are left unread.
    EXPECT_EQ(indice, caso.fin);
}

INSTANTIATE_TEST_SUITE_P(
    Cuerpos, Items,
    testing::Values(
        // Malformed numbers read as 0 of their kind.
        Item{"i12x" + F1, 0, 5}, Item{"i" + F1, 0, 2}, Item{"i12", 0, 1}, Item{"g12", qint64(0), 1},
        Item{"f1.5", 0.0f, 1}, Item{"d", 0.0, 1}, Item{"i 12 " + F1, 12, 6}, Item{"i+12" + F1, 12, 5},
        Item{"i-2147483648" + F1, std::numeric_limits<qint32>::min(), 13}, Item{"i2147483648" + F1, 0, 12},
        Item{"i1,000" + F1, 0, 7}, Item{"g-9223372036854775808" + F1, std::numeric_limits<qint64>::min(), 22},
        Item{"g9223372036854775808" + F1, qint64(0), 21},
        Item{"g99999999999999999999999999" + F1, qint64(0), 28},
        Item{QString::fromUtf16(u"i\u0663") + F1, 0, 3}, Item{"i--1" + F1, 0, 5},
        Item{"f1,234.5" + F1, 1234.5f, 9}, Item{"d 1.5E+3 " + F1, 1500.0, 10}, Item{"d.5" + F1, 0.5, 4},
        Item{"d5." + F1, 5.0, 4}, Item{"d,1" + F1, 0.0, 4}, Item{"d1e" + F1, 0.0, 4},
        Item{"d1e+" + F1, 0.0, 5}, Item{"d." + F1, 0.0, 3}, Item{"d1.2.3" + F1, 0.0, 7},
        Item{"d1e-400" + F1, 0.0, 8}, Item{"d1E+-5" + F1, 0.0, 7}, Item{"dE5" + F1, 0.0, 4},
        Item{"f-1.5E-05" + F1, -1.5e-05f, 10}, Item{"i0000000000012" + F1, 12, 15}, Item{"i-" + F1, 0, 3},
        // Beyond the largest finite value only rounding can take a written number: it reads as
        // that value.
        Item{"d1e400" + F1, std::numeric_limits<double>::max(), 7},
        Item{"d-1.8E+308" + F1, -std::numeric_limits<double>::max(), 11},
        Item{"f1e39" + F1, std::numeric_limits<float>::max(), 6},
        Item{"f-3.402824E+38" + F1, -std::numeric_limits<float>::max(), 15}, Item{"dnan" + F1, 0.0, 5},
        Item{"d+Infinity" + F1, 0.0, 11}, Item{"d-1,2,3.5e1" + F1, -1235.0, 12},
        // Booleans, none and unknown tags.
        Item{"b7" + F1, false, 3}, Item{"b1" + F1, true, 3}, Item{"n", Valor(), 2}, Item{"nxyz", Valor(), 2},
        Item{"x" + F1, "", 2}, Item{"qhello" + F1, "hello", 7}, Item{"sno end", "no end", 8},
        Item{"s" + F3 + "a" + F1, F3 + "a", 4}, Item{"s" + F3 + F3 + F3 + F1 + "b" + F1, F3 + F1 + "b", 7},
        // Groups: end of text ends them, later keys replace earlier ones, none keys drop.
        Item{"li1" + F1, Lista{1}, 5}, Item{"l", Lista{}, 2}, Item{"t", Tabla{}, 2},
        Item{"tsa" + F1 + "i1" + F1 + "sa" + F1 + "i2" + F1 + F2, Tabla{{"a", 2}}, 14},
        Item{"tn" + F1 + "i1" + F1 + "sb" + F1 + "i2" + F1 + F2, Tabla{{"b", 2}}, 13},
        Item{"li1" + F1 + F2 + "trailing", Lista{1}, 5},
        // Groups as keys, and groups under none keys or repeated keys.
        Item{"tli1" + F1 + F2 + "sv" + F1 + F2, Tabla{{Lista{1}, "v"}}, 10},
        Item{"tn" + F1 + "tn" + F1 + "li1" + F1 + F2 + "sa" + F1 + "i2" + F1 + F2 + "sb" + F1 + "i3" + F1 +
                 F2,
             Tabla{{"b", 3}}, 25},
        Item{"tsa" + F1 + "li1" + F1 + F2 + "sa" + F1 + "ltsk" + F1 + "i2" + F1 + F2 + F2 + F2,
             Tabla{{"a", Lista{Tabla{{"k", 2}}}}}, 23}));

TEST(Serializacion, ReadsOneItemAfterAnotherFromAMovingPosition)
{
    const QString cuerpo = "xx" + QString("i5" + F1 + "sab" + F1 + "lb1" + F1 + F2 + "n" + F1);
    // Starts past the xx, to show that reading begins where it is told.
    qsizetype indice = 2;
    const Valor esperados[] = {5, "ab", Lista{true}, Valor()};
    for (const Valor& esperado : esperados) {
        const std::optional<Valor> leido = Serializacion::ObjetoTexto(cuerpo, indice);
        ASSERT_TRUE(leido.has_value());
        EXPECT_EQ(*leido, esperado);
    }
    EXPECT_EQ(indice, cuerpo.size());
    // At the end of the text there is no item, which is reported as nothing at all and not as a
    // none value.
    EXPECT_FALSE(Serializacion::ObjetoTexto(cuerpo, indice).has_value());
}

class CuerposIncompletos : public testing::TestWithParam<QString> {};

// Only some early endings are forgiven: a group may lack its F2, but a b without its digit, an
// escape with nothing after it or a key without a value makes the whole body unreadable, even deep
// inside a group. In lsab F3 F3 F3 the first two marks are one escaped F3 and the third is left
// hanging.
TEST_P(CuerposIncompletos, AreUnreadable)
{
    qsizetype indice = 0;
    EXPECT_FALSE(Serializacion::ObjetoTexto(GetParam(), indice).has_value());
    const Serializacion::Lectura lectura = Serializacion::Lee(ConSuma(GetParam()));
    EXPECT_FALSE(lectura.valor.has_value());
    EXPECT_EQ(lectura.fallo, Fallo::cuerpoIncompleto);
}

INSTANTIATE_TEST_SUITE_P(Cuerpos, CuerposIncompletos,
                         testing::Values(QString(), "b", "sab" + F3, "lsab" + F3 + F3 + F3, "tsa" + F1,
                                         "ltsa" + F1 + "i1" + F1 + "sb" + F1, "li1" + F1 + "b"));

struct TextoIlegible {
    QString texto;
    Fallo fallo;
};

class TextosIlegibles : public testing::TestWithParam<TextoIlegible> {};

TEST_P(TextosIlegibles, GiveNothingAndSayWhy)
{
    const Serializacion::Lectura lectura = Serializacion::Lee(GetParam().texto);
    EXPECT_FALSE(lectura.valor.has_value());
    EXPECT_EQ(lectura.fallo, GetParam().fallo);
    EXPECT_FALSE(Serializacion::TextoFallo(lectura.fallo).isEmpty());
    EXPECT_FALSE(Serializacion::Deserializa(GetParam().texto).has_value());
}

// Must stay below F1 and F2: globals in one file are built in order of definition, and this one
// reads both.
const QString cuerpoValido = "tsa" + F1 + "i1" + F1 + F2;

// A null and an empty text are the same failure. The sum must match exactly, in lower case and
// with all 32 digits. Changing i1 to i2 touches the body alone, as hexadecimal digits have no i,
// so the old sum no longer fits.
INSTANTIATE_TEST_SUITE_P(
    Textos, TextosIlegibles,
    testing::Values(
        TextoIlegible{QString(), Fallo::textoVacio}, TextoIlegible{"", Fallo::textoVacio},
        TextoIlegible{Textos::MD5(cuerpoValido) + cuerpoValido, Fallo::sinSeparador},
        TextoIlegible{"\n" + cuerpoValido, Fallo::sumaVacia},
        TextoIlegible{ConSuma(cuerpoValido).replace("i1", "i2"), Fallo::sumaDistinta},
        TextoIlegible{Textos::MD5(cuerpoValido).toUpper() + "\n" + cuerpoValido, Fallo::sumaDistinta},
        TextoIlegible{Textos::MD5(cuerpoValido).left(31) + "\n" + cuerpoValido, Fallo::sumaDistinta},
        TextoIlegible{ConSuma(QString(513, 'l')), Fallo::anidacionExcesiva}));

TEST(Serializacion, ChecksumLineMayCarryMoreAfterTheDigitsAndBodyMoreAfterTheItem)
{
    // The sum covers the whole body, the extra word included, though the item ends before it.
    const std::optional<Valor> leido = Serializacion::Deserializa(Textos::MD5(cuerpoValido + "ignored") +
                                                                  " note\n" + cuerpoValido + "ignored");
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(*leido, Valor(Tabla{{"a", 1}}));
}

TEST(Serializacion, NestsUpToTheLimitAndNoDeeper)
{
    // Writer and reader share one limit: a value at the limit goes both ways, and the writer
    // refuses one list more.
    const Valor limite = Anidado(Serializacion::profundidadMaxima);
    const platform::Expected<QString> texto = Serializacion::Serializa(limite);
    ASSERT_TRUE(texto.has_value());
    EXPECT_EQ(Serializacion::Deserializa(*texto), limite);

    EXPECT_FALSE(Serializacion::Serializa(Anidado(Serializacion::profundidadMaxima + 1)).has_value());
    EXPECT_FALSE(Serializacion::TextoObjeto(Anidado(Serializacion::profundidadMaxima + 1)).has_value());
    // A hostile text nested a million levels is refused without deep calls.
    EXPECT_EQ(Serializacion::Lee(ConSuma(QString(1000000, 't'))).fallo, Fallo::anidacionExcesiva);
}

TEST(Serializacion, ManyNumberTagsWithoutMarksReadInOnePass)
{
    // Each i lacks a mark and reads as 0, moving one place. Searching the rest of the text for a
    // mark at each tag would take about 500,000,000,000 steps for a million tags, so that search
    // must not be repeated.
    const Serializacion::Lectura lectura = Serializacion::Lee(ConSuma("l" + QString(1000000, 'i')));
    ASSERT_TRUE(lectura.valor.has_value());
    EXPECT_EQ(lectura.valor->lista()->size(), 1000000U);
}

// Texts of every length the reader keeps apart or together, escaped or not, in lists short
// enough to be checked alone and long enough to be checked beside the reading.
Valor Textos(int cuantos)
{
    Lista textos;
    for (int numero = 0; numero < cuantos; ++numero) {
        // 37 and 200 share no factor, so the lengths run through 0 to 199 in mixed order before
        // they repeat, and each fiftieth text gains 5000: number 1 has 37 letters, number 50 has
        // 50 + 5000.
        const int largo = (numero * 37) % 200 + (numero % 50 == 0 ? 5000 : 0);
        QString texto(largo, QChar(u'a' + numero % 26));
        // These texts need escapes, so their stored form differs from the text itself: number 3 is
        // 111 letters d, then F1, F3 and 3.
        if (numero % 3 == 0)
            texto += F1 + F3 + QString::number(numero);
        textos.push_back(std::move(texto));
    }
    return textos;
}

TEST(Serializacion, TextsOfAnyBodyLengthStandOnTheirOwn)
{
    for (const int cuantos : {3, 60, 2000}) {
        const Valor escrito = Textos(cuantos);
        std::optional<Valor> leido;
        {
            const QString texto = *Serializacion::Serializa(escrito);
            leido = Serializacion::Deserializa(texto);
            ASSERT_TRUE(leido.has_value()) << cuantos;
            // A wrong checksum is found however long the body.
            QString otro = texto;
            // After the line feed come l and s, so this changes the first letter of the first
            // text. The body still reads well, and only the checksum can tell.
            otro[otro.indexOf(u'\n') + 3] = u'z';
            EXPECT_EQ(Serializacion::Lee(otro).fallo, Fallo::sumaDistinta) << cuantos;
        }
        // The texts outlive the serialized text, and changing one leaves its neighbours alone.
        EXPECT_EQ(*leido, escrito) << cuantos;
        Lista& textos = *leido->lista();
        QString cambiado = *textos[1].texto();
        // Empties the slot so that the list no longer holds this text. A QString whose data is
        // shared is copied before it changes, and the append could then not show a write into a
        // neighbour's room.
        textos[1] = Valor();
        cambiado += QString(100, u'x');
        textos[1] = cambiado;
        EXPECT_EQ(*textos[2].texto(), *escrito.lista()->at(2).texto()) << cuantos;
        EXPECT_EQ(textos[1].texto()->size(), escrito.lista()->at(1).texto()->size() + 100) << cuantos;
        EXPECT_EQ(*textos[0].texto(), *escrito.lista()->at(0).texto()) << cuantos;
    }
}

TEST(Serializacion, AShortReadKeepsNoMoreRoomThanItsBody)
{
    // Many small records may be read and kept one by one: none may hold room for more.
    const QString texto = *Serializacion::Serializa(Tabla{{"nombre", "Ana"}});
    const std::optional<Valor> leido = Serializacion::Deserializa(texto);
    ASSERT_TRUE(leido.has_value());
    for (const Entrada& entrada : *leido->tabla()) {
        EXPECT_LE(entrada.clave.texto()->capacity(), texto.size());
        EXPECT_LE(entrada.valor.texto()->capacity(), texto.size());
    }
}

TEST(Serializacion, KeysOfAnyNumberAndLengthReadBackAlike)
{
    // More distinct short keys than are shared, and long ones, in one table and across reads.
    Tabla escrita;
    // Base 36 gives keys of one to three characters, from 0 up to 4mn for 5999.
    for (int numero = 0; numero < 6000; ++numero)
        escrita.Pon(QString::number(numero, 36), numero);
    escrita.Pon(QString(40, u'k'), "long");
    escrita.Pon(QString::fromUtf16(u"\U0001F600"), "pair");
    const QString texto = *Serializacion::Serializa(escrita);
    // The second read meets whatever the first one kept, and must give the same keys.
    for (int lectura = 0; lectura < 2; ++lectura) {
        std::optional<Valor> leido = Serializacion::Deserializa(texto);
        ASSERT_TRUE(leido.has_value());
        EXPECT_EQ(*leido->tabla(), escrita);
        // A key taken out lives on, and changes alone, after the value read is gone.
        QString clave = leido->tabla()->at(7).clave.textoO();
        // Destroys the value before the key changes, so a key that only borrowed its characters
        // would not last until the check.
        leido.reset();
        clave += u'!';
        EXPECT_EQ(clave, QStringLiteral("7!"));
    }
}

} // namespace
} // namespace Quelt
