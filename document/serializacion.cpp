#include "document/serializacion.h"

#include "quelt/textos.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quelt {

namespace {

// Significant digits of the two floating-point forms.
constexpr int digitosFlotante = 7;
constexpr int digitosDoble = 15;

// ---- Number forms ------------------------------------------------------------------------

// The general form: plain notation for exponents from -4 up to one less than the digits,
// exponent notation otherwise, trailing zeros dropped, never the machine's locale. Writes at
// most 40 ASCII characters and gives their number.
constexpr std::size_t largoMaximoNumero = 40;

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
template <typename Numero>
bool CifrasExactas(Numero numero, int digitos, Cifras& cifras)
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
    if (escalado >= enteroExacto || __builtin_mul_overflow(static_cast<std::uint64_t>(escalado), cincos, &decimal))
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
template <typename Numero>
Cifras CifrasRedondeadas(Numero numero, int digitos)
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

template <typename Numero>
std::size_t FormaNumero(char* forma, Numero numero, int digitos)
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

template <typename Numero>
QString TextoNumero(Numero numero, int digitos)
{
    std::array<char, largoMaximoNumero> forma{};
    const std::size_t largo = FormaNumero(forma.data(), numero, digitos);
    return QLatin1StringView(forma.data(), static_cast<qsizetype>(largo)).toString();
}

// The position of the first unit below 4 (a mark of the format) from `desde`, or `fin`.
qsizetype PrimeraMarca(const char16_t* datos, qsizetype desde, qsizetype fin)
{
    qsizetype posicion = desde;
#if defined(__SSE2__)
    // Eight units at a time: subtracting 3 without going below zero leaves zero exactly for
    // the marks, and the mask gives two bits to every unit.
    const __m128i tres = _mm_set1_epi16(3);
    for (; posicion + 8 <= fin; posicion += 8) {
        const __m128i ocho = _mm_loadu_si128(reinterpret_cast<const __m128i*>(datos + posicion));
        const auto marcas = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(ocho, tres), _mm_setzero_si128())));
        if (marcas != 0)
            return posicion + std::countr_zero(marcas) / 2;
    }
#else
    // Four units to a word: a lane below 4 makes its borrow reach the lane's top bit.
    constexpr std::uint64_t unos = 0x0001000100010001ULL;
    const auto hayMarca = [](std::uint64_t cuatro) { return (cuatro - unos * 4) & ~cuatro & (unos * 0x8000); };
    for (; posicion + 8 <= fin; posicion += 8) {
        std::uint64_t cuatro[2] = {};
        std::memcpy(cuatro, datos + posicion, sizeof cuatro);
        if (hayMarca(cuatro[0]) | hayMarca(cuatro[1]))
            break;
    }
#endif
    for (; posicion < fin; ++posicion)
        if (datos[posicion] < 4)
            return posicion;
    return fin;
}

// The position of the first unit equal to the mark from `desde`, or `fin`.
qsizetype ProximaMarca(const char16_t* datos, qsizetype desde, qsizetype fin, char16_t marca)
{
    qsizetype posicion = PrimeraMarca(datos, desde, fin);
    while (posicion < fin && datos[posicion] != marca)
        posicion = PrimeraMarca(datos, posicion + 1, fin);
    return posicion;
}

bool EsBlanco(char16_t caracter) { return caracter == u' ' || (caracter >= u'\t' && caracter <= u'\r'); }

bool EsCifra(char16_t caracter) { return caracter >= u'0' && caracter <= u'9'; }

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

