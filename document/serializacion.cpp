#include "document/serializacion.h"

#include "quelt/textos.h"

#include <QLatin1StringView>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace Quelt {

namespace {

constexpr char16_t finDato = Serializacion::finDato.unicode();
constexpr char16_t finGrupo = Serializacion::finGrupo.unicode();
constexpr char16_t escape = Serializacion::escape.unicode();

// Significant digits of the two floating-point forms.
constexpr int digitosFlotante = 7;
constexpr int digitosDoble = 15;

// ---- Number forms ------------------------------------------------------------------------

// The general form: plain notation for exponents from -4 up to one less than the digits,
// exponent notation otherwise, trailing zeros dropped, never the machine's locale.
template <typename Numero>
void EscribeNumero(QString& salida, Numero numero, int digitos)
{
    if (std::isnan(numero)) {
        salida.append(QLatin1StringView("NaN"));
        return;
    }
    if (std::isinf(numero)) {
        salida.append(numero > 0 ? QLatin1StringView("Infinity") : QLatin1StringView("-Infinity"));
        return;
    }
    // Rounded to the digits: [-]d[.ddd]e(+|-)xx
    std::array<char, 64> cientifica{};
    const auto escrito = std::to_chars(cientifica.data(), cientifica.data() + cientifica.size(), numero,
                                       std::chars_format::scientific, digitos - 1);
    const char* lectura = cientifica.data();
    const bool negativo = *lectura == '-';
    if (negativo)
        ++lectura;
    std::array<char, 32> cifras{};
    int cantidad = 0;
    for (; *lectura != 'e'; ++lectura)
        if (*lectura != '.')
            cifras[static_cast<std::size_t>(cantidad++)] = *lectura;
    int exponente = 0;
    std::from_chars(lectura + (lectura[1] == '+' ? 2 : 1), escrito.ptr, exponente);
    while (cantidad > 1 && cifras[static_cast<std::size_t>(cantidad - 1)] == '0')
        --cantidad;

    std::array<char, 64> forma{};
    std::size_t largo = 0;
    const auto pon = [&](char caracter) { forma[largo++] = caracter; };
    if (negativo)
        pon('-');
    if (exponente > -5 && exponente < digitos) {
        if (exponente >= 0) {
            for (int posicion = 0; posicion <= exponente; ++posicion)
                pon(posicion < cantidad ? cifras[static_cast<std::size_t>(posicion)] : '0');
            if (cantidad > exponente + 1)
                pon('.');
            for (int posicion = exponente + 1; posicion < cantidad; ++posicion)
                pon(cifras[static_cast<std::size_t>(posicion)]);
        } else {
            pon('0');
            pon('.');
            for (int cero = 0; cero < -exponente - 1; ++cero)
                pon('0');
            for (int posicion = 0; posicion < cantidad; ++posicion)
                pon(cifras[static_cast<std::size_t>(posicion)]);
        }
    } else {
        pon(cifras[0]);
        if (cantidad > 1)
            pon('.');
        for (int posicion = 1; posicion < cantidad; ++posicion)
            pon(cifras[static_cast<std::size_t>(posicion)]);
        pon('E');
        pon(exponente < 0 ? '-' : '+');
        const int magnitud = std::abs(exponente);
        if (magnitud < 10)
            pon('0');
        const auto fin = std::to_chars(forma.data() + largo, forma.data() + forma.size(), magnitud);
        largo = static_cast<std::size_t>(fin.ptr - forma.data());
    }
    salida.append(QLatin1StringView(forma.data(), static_cast<qsizetype>(largo)));
}

template <typename Entero>
void EscribeEntero(QString& salida, Entero numero)
{
    std::array<char, 24> cifras{};
    const auto fin = std::to_chars(cifras.data(), cifras.data() + cifras.size(), numero);
    salida.append(QLatin1StringView(cifras.data(), fin.ptr));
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
    if (const std::optional<double> noFinito = Serializacion::NoFinito(numero))
        return static_cast<Flotante>(*noFinito);

    // The plain ASCII form that from_chars reads: no "+", no group separators.
    std::string limpio;
    limpio.reserve(static_cast<std::size_t>(numero.size()));
    qsizetype posicion = 0;
    const auto actual = [&] { return posicion < numero.size() ? numero[posicion].unicode() : u'\0'; };
    if (actual() == u'+' || actual() == u'-') {
        if (actual() == u'-')
            limpio.push_back('-');
        ++posicion;
    }
    int cifras = 0;
    for (;; ++posicion) {
        if (EsCifra(actual())) {
            limpio.push_back(static_cast<char>(actual()));
            ++cifras;
        } else if (actual() != u',' || cifras == 0) {
            break;
        }
    }
    if (actual() == u'.') {
        limpio.push_back('.');
        for (++posicion; EsCifra(actual()); ++posicion, ++cifras)
            limpio.push_back(static_cast<char>(actual()));
    }
    if (cifras == 0)
        return std::nullopt;
    if (actual() == u'e' || actual() == u'E') {
        limpio.push_back('e');
        ++posicion;
        if (actual() == u'+' || actual() == u'-') {
            if (actual() == u'-')
                limpio.push_back('-');
            ++posicion;
        }
        if (!EsCifra(actual()))
            return std::nullopt;
        for (; EsCifra(actual()); ++posicion)
            limpio.push_back(static_cast<char>(actual()));
    }
    if (posicion != numero.size())
        return std::nullopt;
    Flotante resultado{};
    const auto leido = std::from_chars(limpio.data(), limpio.data() + limpio.size(), resultado);
    if (leido.ec != std::errc() || leido.ptr != limpio.data() + limpio.size())
        return std::nullopt;
    return resultado;
}

// ---- Writing -----------------------------------------------------------------------------

class Escritor {
public:
    explicit Escritor(QString& salida) : m_salida(salida) {}

