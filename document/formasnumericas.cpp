#include "document/formasnumericas.h"

#include <QLatin1StringView>
#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Quelt {

namespace {

constexpr std::size_t largoMaximoNumero = FormasNumericas::largoMaximoNumero;

// The general form: plain notation for exponents from -4 up to one less than the digits,
// exponent notation otherwise, trailing zeros dropped, never the machine's locale. Writes at
// most 40 ASCII characters and gives their number.
// The significant digits of a number without trailing zeros, and the decimal exponent of the
// first: value = d.ddd x 10^exponente.
struct Cifras {
    std::array<char, 32> cifras{};
    int cantidad = 0;
    int exponente = 0;
};

// The digits of a number whose exact decimal value has at most `digitos` significant digits,
// as most authored numbers do (whole numbers, halves, quarters): rounding leaves it as it is,
// so the general conversion is spared. False for every other number.
template <typename Numero> bool CifrasExactas(Numero numero, int digitos, Cifras& cifras)
{
    // A number with a few binary places is m / 2^k, and so exactly m * 5^k / 10^k.
    constexpr int lugaresBinarios = 8;
    double escalado = std::fabs(static_cast<double>(numero));
    std::uint64_t cincos = 1;
    int lugares = 0;
    while (escalado != std::floor(escalado)) {
        if (++lugares > lugaresBinarios)
            return false;
        escalado *= 2;
        cincos *= 5;
    }
    constexpr double enteroExacto = 9007199254740992.0; // 2^53
    std::uint64_t decimal = 0;
    if (escalado >= enteroExacto ||
        __builtin_mul_overflow(static_cast<std::uint64_t>(escalado), cincos, &decimal))
        return false;
    std::array<char, 24> todas{};
    const auto fin = std::to_chars(todas.data(), todas.data() + todas.size(), decimal);
    const auto largo = static_cast<int>(fin.ptr - todas.data());
    int significativas = largo;
    while (significativas > 1 && todas[static_cast<std::size_t>(significativas - 1)] == '0')
        --significativas;
    if (significativas > digitos)
        return false;
    std::memcpy(cifras.cifras.data(), todas.data(), static_cast<std::size_t>(significativas));
    cifras.cantidad = significativas;
    cifras.exponente = largo - 1 - lugares;
    return true;
}

// The digits of a finite number rounded to `digitos` significant digits.
template <typename Numero> Cifras CifrasRedondeadas(Numero numero, int digitos)
{
    // [-]d[.ddd]e(+|-)xx
    std::array<char, 64> cientifica{};
    const auto escrito = std::to_chars(cientifica.data(), cientifica.data() + cientifica.size(), numero,
                                       std::chars_format::scientific, digitos - 1);
    const char* lectura = cientifica.data();
    if (*lectura == '-')
        ++lectura;
    Cifras cifras;
    for (; *lectura != 'e'; ++lectura)
        if (*lectura != '.')
            cifras.cifras[static_cast<std::size_t>(cifras.cantidad++)] = *lectura;
    std::from_chars(lectura + (lectura[1] == '+' ? 2 : 1), escrito.ptr, cifras.exponente);
    while (cifras.cantidad > 1 && cifras.cifras[static_cast<std::size_t>(cifras.cantidad - 1)] == '0')
        --cifras.cantidad;
    return cifras;
}

template <typename Numero> std::size_t FormaNumero(char* forma, Numero numero, int digitos)
{
    const auto copia = [forma](std::string_view texto) {
        std::memcpy(forma, texto.data(), texto.size());
        return texto.size();
    };
    if (std::isnan(numero))
        return copia("NaN");
    if (std::isinf(numero))
        return copia(numero > 0 ? "Infinity" : "-Infinity");
    const bool negativo = std::signbit(numero);
    Cifras cifras;
    if (!CifrasExactas(numero, digitos, cifras))
        cifras = CifrasRedondeadas(numero, digitos);
    const int cantidad = cifras.cantidad;
    const int exponente = cifras.exponente;

    std::size_t largo = 0;
    const auto pon = [&](char caracter) { forma[largo++] = caracter; };
    if (negativo)
        pon('-');
    if (exponente > -5 && exponente < digitos) {
        if (exponente >= 0) {
            for (int posicion = 0; posicion <= exponente; ++posicion)
                pon(posicion < cantidad ? cifras.cifras[static_cast<std::size_t>(posicion)] : '0');
            if (cantidad > exponente + 1)
                pon('.');
            for (int posicion = exponente + 1; posicion < cantidad; ++posicion)
                pon(cifras.cifras[static_cast<std::size_t>(posicion)]);
        } else {
            pon('0');
            pon('.');
            for (int cero = 0; cero < -exponente - 1; ++cero)
                pon('0');
            for (int posicion = 0; posicion < cantidad; ++posicion)
                pon(cifras.cifras[static_cast<std::size_t>(posicion)]);
        }
    } else {
        pon(cifras.cifras[0]);
        if (cantidad > 1)
            pon('.');
        for (int posicion = 1; posicion < cantidad; ++posicion)
            pon(cifras.cifras[static_cast<std::size_t>(posicion)]);
        pon('E');
        pon(exponente < 0 ? '-' : '+');
        const int magnitud = std::abs(exponente);
        if (magnitud < 10)
            pon('0');
        const auto fin = std::to_chars(forma + largo, forma + largoMaximoNumero, magnitud);
        largo = static_cast<std::size_t>(fin.ptr - forma);
    }
    return largo;
}

template <typename Numero> QString TextoNumero(Numero numero, int digitos)
{
    std::array<char, largoMaximoNumero> forma{};
    const std::size_t largo = FormaNumero(forma.data(), numero, digitos);
    return QLatin1StringView(forma.data(), static_cast<qsizetype>(largo)).toString();
}

bool EsBlanco(char16_t caracter)
{
    return caracter == u' ' || (caracter >= u'\t' && caracter <= u'\r');
}

bool EsCifra(char16_t caracter)
{
    return caracter >= u'0' && caracter <= u'9';
}

QStringView SinBlancos(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && EsBlanco(texto[inicio].unicode()))
        ++inicio;
    while (fin > inicio && EsBlanco(texto[fin - 1].unicode()))
        --fin;
    return texto.sliced(inicio, fin - inicio);
}

