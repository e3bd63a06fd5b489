/*
 * Checks the tagged value Valor and the insertion-ordered map Tabla built on it. A value takes its
 * kind from the C++ type it is made from, and a reader for another kind gives an empty optional,
 * or a null pointer in the case of texto(). Tables use such values as keys, so the rules for kind,
 * equality and hashing carry over to Pon, Toma, Contiene and Quita. The tests share no state: they
 * build their own values and tables.
 */
#include "document/valor.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Quelt {
namespace {

// These refusals hold at compile time, so a constructor that begins to accept one of these types
// stops the build. Otherwise the language would convert quietly: a char promotes to an integer,
// and a pointer becomes a boolean.
static_assert(!std::is_constructible_v<Valor, QChar>, "a character is not a value");
static_assert(!std::is_constructible_v<Valor, char>, "a character is not a value");
// Half of the quint64 range lies above 9223372036854775807, the largest qint64.
static_assert(!std::is_constructible_v<Valor, quint64>, "an unsigned 64-bit number may not fit");
static_assert(!std::is_constructible_v<Valor, const int*>, "an array is not a value");

TEST(Valor, TakesTheKindFromTheTypeOfTheNumber)
{
    EXPECT_EQ(Valor(qint8(-3)).tipo(), Valor::Tipo::entero);
    EXPECT_EQ(Valor(quint8(200)).entero(), 200);
    EXPECT_EQ(Valor(qint16(-300)).tipo(), Valor::Tipo::entero);
    EXPECT_EQ(Valor(quint16(65535)).entero(), 65535);
    EXPECT_EQ(Valor(7).tipo(), Valor::Tipo::entero);
    // 4000000000 is above 2147483647, so an unsigned 32-bit number is kept as largo, while the
    // narrower unsigned types fit in entero.
    EXPECT_EQ(Valor(quint32(4000000000U)).largo(), 4000000000LL);
    EXPECT_EQ(Valor(qint64(7)).tipo(), Valor::Tipo::largo);
    // long is a type apart from qint64 and has 32 or 64 bits depending on the platform; it gives
    // largo in either case.
    EXPECT_EQ(Valor(long(7)).tipo(), Valor::Tipo::largo);
    EXPECT_EQ(Valor(1.5f).tipo(), Valor::Tipo::flotante);
    EXPECT_EQ(Valor(1.5).tipo(), Valor::Tipo::doble);
    EXPECT_EQ(Valor(true).tipo(), Valor::Tipo::booleano);
    EXPECT_EQ(Valor("Ana").tipo(), Valor::Tipo::texto);
    EXPECT_EQ(Valor(u"Ana").tipo(), Valor::Tipo::texto);
    EXPECT_EQ(Valor().tipo(), Valor::Tipo::nulo);
    EXPECT_EQ(Valor(nullptr).tipo(), Valor::Tipo::nulo);
    EXPECT_FALSE(Valor(7).largo().has_value());
    EXPECT_EQ(Valor("x").texto()->size(), 1);
    // texto() answers with a pointer, so callers must test it before dereferencing unless they
    // know the kind.
    EXPECT_EQ(Valor(7).texto(), nullptr);
}

// A reader asks a value of another kind for the kind it expects; under the undefined-behaviour
// check, reading the bytes of a number or a text as a boolean is caught.
TEST(Valor, AValueOfAnotherKindGivesNoneForEveryKind)
{
    // The expected answers are computed from tipo(): a number answers to exactly one of the four
    // numeric readers, and the text to none of them.
    for (const Valor& otro : {Valor(5), Valor(qint64(-2)), Valor(2.5f), Valor(0.75), Valor("Ana")}) {
        SCOPED_TRACE(int(otro.tipo()));
        EXPECT_FALSE(otro.booleano().has_value());
        EXPECT_EQ(otro.entero().has_value(), otro.tipo() == Valor::Tipo::entero);
        EXPECT_EQ(otro.largo().has_value(), otro.tipo() == Valor::Tipo::largo);
        EXPECT_EQ(otro.flotante().has_value(), otro.tipo() == Valor::Tipo::flotante);
        EXPECT_EQ(otro.doble().has_value(), otro.tipo() == Valor::Tipo::doble);
    }
    // The language would turn true into 1, but a boolean is not readable as a number.
    EXPECT_FALSE(Valor(true).entero().has_value());
}

TEST(Valor, KeysCompareByKindAndValue)
{
    Tabla tabla;
    // Four keys that all look like one. The kind is part of the key, so none of them replaces
    // another and the size is 4.
    tabla.Pon(1, "32-bit");
    tabla.Pon(qint64(1), "64-bit");
    tabla.Pon("1", "text");
    tabla.Pon(1.0, "double");
    EXPECT_EQ(tabla.size(), 4);
    EXPECT_EQ(tabla.Toma(1)->textoO(), "32-bit");
    EXPECT_EQ(tabla.Toma(qint64(1))->textoO(), "64-bit");
    EXPECT_EQ(tabla.Toma("1")->textoO(), "text");
    EXPECT_EQ(tabla.Toma(1.0)->textoO(), "double");
    // A float is another kind than the double stored above, so nothing is found and Toma gives
    // null.
    EXPECT_EQ(tabla.Toma(1.0f), nullptr);
}

TEST(Valor, NotANumberAndBothZerosAreUsableKeys)
{
    Tabla tabla;
    // NaN differs from itself under ==, so a plain comparison would add a second entry and find
    // neither. Here the second Pon replaces the first, leaving the value 2.
    tabla.Pon(std::numeric_limits<double>::quiet_NaN(), 1);
    tabla.Pon(std::numeric_limits<double>::quiet_NaN(), 2);
    tabla.Pon(0.0, 3);
    // -0.0 equals 0.0 but has other bits, so equality and hash must both treat them as one key.
    // The table ends with two entries, one for NaN and one for zero.
    tabla.Pon(-0.0, 4);
    EXPECT_EQ(tabla.size(), 2);
    EXPECT_EQ(tabla.Toma(std::nan(""))->entero(), 2);
    EXPECT_EQ(tabla.Toma(0.0)->entero(), 4);
}

// Below and above the size at which lookups go through the hash index.
class TablaGrande : public testing::TestWithParam<int> {};

TEST_P(TablaGrande, KeepsInsertionOrderAndFindsEveryKey)
{
    const int cantidad = GetParam();
    Tabla tabla;
    // Keys go in from high to low, so insertion order differs from ascending order. With 16
    // entries, position 0 holds "15" and position 15 holds "0".
    for (int numero = cantidad - 1; numero >= 0; --numero)
        tabla.Pon(QString::number(numero), numero);
    tabla.Pon(QString::number(cantidad / 2), -1); // replacing keeps the place
    ASSERT_EQ(tabla.size(), cantidad);
    for (int posicion = 0; posicion < cantidad; ++posicion)
        EXPECT_EQ(*tabla.at(posicion).clave.texto(), QString::number(cantidad - 1 - posicion));
    for (int numero = 0; numero < cantidad; ++numero)
        EXPECT_EQ(tabla.Toma(QString::number(numero))->entero(), numero == cantidad / 2 ? -1 : numero);
    EXPECT_FALSE(tabla.Contiene(cantidad));

    // "0" went in last, so this takes away the final entry. A second removal reports false and
    // leaves the size alone, and the remaining keys must still be found.
    EXPECT_TRUE(tabla.Quita(QString::number(0)));
    EXPECT_FALSE(tabla.Quita(QString::number(0)));
    EXPECT_EQ(tabla.size(), cantidad - 1);
    for (int numero = 1; numero < cantidad; ++numero)
        EXPECT_TRUE(tabla.Contiene(QString::number(numero))) << numero;

    const Tabla copia = tabla;
    EXPECT_EQ(copia, tabla);
    EXPECT_TRUE(copia.Contiene(QString::number(cantidad - 1)));
}

INSTANTIATE_TEST_SUITE_P(Tamannos, TablaGrande, testing::Values(2, 16, 17, 33, 1000));

TEST(Valor, TablesEqualInAnyOrderAndListsOnlyInOrder)
{
    const Tabla una{{"a", 1}, {"b", Lista{1, 2}}};
    const Tabla otra{{"b", Lista{1, 2}}, {"a", 1}};
    EXPECT_EQ(Valor(una), Valor(otra));
    // Equal values must have equal hashes, so a table's hash may not depend on the order of its
    // entries.
    EXPECT_EQ(qHash(Valor(una)), qHash(Valor(otra)));
    EXPECT_FALSE(Valor(Lista{1, 2}) == Valor(Lista{2, 1}));
    EXPECT_FALSE(Valor(una) == Valor(Tabla{{"a", 1}}));
}

TEST(Valor, ConstLookupOfAMissingKeyIsNoneAndAddsNothing)
{
    const Tabla tabla{{"a", 1}};
    // The const operator gives a null value for a missing key, where the non-const one below makes
    // an entry to assign to.
    EXPECT_TRUE(tabla["b"].esNulo());
    EXPECT_EQ(tabla.size(), 1);
    Tabla cambiante;
    cambiante["v"] = 3;
    cambiante["v"] = 4;
    EXPECT_EQ(cambiante.size(), 1);
    EXPECT_EQ(cambiante["v"].entero(), 4);
}

} // namespace
} // namespace Quelt