    bool Escribe(const Valor& objeto, int profundidad)
    {
        switch (objeto.tipo()) {
        case Valor::Tipo::nulo:
            m_salida.append(Serializacion::tipoNull);
            m_salida.append(Serializacion::finDato);
            return true;
        case Valor::Tipo::booleano:
            m_salida.append(Serializacion::tipoBool);
            m_salida.append(*objeto.booleano() ? u'1' : u'0');
            m_salida.append(Serializacion::finDato);
            return true;
        case Valor::Tipo::entero:
            m_salida.append(Serializacion::tipoInt);
            EscribeEntero(m_salida, *objeto.entero());
            m_salida.append(Serializacion::finDato);
            return true;
        case Valor::Tipo::largo:
            m_salida.append(Serializacion::tipoLong);
            EscribeEntero(m_salida, *objeto.largo());
            m_salida.append(Serializacion::finDato);
            return true;
        case Valor::Tipo::flotante:
            m_salida.append(Serializacion::tipoFloat);
            EscribeNumero(m_salida, *objeto.flotante(), digitosFlotante);
            m_salida.append(Serializacion::finDato);
            return true;
        case Valor::Tipo::doble:
            m_salida.append(Serializacion::tipoDouble);
            EscribeNumero(m_salida, *objeto.doble(), digitosDoble);
            m_salida.append(Serializacion::finDato);
            return true;
        case Valor::Tipo::lista:
            return Lista(*objeto.lista(), profundidad + 1);
        case Valor::Tipo::tabla:
            return Tabla(*objeto.tabla(), profundidad + 1);
        case Valor::Tipo::texto:
            m_salida.append(Serializacion::tipoString);
            Texto(*objeto.texto());
            m_salida.append(Serializacion::finDato);
            return true;
        }
        return false;
    }

private:
    bool Lista(const Quelt::Lista& lista, int profundidad)
    {
        if (profundidad > Serializacion::profundidadMaxima)
            return false;
        m_salida.append(Serializacion::tipoLista);
        for (const Valor& elemento : lista)
            if (!Escribe(elemento, profundidad))
                return false;
        m_salida.append(Serializacion::finGrupo);
        return true;
    }