// Takes the mark at the position when it is there.
bool Toma(QStringView numero, qsizetype& posicion, QStringView marca)
{
    if (marca.isEmpty() || posicion >= numero.size() || numero[posicion] != marca.front() ||
        (marca.size() > 1 && !numero.sliced(posicion).startsWith(marca)))
        return false;
    posicion += marca.size();
    return true;
}

enum class Signo { ninguno, mas, menos };

// The format's ASCII signs are taken whatever the separators say.
Signo TomaSigno(QStringView numero, qsizetype& posicion, const FormasNumericas::Separadores& separadores)
{
    // Most numbers begin with a digit.
    if (posicion < numero.size() && EsCifra(numero[posicion].unicode()))
        return Signo::ninguno;
    if (Toma(numero, posicion, separadores.menos) || Toma(numero, posicion, u"-"))
        return Signo::menos;
    if (Toma(numero, posicion, separadores.mas) || Toma(numero, posicion, u"+"))
        return Signo::mas;
    return Signo::ninguno;
}

// Optional white space, an optional sign, decimal digits, optional white space, in range.
template <typename Entero>
std::optional<Entero> LeeEntero(QStringView texto, const FormasNumericas::Separadores& separadores)
{
    const QStringView numero = SinBlancos(texto);
    qsizetype posicion = 0;
    const bool negativo = TomaSigno(numero, posicion, separadores) == Signo::menos;
    if (posicion == numero.size())
        return std::nullopt;
    using Magnitud = std::make_unsigned_t<Entero>;
    const Magnitud limite = static_cast<Magnitud>(std::numeric_limits<Entero>::max()) + (negativo ? 1U : 0U);
    Magnitud magnitud = 0;
    for (; posicion < numero.size(); ++posicion) {
        const char16_t caracter = numero[posicion].unicode();
        if (!EsCifra(caracter))
            return std::nullopt;
        const auto cifra = static_cast<Magnitud>(caracter - u'0');
        if (magnitud > (limite - cifra) / 10)
            return std::nullopt;
        magnitud = static_cast<Magnitud>(magnitud * 10 + cifra);
    }
    return negativo ? static_cast<Entero>(Magnitud(0) - magnitud) : static_cast<Entero>(magnitud);
}

