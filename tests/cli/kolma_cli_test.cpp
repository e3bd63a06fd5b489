/*
 * Drives encode and decode as separate processes and compares their output byte for byte. Typed
 * JSON goes in through encode, becomes a checksum line followed by the serialized body, and comes
 * back through decode. Separate parameterized suites cover how numbers are rounded and printed,
 * serialized texts that decode refuses with exit code 1, and JSON that encode refuses with exit
 * code 2. The remaining tests cover file arguments, help and unknown commands.
 */
#include "document/serializacion.h"
#include "quelt/textos.h"
#include "tests/cli/corrida.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Pruebas::Corre;
using Pruebas::Corrida;

// Typed JSON exactly as decode prints it, with every kind of value.
const QByteArray todosLosTipos = R"({
  "none": null,
  "yes": true,
  "no": false,
  "int": -2147483648,
  "long": {"$long": 9223372036854775807},
  "singles": [
    {"$single": 1.5},
    {"$single": 0.1},
    {"$single": -3.402823e+38},
    {"$single": "NaN"},
    {"$single": "Infinity"}
  ],
  "doubles": [
    2.0,
    1e-05,
    -0.0,
    0.1,
    1.23456789012346e+20,
    {"$double": "NaN"},
    {"$double": "-Infinity"}
  ],
  "text": "Ana \u0001\u0002\u0003 line\nfeed ñ 😀",
  "empty": "",
  "list": [],
  "table": {},
  "keys": {
    "$table": [
      [1, "slot"],
      [{"$long": 1}, "long slot"],
      ["$dollar", [
        1,
        2
      ]],
      [{"$single": 2.5}, null]
    ]
  },
  "nested": [
    [
      {
        "a": [
          []
        ]
      }
    ]
  ]
}
)";

TEST(KolmaCli, EncodeThenDecodeGivesBackEveryKind)
{
    const Corrida codificada = Corre({"encode"}, todosLosTipos);
    ASSERT_EQ(codificada.salida, 0) << codificada.errores.toStdString();
    const Corrida decodificada = Corre({"decode"}, codificada.salidaEstandar);
    ASSERT_EQ(decodificada.salida, 0) << decodificada.errores.toStdString();
    // Equality holds only because the input is already laid out as decode prints it: same
    // indentation, same key order, fewest digits and a final line feed. A value added to it must
    // be written in that form.
    EXPECT_EQ(decodificada.salidaEstandar, todosLosTipos);
    EXPECT_TRUE(decodificada.errores.isEmpty());
}

TEST(KolmaCli, EncodeWritesTheSerializedTextExactly)
{
    const Corrida corrida =
        Corre({"encode"}, R"({"n": "Ana", "k": 7, "x": [{"$single": 1.5}, null], "ok": true})");
    ASSERT_EQ(corrida.salida, 0);
    // Traced: t opens the table, then keys and values alternate, as in sn\1 sAna\1 and sk\1 i7\1.
    // The list is l, f1.5\1, n\1 and a closing \2; the last \2 closes the table. Keys keep the
    // order of the JSON, with n before k.
    const QString cuerpo = QString::fromUtf8("tsn\1sAna\1sk\1i7\1sx\1lf1.5\1n\1\2sok\1b1\1\2");
    // The checksum covers the body alone, not the line feed that joins the two.
    EXPECT_EQ(corrida.salidaEstandar, (Quelt::Textos::MD5(cuerpo) + "\n" + cuerpo).toUtf8());
}

// One number's way through encode and decode: the JSON given, and the JSON expected back without
// its final line feed.
struct Conversion {
    const char* entrada;
    const char* salida;
};

class Conversiones : public testing::TestWithParam<Conversion> {};

// Numbers go through the format's forms (15 digits for doubles, 7 for singles) and come
// out in the fewest digits that read back.
TEST_P(Conversiones, PrintTheFewestDigitsWithAFractionOrExponent)
{
    const Corrida codificada = Corre({"encode"}, GetParam().entrada);
    ASSERT_EQ(codificada.salida, 0) << codificada.errores.toStdString();
    const Corrida decodificada = Corre({"decode"}, codificada.salidaEstandar);
    EXPECT_EQ(decodificada.salidaEstandar, QByteArray(GetParam().salida) + "\n");
}