    bool Tabla(const Quelt::Tabla& tabla, int profundidad)
    {
        if (profundidad > Serializacion::profundidadMaxima)
            return false;
        m_salida.append(Serializacion::tipoTabla);
        for (const Entrada& entrada : tabla)
            if (!Escribe(entrada.clave, profundidad) || !Escribe(entrada.valor, profundidad))
                return false;
        m_salida.append(Serializacion::finGrupo);
        return true;
    }

    // Doubles every escape, then puts an escape before every end-of-item mark.
    void Texto(const QString& texto)
    {
        const QStringView vista(texto);
        if (!vista.contains(Serializacion::finDato) && !vista.contains(Serializacion::escape)) {
            m_salida.append(texto);
            return;
        }
        for (const QChar caracter : vista) {
            if (caracter == Serializacion::escape || caracter == Serializacion::finDato)
                m_salida.append(Serializacion::escape);
            m_salida.append(caracter);
        }
    }

    QString& m_salida;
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
        for (;;) {
            if (!m_grupos.empty() && !m_grupos.back().esperandoValor && GrupoTermina()) {
                ++m_indice; // past the end-of-group mark, or past the end
                Valor terminado = std::move(m_grupos.back().grupo);
                m_grupos.pop_back();
                if (m_grupos.empty())
                    return terminado;
                Coloca(std::move(terminado));
                continue;
            }
            if (m_indice < 0 || m_indice >= m_texto.size())
                return Falla(Serializacion::Fallo::cuerpoIncompleto);
            const QChar tipo = m_texto[m_indice];
            if (tipo == Serializacion::tipoLista || tipo == Serializacion::tipoTabla) {
                if (m_grupos.size() >= static_cast<std::size_t>(Serializacion::profundidadMaxima))
                    return Falla(Serializacion::Fallo::anidacionExcesiva);
                ++m_indice;
                m_grupos.push_back(Grupo{tipo == Serializacion::tipoLista ? Valor(Quelt::Lista()) : Valor(Tabla()), Valor(), false});
                continue;
            }
            std::optional<Valor> escalar = Escalar(tipo);
            if (!escalar)
                return Falla(Serializacion::Fallo::cuerpoIncompleto);
            if (m_grupos.empty())
                return escalar;
            Coloca(std::move(*escalar));
        }
    }

    Serializacion::Fallo fallo() const { return m_fallo; }

private:
    struct Grupo {
        Valor grupo;
        Valor clave;
        bool esperandoValor = false;
    };

    bool GrupoTermina() const { return m_indice >= m_texto.size() || m_texto[m_indice] == Serializacion::finGrupo; }

    std::nullopt_t Falla(Serializacion::Fallo fallo)
    {
        m_fallo = fallo;
        return std::nullopt;
    }

    // Puts a value read inside the innermost open group: appended to a list, or in a table
    // the key and then its value; a none key drops its entry.
    void Coloca(Valor valor)
    {
        Grupo& abierto = m_grupos.back();
        if (Quelt::Lista* lista = abierto.grupo.lista()) {
            lista->push_back(std::move(valor));
        } else if (!abierto.esperandoValor) {
            abierto.clave = std::move(valor);
            abierto.esperandoValor = true;
        } else {
            if (!abierto.clave.esNulo())
                abierto.grupo.tabla()->Pon(std::move(abierto.clave), std::move(valor));
            abierto.clave = Valor();
            abierto.esperandoValor = false;
        }
    }

    std::optional<Valor> Escalar(QChar tipo)
    {
        switch (tipo.unicode()) {
        case Serializacion::tipoNull.unicode():
            m_indice += 2;
            return Valor();
        case Serializacion::tipoBool.unicode():
            if (m_indice + 1 >= m_texto.size())
                return std::nullopt;
            m_indice += 3;
            return Valor(m_texto[m_indice - 2] == u'1');
        case Serializacion::tipoInt.unicode():
            return Numero<qint32>(LeeEntero<qint32>);
        case Serializacion::tipoLong.unicode():
            return Numero<qint64>(LeeEntero<qint64>);
        case Serializacion::tipoFloat.unicode():
            return Numero<float>(LeeFlotante<float>);
        case Serializacion::tipoDouble.unicode():
            return Numero<double>(LeeFlotante<double>);
        default:
            return Texto();
        }
    }