// Optional white space, an optional sign, decimal digits, optional white space, in range.
template <typename Entero>
std::optional<Entero> LeeEntero(QStringView texto)
{
    const QStringView numero = SinBlancos(texto);
    qsizetype posicion = 0;
    bool negativo = false;
    if (posicion < numero.size() && (numero[posicion] == u'+' || numero[posicion] == u'-'))
        negativo = numero[posicion++] == u'-';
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

// Optional white space, an optional sign, digits with "," between them in the integer
// part, an optional fraction, an optional exponent, optional white space; or one of the
// three names of the values that are not finite. Out of range does not parse.
template <typename Flotante>
std::optional<Flotante> LeeFlotante(QStringView texto)
{
    const QStringView numero = SinBlancos(texto);
    // Of the accepted forms only the three names end in a letter other than "e".
    if (!numero.isEmpty() && (numero.back() == u'N' || numero.back() == u'y'))
        if (const std::optional<double> noFinito = Serializacion::NoFinito(numero))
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
    if (actual() == u'+' || actual() == u'-') {
        if (actual() == u'-')
            pon('-');
        ++posicion;
    }
    int cifras = 0;
    for (;; ++posicion) {
        if (EsCifra(actual())) {
            pon(static_cast<char>(actual()));
            ++cifras;
        } else if (actual() != u',' || cifras == 0) {
            break;
        }
    }
    if (actual() == u'.') {
        pon('.');
        for (++posicion; EsCifra(actual()); ++posicion, ++cifras)
            pon(static_cast<char>(actual()));
    }
    if (cifras == 0)
        return std::nullopt;
    if (actual() == u'e' || actual() == u'E') {
        pon('e');
        ++posicion;
        if (actual() == u'+' || actual() == u'-') {
            if (actual() == u'-')
                pon('-');
            ++posicion;
        }
        if (!EsCifra(actual()))
            return std::nullopt;
        for (; EsCifra(actual()); ++posicion)
            pon(static_cast<char>(actual()));
    }
    if (posicion != numero.size())
        return std::nullopt;
    Flotante resultado{};
    const auto leido = std::from_chars(inicio, escrito, resultado);
    if (leido.ec != std::errc() || leido.ptr != escrito)
        return std::nullopt;
    return resultado;
}

// ---- Writing -----------------------------------------------------------------------------

// Writes into one buffer for the whole text, growing it by doubling and filling it through
// a plain pointer, so that no item makes a text of its own.
class Escritor {
public:
    // `reserva` characters at the start are left for the caller (the checksum line).
    explicit Escritor(qsizetype reserva) : m_reserva(reserva), m_largo(reserva) { Asegura(256); }

    bool Escribe(const Valor& objeto, int profundidad)
    {
        switch (objeto.tipo()) {
        case Valor::Tipo::nulo:
            Asegura(2);
            Pon(Serializacion::tipoNull);
            Pon(Serializacion::finDato);
            return true;
        case Valor::Tipo::booleano:
            Asegura(3);
            Pon(Serializacion::tipoBool);
            Pon(*objeto.booleano() ? u'1' : u'0');
            Pon(Serializacion::finDato);
            return true;
        case Valor::Tipo::entero:
            Entero(Serializacion::tipoInt, *objeto.entero());
            return true;
        case Valor::Tipo::largo:
            Entero(Serializacion::tipoLong, *objeto.largo());
            return true;
        case Valor::Tipo::flotante:
            Flotante(Serializacion::tipoFloat, *objeto.flotante(), digitosFlotante);
            return true;
        case Valor::Tipo::doble:
            Flotante(Serializacion::tipoDouble, *objeto.doble(), digitosDoble);
            return true;
        case Valor::Tipo::lista:
            return Lista(*objeto.lista(), profundidad + 1);
        case Valor::Tipo::tabla:
            return Tabla(*objeto.tabla(), profundidad + 1);
        case Valor::Tipo::texto:
            Texto(*objeto.texto());
            return true;
        }
        return false;
    }

    // The written characters, after the reserved ones.
    QStringView Escrito() const { return QStringView(m_datos + m_reserva, m_largo - m_reserva); }
    char16_t* Reservado() { return m_datos; }

    QString Termina() &&
    {
        m_texto.resize(m_largo);
        return std::move(m_texto);
    }

private:
    void Asegura(qsizetype mas)
    {
        if (m_largo + mas <= m_texto.size())
            return;
        m_texto.resize(std::max(m_largo + mas, 2 * m_texto.size()));
        m_datos = reinterpret_cast<char16_t*>(m_texto.data());
    }

    void Pon(QChar caracter) { m_datos[m_largo++] = caracter.unicode(); }
    void Pon(char16_t caracter) { m_datos[m_largo++] = caracter; }

    void PonAscii(const char* texto, std::size_t largo)
    {
        for (std::size_t posicion = 0; posicion < largo; ++posicion)
            m_datos[m_largo++] = static_cast<char16_t>(texto[posicion]);
    }

    template <typename Numero>
    void Entero(QChar tipo, Numero numero)
    {
        Asegura(2 + 24);
        Pon(tipo);
        std::array<char, 24> cifras{};
        const auto fin = std::to_chars(cifras.data(), cifras.data() + cifras.size(), numero);
        PonAscii(cifras.data(), static_cast<std::size_t>(fin.ptr - cifras.data()));
        Pon(Serializacion::finDato);
    }

    template <typename Numero>
    void Flotante(QChar tipo, Numero numero, int digitos)
    {
        Asegura(2 + static_cast<qsizetype>(largoMaximoNumero));
        Pon(tipo);
        std::array<char, largoMaximoNumero> forma{};
        PonAscii(forma.data(), FormaNumero(forma.data(), numero, digitos));
        Pon(Serializacion::finDato);
    }

    bool Lista(const Quelt::Lista& lista, int profundidad)
    {
        if (profundidad > Serializacion::profundidadMaxima)
            return false;
        Asegura(1);
        Pon(Serializacion::tipoLista);
        for (const Valor& elemento : lista)
            if (!Escribe(elemento, profundidad))
                return false;
        Asegura(1);
        Pon(Serializacion::finGrupo);
        return true;
    }

    bool Tabla(const Quelt::Tabla& tabla, int profundidad)
    {
        if (profundidad > Serializacion::profundidadMaxima)
            return false;
        Asegura(1);
        Pon(Serializacion::tipoTabla);
        for (const Entrada& entrada : tabla)
            if (!Escribe(entrada.clave, profundidad) || !Escribe(entrada.valor, profundidad))
                return false;
        Asegura(1);
        Pon(Serializacion::finGrupo);
        return true;
    }

    // Doubles every escape, then puts an escape before every end-of-item mark.
    void Texto(const QString& texto)
    {
        const auto* origen = reinterpret_cast<const char16_t*>(texto.constData());
        const qsizetype largo = texto.size();
        const qsizetype primera = PrimeraMarcaDeTexto(origen, largo);
        Asegura(2 + largo + (primera < largo ? largo : 0));
        Pon(Serializacion::tipoString);
        std::memcpy(m_datos + m_largo, origen, static_cast<std::size_t>(primera) * sizeof(char16_t));
        m_largo += primera;
        for (qsizetype posicion = primera; posicion < largo; ++posicion) {
            const char16_t caracter = origen[posicion];
            if (caracter == Serializacion::escape.unicode() || caracter == Serializacion::finDato.unicode())
                Pon(Serializacion::escape);
            Pon(caracter);
        }
        Pon(Serializacion::finDato);
    }

    // The first end-of-item mark or escape of a text; group marks need no escape.
    static qsizetype PrimeraMarcaDeTexto(const char16_t* texto, qsizetype largo)
    {
        qsizetype posicion = PrimeraMarca(texto, 0, largo);
        while (posicion < largo && texto[posicion] == Serializacion::finGrupo.unicode())
            posicion = PrimeraMarca(texto, posicion + 1, largo);
        return posicion;
    }

    QString m_texto;
    char16_t* m_datos = nullptr;
    qsizetype m_reserva = 0;
    qsizetype m_largo = 0;
};

platform::Unexpected DemasiadoProfundo()
{
    return platform::unexpected(QStringLiteral("The value nests lists and tables deeper than %1 levels")
                                    .arg(Serializacion::profundidadMaxima));
}

// ---- Reading -----------------------------------------------------------------------------

// One pass over the text with one moving position; open lists and tables wait on a stack
// of their own, so that the depth of the text never reaches the depth of the call stack.
class Lector {
public:
    Lector(QStringView texto, qsizetype& indice) : m_texto(texto), m_indice(indice) {}

    std::optional<Valor> Lee()
    {
        Valor raiz;
        for (;;) {
            if (m_abierto && !m_abierto->esperandoValor && GrupoTermina()) {
                ++m_indice; // past the end-of-group mark, or past the end
                Ajusta(*m_abierto->grupo);
                m_grupos.pop_back();
                m_abierto = m_grupos.empty() ? nullptr : &m_grupos.back();
                if (!m_abierto)
                    return raiz;
                Leido();
                continue;
            }
            if (m_indice < 0 || m_indice >= m_texto.size())
                return Falla(Serializacion::Fallo::cuerpoIncompleto);
            Valor& destino = m_abierto ? Lugar() : raiz;
            const QChar tipo = m_texto[m_indice];
            if (tipo == Serializacion::tipoLista || tipo == Serializacion::tipoTabla) {
                if (!AbreGrupo(tipo, destino))
                    return Falla(Serializacion::Fallo::anidacionExcesiva);
                continue;
            }
            if (!Escalar(tipo, destino))
                return Falla(Serializacion::Fallo::cuerpoIncompleto);
            if (!m_abierto)
                return raiz;
            Leido();
        }
    }

    Serializacion::Fallo fallo() const { return m_fallo; }

private:
    // An open list or table. Its value already sits where it belongs (in its parent, or as the
    // result), and stays there: a parent gets no other item while a child is open.
    struct Grupo {
        Valor* grupo = nullptr;
        // A table's key while its value is read.
        Valor clave;
        // Where the value of a none key goes, to be dropped.
        Valor descarte;
        bool esperandoValor = false;
    };

    bool GrupoTermina() const { return m_indice >= m_texto.size() || m_texto[m_indice] == Serializacion::finGrupo; }

    std::nullopt_t Falla(Serializacion::Fallo fallo)
    {
        m_fallo = fallo;
        return std::nullopt;
    }

    bool AbreGrupo(QChar tipo, Valor& destino)
    {
        if (m_grupos.size() >= static_cast<std::size_t>(Serializacion::profundidadMaxima))
            return false;
        ++m_indice;
        if (tipo == Serializacion::tipoLista)
            destino = Quelt::Lista();
        else
            destino = Tabla();
        m_abierto = &m_grupos.emplace_back();
        m_abierto->grupo = &destino;
        return true;
    }

    // Where the next item of the innermost open group goes: the end of a list; in a table the
    // key, then the value under it (a later value of a key replaces the earlier one).
    Valor& Lugar()
    {
        Grupo& abierto = *m_abierto;
        if (Quelt::Lista* lista = abierto.grupo->lista()) {
            if (lista->empty())
                lista->reserve(listaInicial);
            return lista->emplace_back();
        }
        if (!abierto.esperandoValor) {
            if (abierto.grupo->tabla()->empty())
                abierto.grupo->tabla()->reserve(tablaInicial);
            return abierto.clave;
        }
        if (abierto.clave.esNulo())
            return abierto.descarte;
        return (*abierto.grupo->tabla())[std::move(abierto.clave)];
    }

    // Room for an exit list or a scene's keys is made at the first item, instead of growing
    // step by step; what a closed group does not use is given back, so that a text of many
    // small groups cannot claim many times its size.
    static constexpr qsizetype listaInicial = 8;
    static constexpr qsizetype tablaInicial = 16;

    static void Ajusta(Valor& grupo)
    {
        if (Quelt::Lista* lista = grupo.lista()) {
            if (lista->capacity() > 2 * lista->size() + 4)
                lista->shrink_to_fit();
        } else {
            grupo.tabla()->Ajusta();
        }
    }

    // An item of the innermost open group has been read.
    void Leido()
    {
        Grupo& abierto = *m_abierto;
        if (abierto.grupo->lista())
            return;
        abierto.esperandoValor = !abierto.esperandoValor;
        if (!abierto.esperandoValor) {
            abierto.clave = Valor();
            abierto.descarte = Valor();
        }
    }

    bool Escalar(QChar tipo, Valor& destino)
    {
        switch (tipo.unicode()) {
        case Serializacion::tipoNull.unicode():
            m_indice += 2;
            destino = Valor();
            return true;
        case Serializacion::tipoBool.unicode():
            if (m_indice + 1 >= m_texto.size())
                return false;
            m_indice += 3;
            destino = m_texto[m_indice - 2] == u'1';
            return true;
        case Serializacion::tipoInt.unicode():
            destino = Numero<qint32>(LeeEntero<qint32>);
            return true;
        case Serializacion::tipoLong.unicode():
            destino = Numero<qint64>(LeeEntero<qint64>);
            return true;
        case Serializacion::tipoFloat.unicode():
            destino = Numero<float>(LeeFlotante<float>);
            return true;
        case Serializacion::tipoDouble.unicode():
            destino = Numero<double>(LeeFlotante<double>);
            return true;
        default:
            return Texto(destino);
        }
    }

    // The number text runs to the next end-of-item mark; without one the number is 0 and
    // the position stays after the tag. A text that does not parse is 0 too.
    template <typename Tipo>
    Tipo Numero(std::optional<Tipo> (*lee)(QStringView))
    {
        ++m_indice;
        const qsizetype fin = ProximoFinDato(m_indice);
        if (fin < 0)
            return Tipo(0);
        const std::optional<Tipo> numero = lee(m_texto.sliced(m_indice, fin - m_indice));
        m_indice = fin + 1;
        return numero.value_or(Tipo(0));
    }

    // A text that lacks a mark makes every later number search fail, so one failed search
    // is remembered: many number tags without a mark must not cost a scan each.
    qsizetype ProximoFinDato(qsizetype desde)
    {
        if (desde >= m_sinFinDatoDesde)
            return -1;
        const qsizetype encontrado = ProximaMarca(Datos(), desde, m_texto.size(), Serializacion::finDato.unicode());
        if (encontrado < m_texto.size())
            return encontrado;
        m_sinFinDatoDesde = desde;
        return -1;
    }

    // Any other tag reads a text: it runs to the first end-of-item mark that no unpaired
    // escape precedes, or to the end of the text.
    bool Texto(Valor& destino)
    {
        const qsizetype inicio = ++m_indice;
        const qsizetype fin = m_texto.size();
        qsizetype posicion = PrimeraMarca(Datos(), inicio, fin);
        while (posicion < fin && m_texto[posicion] == Serializacion::finGrupo)
            posicion = PrimeraMarca(Datos(), posicion + 1, fin);
        if (posicion == fin || m_texto[posicion] == Serializacion::finDato) {
            m_indice = posicion + 1;
            destino = Comparte(m_texto.sliced(inicio, posicion - inicio));
            return true;
        }
        while (posicion < fin) {
            const QChar caracter = m_texto[posicion];
            if (caracter == Serializacion::escape)
                posicion += 2;
            else if (caracter == Serializacion::finDato)
                break;
            else
                ++posicion;
        }
        // An escape as the last character would take a character the text lacks.
        if (posicion > fin)
            return false;
        m_indice = posicion + 1;
        destino = Desescapa(m_texto.sliced(inicio, posicion - inicio));
        return true;
    }

    const char16_t* Datos() const { return reinterpret_cast<const char16_t*>(m_texto.data()); }

    // Keys and short values repeat from record to record ("i", "t", a narrator's name): the
    // texts read share one copy of each, which saves an allocation per repetition.
    QString Comparte(QStringView texto)
    {
        constexpr qsizetype largoCompartido = 16;
        if (texto.size() > largoCompartido)
            return texto.toString();
        std::size_t resumen = 14695981039346656037ULL;
        for (const QChar caracter : texto)
            resumen = (resumen ^ caracter.unicode()) * 1099511628211ULL;
        QString& compartido = m_compartidos[resumen % m_compartidos.size()];
        // Same length, then the units: short enough to compare inline.
        if (compartido.size() != texto.size() ||
            std::memcmp(compartido.constData(), texto.data(), static_cast<std::size_t>(texto.size()) * sizeof(QChar)) != 0)
            compartido = texto.toString();
        return compartido;
    }

    // Every escape before an end-of-item mark goes, then every doubled escape becomes one;
    // both replacements are done in one pass, the second one over the output of the first.
    static QString Desescapa(QStringView escapado)
    {
        QString texto;
        texto.reserve(escapado.size());
        bool escapePendiente = false;
        const auto emite = [&](QChar caracter) {
            if (escapePendiente) {
                escapePendiente = false;
                texto.append(Serializacion::escape);
                if (caracter == Serializacion::escape)
                    return;
            }
            if (caracter == Serializacion::escape)
                escapePendiente = true;
            else
                texto.append(caracter);
        };
        for (qsizetype posicion = 0; posicion < escapado.size(); ++posicion) {
            if (escapado[posicion] == Serializacion::escape && posicion + 1 < escapado.size() &&
                escapado[posicion + 1] == Serializacion::finDato) {
                emite(Serializacion::finDato);
                ++posicion;
            } else {
                emite(escapado[posicion]);
            }
        }
        if (escapePendiente)
            texto.append(Serializacion::escape);
        return texto;
    }

    QStringView m_texto;
    qsizetype& m_indice;
    // Open groups point into one another: a deque keeps them in place as it grows.
    std::deque<Grupo> m_grupos;
    // The innermost open group, the back of the deque; null when none is open.
    Grupo* m_abierto = nullptr;
    qsizetype m_sinFinDatoDesde = std::numeric_limits<qsizetype>::max();
    std::array<QString, 256> m_compartidos;
    Serializacion::Fallo m_fallo = Serializacion::Fallo::ninguno;
};

} // namespace