// 0.30000000000000004 becomes 0.3 at 15 digits. As a single, 16777217 is held as 16777216, which 7
// digits turn into 16777220. The largest double keeps 17 digits, because rounded to 15 it would be
// 1.79769313486232e308, past the range; the largest single rounds down and needs no such
// exception. {"$double": 5} loses its wrapper because the fraction already marks a double, and a
// $table whose keys are all texts comes back as a plain object.
INSTANTIATE_TEST_SUITE_P(
    Numeros, Conversiones,
    testing::Values(Conversion{"100.0", "100.0"}, Conversion{"1E2", "100.0"},
                    Conversion{"0.30000000000000004", "0.3"}, Conversion{"1e21", "1e+21"},
                    Conversion{R"({"$single": 0.30000001})", R"({"$single": 0.3})"},
                    Conversion{R"({"$single": 16777217})", R"({"$single": 16777220.0})"},
                    Conversion{R"({"$double": 5})", "5.0"}, Conversion{R"({"$long": 7})", R"({"$long": 7})"},
                    Conversion{"null", "null"},
                    Conversion{"1.7976931348623157e308", "1.7976931348623157e+308"},
                    Conversion{"-1.7976931348623157e308", "-1.7976931348623157e+308"},
                    Conversion{R"({"$single": 3.4028234663852886e38})", R"({"$single": 3.402823e+38})"},
                    Conversion{R"({"$table": [["a", 1]]})", "{\n  \"a\": 1\n}"}));

// Puts a correct checksum line before any body, even a malformed one, so that decode gets past the
// checksum and the body's own fault is what it reports.
QByteArray ConSuma(const QByteArray& cuerpo)
{
    return Quelt::Textos::MD5(QString::fromUtf8(cuerpo)).toUtf8() + "\n" + cuerpo;
}

struct TextoIlegible {
    QByteArray texto;
    // A fragment of the message, enough to tell this refusal from the others.
    const char* motivo;
};

class TextosIlegibles : public testing::TestWithParam<TextoIlegible> {};

TEST_P(TextosIlegibles, DecodeExitsOneWithTheReasonOnOneLine)
{
    const Corrida corrida = Corre({"decode"}, GetParam().texto);
    EXPECT_EQ(corrida.salida, 1);
    EXPECT_TRUE(corrida.salidaEstandar.isEmpty());
    EXPECT_EQ(corrida.errores.count('\n'), 1);
    EXPECT_TRUE(corrida.errores.contains(GetParam().motivo)) << corrida.errores.toStdString();
}

// The third pair of cases starts with i1 turned into i2 after the sum is taken; a hexadecimal sum
// has no letter i, so only the body changes. "tsa\1" opens a table and ends after a key, where a
// value is due. The last body opens 600 lists against a limit of 512.
INSTANTIATE_TEST_SUITE_P(
    Textos, TextosIlegibles,
    testing::Values(TextoIlegible{"", "empty"}, TextoIlegible{"tsa\1i1\1\2", "no checksum line"},
                    TextoIlegible{"\ntsa\1i1\1\2", "checksum line is empty"},
                    TextoIlegible{ConSuma("tsa\1i1\1\2").replace("i1", "i2"), "does not match"},
                    TextoIlegible{ConSuma("tsa\1"), "past the end"},
                    TextoIlegible{ConSuma(QByteArray(600, 'l')), "deeper than 512"}));

// A serialized text may hold a bare value; it need not be a table.
TEST(KolmaCli, DecodeOfASerializedNoneIsNull)
{
    const Corrida corrida = Corre({"decode"}, ConSuma("n\1"));
    EXPECT_EQ(corrida.salida, 0);
    EXPECT_EQ(corrida.salidaEstandar, "null\n");
}

struct JsonErroneo {
    QByteArray json;
    // Where the fault lies: a line and column when the JSON cannot be read, or a path of keys and
    // positions when a value in it cannot be converted.
    const char* lugar;
};

class JsonErroneos : public testing::TestWithParam<JsonErroneo> {};