// Optional white space, an optional sign, digits with group separators between them in the
// integer part, an optional fraction, an optional exponent, optional white space; or one of
// the three names of the values that are not finite.
template <typename Flotante>
std::optional<Flotante> LeeFlotante(QStringView texto, const FormasNumericas::Separadores& separadores,
                                    FormasNumericas::FueraDeRango fueraDeRango)
{
    const QStringView numero = SinBlancos(texto);
    // Of the accepted forms only the three names end in a letter other than "e".
    if (!numero.isEmpty() && (numero.back() == u'N' || numero.back() == u'y'))
        if (const std::optional<double> noFinito = FormasNumericas::NoFinito(numero))
            return static_cast<Flotante>(*noFinito);

    // The plain ASCII form that from_chars reads: no "+", no group separators; never longer
    // than the text. Written numbers fit on the stack; longer ones take a string of their own.
    std::array<char, 48> corto{};
    std::string largo;
    if (numero.size() > static_cast<qsizetype>(corto.size()))
        largo.resize(static_cast<std::size_t>(numero.size()));
    char* const inicio = largo.empty() ? corto.data() : largo.data();
    char* escrito = inicio;
    const auto pon = [&escrito](char caracter) { *escrito++ = caracter; };
    qsizetype posicion = 0;
    const auto actual = [&] { return posicion < numero.size() ? numero[posicion].unicode() : u'\0'; };
    const bool negativo = TomaSigno(numero, posicion, separadores) == Signo::menos;
    if (negativo)
        pon('-');
    // The decimal exponent of the first significant digit, before the exponent part: it tells
    // a number too large for the type from one too small.
    int cifras = 0;
    int cifrasEnteras = 0;
    int cerosFraccion = 0;
    bool significativa = false;
    for (;;) {
        if (EsCifra(actual())) {
            significativa = significativa || actual() != u'0';
            cifrasEnteras += significativa ? 1 : 0;
            pon(static_cast<char>(actual()));
            ++cifras;
            ++posicion;
        } else if (cifras == 0 || !Toma(numero, posicion, separadores.grupo)) {
            break;
        }
    }
    if (Toma(numero, posicion, separadores.decimal)) {
        pon('.');
        for (; EsCifra(actual()); ++posicion, ++cifras) {
            significativa = significativa || actual() != u'0';
            cerosFraccion += significativa ? 0 : 1;
            pon(static_cast<char>(actual()));
        }
    }
    if (cifras == 0)
        return std::nullopt;
    int exponente = 0;
    if (actual() == u'e' || actual() == u'E') {
        pon('e');
        ++posicion;
        const bool exponenteNegativo = TomaSigno(numero, posicion, separadores) == Signo::menos;
        if (exponenteNegativo)
            pon('-');
        if (!EsCifra(actual()))
            return std::nullopt;
        constexpr int exponenteTope = 1000000;
        for (; EsCifra(actual()); ++posicion) {
            exponente = std::min(exponente * 10 + (actual() - u'0'), exponenteTope);
            pon(static_cast<char>(actual()));
        }
        if (exponenteNegativo)
            exponente = -exponente;
    }
    if (posicion != numero.size())
        return std::nullopt;
    Flotante resultado{};
    const auto leido = std::from_chars(inicio, escrito, resultado);
    if (leido.ec == std::errc::result_out_of_range &&
        fueraDeRango == FormasNumericas::FueraDeRango::alMayorFinito) {
        const int orden = (cifrasEnteras > 0 ? cifrasEnteras - 1 : -cerosFraccion - 1) + exponente;
        const Flotante magnitud = orden >= 0 ? std::numeric_limits<Flotante>::max() : Flotante(0);
        return negativo ? -magnitud : magnitud;
    }
    if (leido.ec != std::errc() || leido.ptr != escrito)
        return std::nullopt;
    return resultado;
}

} // namespace

std::size_t FormasNumericas::Forma(char* forma, float numero)
{
    return FormaNumero(forma, numero, digitosFlotante);
}

std::size_t FormasNumericas::Forma(char* forma, double numero)
{
    return FormaNumero(forma, numero, digitosDoble);
}

QString FormasNumericas::Texto(float numero)
{
    return TextoNumero(numero, digitosFlotante);
}

QString FormasNumericas::Texto(double numero)
{
    return TextoNumero(numero, digitosDoble);
}

const FormasNumericas::Separadores FormasNumericas::delFormato{};

FormasNumericas::Separadores FormasNumericas::SeparadoresDe(const QLocale& formato)
{
    return {formato.decimalPoint(), formato.groupSeparator(), formato.negativeSign(), formato.positiveSign()};
}

std::optional<qint32> FormasNumericas::LeeInt(QStringView texto, const Separadores& separadores)
{
    return LeeEntero<qint32>(texto, separadores);
}

std::optional<qint64> FormasNumericas::LeeLong(QStringView texto, const Separadores& separadores)
{
    return LeeEntero<qint64>(texto, separadores);
}

std::optional<float> FormasNumericas::LeeFloat(QStringView texto, const Separadores& separadores,
                                               FueraDeRango fueraDeRango)
{
    return LeeFlotante<float>(texto, separadores, fueraDeRango);
}

std::optional<double> FormasNumericas::LeeDouble(QStringView texto, const Separadores& separadores,
                                                 FueraDeRango fueraDeRango)
{
    return LeeFlotante<double>(texto, separadores, fueraDeRango);
}

std::optional<qint32> FormasNumericas::LeeInt(QStringView texto)
{
    return LeeInt(texto, delFormato);
}

std::optional<qint64> FormasNumericas::LeeLong(QStringView texto)
{
    return LeeLong(texto, delFormato);
}

std::optional<float> FormasNumericas::LeeFloat(QStringView texto)
{
    return LeeFloat(texto, delFormato, FueraDeRango::alMayorFinito);
}

std::optional<double> FormasNumericas::LeeDouble(QStringView texto)
{
    return LeeDouble(texto, delFormato, FueraDeRango::alMayorFinito);
}

std::optional<double> FormasNumericas::NoFinito(QStringView nombre)
{
    if (nombre == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (nombre == u"Infinity")
        return std::numeric_limits<double>::infinity();
    if (nombre == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

} // namespace Quelt