platform::Expected<QString> Serializacion::TextoObjeto(const Valor& objeto)
{
    Escritor escritor(0);
    if (!escritor.Escribe(objeto, 0))
        return DemasiadoProfundo();
    return std::move(escritor).Termina();
}

platform::Expected<QString> Serializacion::Serializa(const Valor& objeto)
{
    // The checksum line goes in front of the body in the same buffer, once the body is known.
    constexpr qsizetype largoSuma = 32;
    Escritor escritor(largoSuma + 1);
    if (!escritor.Escribe(objeto, 0))
        return DemasiadoProfundo();
    const QStringView cuerpo = escritor.Escrito();
    const QString suma = Textos::MD5(QString::fromRawData(cuerpo.data(), cuerpo.size()));
    if (suma.size() != largoSuma)
        return suma + separador + cuerpo.toString();
    std::memcpy(escritor.Reservado(), suma.constData(), largoSuma * sizeof(char16_t));
    escritor.Reservado()[largoSuma] = separador.unicode();
    return std::move(escritor).Termina();
}

std::optional<Valor> Serializacion::ObjetoTexto(QStringView texto, qsizetype& indice)
{
    return Lector(texto, indice).Lee();
}

Serializacion::Lectura Serializacion::Lee(const QString& texto)
{
    if (texto.isEmpty())
        return {std::nullopt, Fallo::textoVacio};
    const qsizetype finSuma = texto.indexOf(separador);
    if (finSuma < 0)
        return {std::nullopt, Fallo::sinSeparador};
    if (finSuma == 0)
        return {std::nullopt, Fallo::sumaVacia};
    const QString cuerpo = QString::fromRawData(texto.constData() + finSuma + 1, texto.size() - finSuma - 1);
    if (!texto.startsWith(Textos::MD5(cuerpo)))
        return {std::nullopt, Fallo::sumaDistinta};
    qsizetype indice = finSuma + 1;
    Lector lector(texto, indice);
    std::optional<Valor> valor = lector.Lee();
    return {std::move(valor), lector.fallo()};
}