    // The number text runs to the next end-of-item mark; without one the number is 0 and
    // the position stays after the tag. A text that does not parse is 0 too.
    template <typename Tipo>
    Valor Numero(std::optional<Tipo> (*lee)(QStringView))
    {
        ++m_indice;
        const qsizetype fin = ProximoFinDato(m_indice);
        if (fin < 0)
            return Valor(Tipo(0));
        const std::optional<Tipo> numero = lee(m_texto.sliced(m_indice, fin - m_indice));
        m_indice = fin + 1;
        return Valor(numero.value_or(Tipo(0)));
    }

    // A text that lacks a mark makes every later number search fail, so one failed search
    // is remembered: many number tags without a mark must not cost a scan each.
    qsizetype ProximoFinDato(qsizetype desde)
    {
        if (desde >= m_sinFinDatoDesde)
            return -1;
        const qsizetype encontrado = m_texto.indexOf(Serializacion::finDato, desde);
        if (encontrado < 0)
            m_sinFinDatoDesde = desde;
        return encontrado;
    }

    // Any other tag reads a text: it runs to the first end-of-item mark that no unpaired
    // escape precedes, or to the end of the text.
    std::optional<Valor> Texto()
    {
        const qsizetype inicio = ++m_indice;
        const qsizetype fin = ProximoFinDato(inicio);
        const qsizetype limite = fin < 0 ? m_texto.size() : fin;
        const qsizetype primerEscape = m_texto.sliced(inicio, limite - inicio).indexOf(Serializacion::escape);
        if (primerEscape < 0) {
            m_indice = limite + 1;
            return Valor(m_texto.sliced(inicio, limite - inicio).toString());
        }
        qsizetype posicion = inicio + primerEscape;
        while (posicion < m_texto.size()) {
            const QChar caracter = m_texto[posicion];
            if (caracter == Serializacion::escape)
                posicion += 2;
            else if (caracter == Serializacion::finDato)
                break;
            else
                ++posicion;
        }
        // An escape as the last character would take a character the text lacks.
        if (posicion > m_texto.size())
            return std::nullopt;
        m_indice = posicion + 1;
        return Valor(Desescapa(m_texto.sliced(inicio, posicion - inicio)));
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
    std::vector<Grupo> m_grupos;
    qsizetype m_sinFinDatoDesde = std::numeric_limits<qsizetype>::max();
    Serializacion::Fallo m_fallo = Serializacion::Fallo::ninguno;
};

} // namespace

platform::Expected<QString> Serializacion::TextoObjeto(const Valor& objeto)
{
    QString cuerpo;
    if (!Escritor(cuerpo).Escribe(objeto, 0))
        return DemasiadoProfundo();
    return cuerpo;
}

platform::Expected<QString> Serializacion::Serializa(const Valor& objeto)
{
    platform::Expected<QString> cuerpo = TextoObjeto(objeto);
    if (!cuerpo)
        return cuerpo;
    const QString suma = Textos::MD5(*cuerpo);
    QString texto;
    texto.reserve(suma.size() + 1 + cuerpo->size());
    texto.append(suma);
    texto.append(separador);
    texto.append(*cuerpo);
    return texto;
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
    if (!texto.startsWith(Textos::MD5(texto.sliced(finSuma + 1))))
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

QString Serializacion::TextoFlotante(float numero)
{
    QString texto;
    EscribeNumero(texto, numero, digitosFlotante);
    return texto;
}

QString Serializacion::TextoDoble(double numero)
{
    QString texto;
    EscribeNumero(texto, numero, digitosDoble);
    return texto;
}

} // namespace Quelt