TEST_P(JsonErroneos, EncodeExitsTwoAndSaysWhere)
{
    const Corrida corrida = Corre({"encode"}, GetParam().json);
    EXPECT_EQ(corrida.salida, 2);
    EXPECT_TRUE(corrida.salidaEstandar.isEmpty());
    EXPECT_TRUE(corrida.errores.contains(GetParam().lugar)) << corrida.errores.toStdString();
    EXPECT_EQ(corrida.errores.count('\n'), 1) << corrida.errores.toStdString();
}

// Columns count from one: in "[1] 2" the stray 2 is the fifth character. A number out of range is
// placed at its last character, so 1e400 in "[1e400]" gives column 6. In paths, /1/$long is the
// second element's wrapper, and 4294967296 fails as one more than 32 bits hold. A control
// character in a key is printed escaped, which keeps the message on one line.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonErroneos,
    testing::Values(JsonErroneo{"{\"a\": 1,\n  ]", "line 2, column 3"}, JsonErroneo{"", "line 1, column 1"},
                    JsonErroneo{"[1] 2", "line 1, column 5"}, JsonErroneo{"\"\xff\"", "line 1, column 2"},
                    JsonErroneo{R"([1, {"$long": "7"}])", "/1/$long"}, JsonErroneo{"[4294967296]", "/0"},
                    JsonErroneo{R"({"a": {"$single": 1e39}})", "/a/$single"},
                    JsonErroneo{R"({"$double": "nan"})", "/$double"},
                    JsonErroneo{R"({"$other": 1})", "/$other"},
                    JsonErroneo{R"({"a\u0001\n": {"$other": 1}})", R"(/a\u0001\n/$other: )"},
                    JsonErroneo{R"({"$long": 1, "b": 2})", "/$long"},
                    JsonErroneo{R"({"$table": [[null, 1]]})", "/$table/0/0"},
                    JsonErroneo{R"({"$table": [[1]]})", "/$table/0"},
                    JsonErroneo{QByteArray(600, '[') + QByteArray(600, ']'), "deeper than 512"},
                    // No value of the format holds a number past the range of a double.
                    JsonErroneo{"[1e400]", "byte 6: number out of range at line 1, column 6: 1e400"},
                    JsonErroneo{"{\"a\": [1,\n  -2E999]}", "line 2, column 8: -2E999"},
                    JsonErroneo{R"({"$single": 1e400})", "line 1, column 17"}));

TEST(KolmaCli, ReadsAndDecodesFiles)
{
    QTemporaryDir carpeta;
    QFile json(carpeta.filePath("value.json"));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(todosLosTipos);
    // Closing flushes the buffered bytes, which the child process would otherwise not find in the
    // file.
    json.close();
    const Corrida codificada = Corre({"encode", json.fileName()});
    ASSERT_EQ(codificada.salida, 0);
    QFile texto(carpeta.filePath("value.txt"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write(codificada.salidaEstandar);
    texto.close();
    EXPECT_EQ(Corre({"decode", texto.fileName()}).salidaEstandar, todosLosTipos);
    // A file that cannot be opened gives 2, whereas a text that opens but cannot be decoded gives
    // 1.
    EXPECT_EQ(Corre({"decode", carpeta.filePath("missing.txt")}).salida, 2);
    EXPECT_EQ(Corre({"decode", texto.fileName(), json.fileName()}).salida, 2);
}

TEST(KolmaCli, EveryCommandHasHelpAndUnknownOnesAreRefused)
{
    for (const QStringList& argumentos :
         {QStringList{"--help"}, QStringList{"encode", "--help"}, QStringList{"decode", "-h"}}) {
        const Corrida corrida = Corre(argumentos);
        EXPECT_EQ(corrida.salida, 0) << argumentos.join(' ').toStdString();
        EXPECT_TRUE(corrida.salidaEstandar.startsWith("usage: kolma-cli"))
            << argumentos.join(' ').toStdString();
    }
    EXPECT_TRUE(Corre({"encode", "--help"}).salidaEstandar.contains("$table"));
    // No command at all counts as wrong usage, like an unknown command or option.
    EXPECT_EQ(Corre({}).salida, 2);
    EXPECT_EQ(Corre({"frobnicate"}).salida, 2);
    EXPECT_EQ(Corre({"decode", "--verbose"}).salida, 2);
}

} // namespace