std::optional<Valor> Serializacion::Deserializa(const QString& texto) { return std::move(Lee(texto).valor); }

QString Serializacion::TextoFallo(Fallo fallo)
{
    switch (fallo) {
    case Fallo::ninguno:
        return {};
    case Fallo::textoVacio:
        return QStringLiteral("The text is empty");
    case Fallo::sinSeparador:
        return QStringLiteral("The text has no checksum line: no line feed follows the checksum");
    case Fallo::sumaVacia:
        return QStringLiteral("The checksum line is empty");
    case Fallo::sumaDistinta:
        return QStringLiteral("The checksum does not match the body: the text is damaged");
    case Fallo::cuerpoIncompleto:
        return QStringLiteral("The body runs past the end of the text");
    case Fallo::anidacionExcesiva:
        return QStringLiteral("The body nests lists and tables deeper than %1 levels").arg(profundidadMaxima);
    }
    return {};
}

std::optional<double> Serializacion::NoFinito(QStringView nombre)
{
    if (nombre == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (nombre == u"Infinity")
        return std::numeric_limits<double>::infinity();
    if (nombre == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

QString Serializacion::TextoFlotante(float numero) { return TextoNumero(numero, digitosFlotante); }

QString Serializacion::TextoDoble(double numero) { return TextoNumero(numero, digitosDoble); }

} // namespace Quelt
