#include "document/bloquetextos.h"
#include "document/clavescompartidas.h"
#include "document/formasnumericas.h"
#include "document/marcasserializacion.h"
#include "document/serializacion.h"
#include "document/sumaaparte.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <limits>
#include <type_traits>

namespace Quelt {

namespace {

// One pass over the text with one moving position; open lists and tables wait on a stack
// of their own, so that the depth of the text never reaches the depth of the call stack.
class LectorSerializacion {
public:
    LectorSerializacion(QStringView texto, qsizetype& indice) : m_texto(texto), m_indice(indice) {}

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
            if (!Escalar(tipo, destino, m_abierto && &destino == &m_abierto->clave ? Uso::clave : Uso::dato))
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

    bool GrupoTermina() const
    {
        return m_indice >= m_texto.size() || m_texto[m_indice] == Serializacion::finGrupo;
    }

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

    // Whether a text item is a table's key, which may be shared, or any other text.
    enum class Uso { clave, dato };

    bool Escalar(QChar tipo, Valor& destino, Uso uso)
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
            destino = Entero<qint32>(FormasNumericas::LeeInt);
            return true;
        case Serializacion::tipoLong.unicode():
            destino = Entero<qint64>(FormasNumericas::LeeLong);
            return true;
        case Serializacion::tipoFloat.unicode():
            destino = Flotante<float>(FormasNumericas::LeeFloat);
            return true;
        case Serializacion::tipoDouble.unicode():
            destino = Flotante<double>(FormasNumericas::LeeDouble);
            return true;
        default:
            return Texto(destino, uso);
        }
    }

    // The form the writer gives an integer, a "-" and digits right before the end-of-item
    // mark, is read here in the same pass that finds the mark; too many digits to be sure of
    // the range, or any other text, goes the general way.
    template <typename Tipo> Tipo Entero(std::optional<Tipo> (*lee)(QStringView))
    {
        constexpr qsizetype cifrasSeguras = std::numeric_limits<Tipo>::digits10;
        const qsizetype inicio = m_indice + 1;
        const qsizetype fin = m_texto.size();
        const char16_t* datos = Datos();
        qsizetype posicion = inicio;
        const bool negativo = posicion < fin && datos[posicion] == u'-';
        if (negativo)
            ++posicion;
        const qsizetype primera = posicion;
        std::make_unsigned_t<Tipo> magnitud = 0;
        for (; posicion < fin && posicion - primera <= cifrasSeguras; ++posicion) {
            const char16_t caracter = datos[posicion];
            if (caracter < u'0' || caracter > u'9')
                break;
            magnitud = magnitud * 10 + (caracter - u'0');
        }
        const qsizetype cifras = posicion - primera;
        if (cifras == 0 || cifras > cifrasSeguras || posicion == fin ||
            datos[posicion] != Serializacion::finDato.unicode())
            return Numero<Tipo>(lee);
        m_indice = posicion + 1;
        return negativo ? static_cast<Tipo>(0 - magnitud) : static_cast<Tipo>(magnitud);
    }

    // The form the writer gives a floating number, plain ASCII of the characters below,
    // right before the end-of-item mark, is read from a copy on the stack; the general
    // reader takes any other text, and any number this one cannot settle (a range
    // overflow among them), so that both give the same value.
    template <typename Tipo> Tipo Flotante(std::optional<Tipo> (*lee)(QStringView))
    {
        constexpr qsizetype largoCorto = 32;
        const qsizetype inicio = m_indice + 1;
        const qsizetype fin = std::min(m_texto.size(), inicio + largoCorto);
        const char16_t* datos = Datos();
        std::array<char, largoCorto> forma{};
        std::size_t escrito = 0;
        qsizetype posicion = inicio;
        for (; posicion < fin; ++posicion) {
            const char16_t caracter = datos[posicion];
            if ((caracter >= u'0' && caracter <= u'9') || caracter == u'.' || caracter == u'-')
                forma[escrito++] = static_cast<char>(caracter);
            else if (caracter == u'E')
                forma[escrito++] = 'e';
            else if (caracter != u'+' || datos[posicion - 1] != u'E' || posicion + 1 == fin ||
                     datos[posicion + 1] < u'0' || datos[posicion + 1] > u'9')
                break;
        }
        if (escrito == 0 || posicion == fin || datos[posicion] != Serializacion::finDato.unicode() ||
            forma[0] == 'e' || datos[posicion - 1] == u'E')
            return Numero<Tipo>(lee);
        Tipo numero{};
        const auto leido = std::from_chars(forma.data(), forma.data() + escrito, numero);
        if (leido.ec != std::errc() || leido.ptr != forma.data() + escrito)
            return Numero<Tipo>(lee);
        m_indice = posicion + 1;
        return numero;
    }

    // The number text runs to the next end-of-item mark; without one the number is 0 and
    // the position stays after the tag. A text that does not parse is 0 too.
    template <typename Tipo> Tipo Numero(std::optional<Tipo> (*lee)(QStringView))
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
        const qsizetype encontrado = MarcasSerializacion::ProximaMarca(Datos(), desde, m_texto.size(),
                                                                       Serializacion::finDato.unicode());
        if (encontrado < m_texto.size())
            return encontrado;
        m_sinFinDatoDesde = desde;
        return -1;
    }

    // Any other tag reads a text: it runs to the first end-of-item mark that no unpaired
    // escape precedes, or to the end of the text.
    bool Texto(Valor& destino, Uso uso)
    {
        const qsizetype inicio = ++m_indice;
        const qsizetype fin = m_texto.size();
        qsizetype posicion = MarcasSerializacion::PrimeraMarca(Datos(), inicio, fin);
        while (posicion < fin && m_texto[posicion] == Serializacion::finGrupo)
            posicion = MarcasSerializacion::PrimeraMarca(Datos(), posicion + 1, fin);
        if (posicion == fin || m_texto[posicion] == Serializacion::finDato) {
            m_indice = posicion + 1;
            const QStringView leido = m_texto.sliced(inicio, posicion - inicio);
            if (uso == Uso::clave)
                if (const QString* clave = m_claves.Clave(leido)) {
                    destino = *clave;
                    return true;
                }
            destino = m_textos.Copia(leido, fin - inicio);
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
        destino = Desescapado(m_texto.sliced(inicio, posicion - inicio), fin - inicio);
        return true;
    }

    // The unescaped text is never longer than the escaped one.
    QString Desescapado(QStringView escapado, qsizetype restante)
    {
        if (char16_t* compartido = m_textos.Reserva(escapado.size(), restante))
            return m_textos.Cierra(compartido, Desescapa(escapado, compartido));
        QString propio(escapado.size(), Qt::Uninitialized);
        propio.truncate(
            static_cast<qsizetype>(Desescapa(escapado, reinterpret_cast<char16_t*>(propio.data()))));
        return propio;
    }

    const char16_t* Datos() const { return reinterpret_cast<const char16_t*>(m_texto.data()); }

    // Every escape before an end-of-item mark goes, then every doubled escape becomes one;
    // both replacements are done in one pass, the second one over the output of the first.
    // Gives the number of units written.
    static qsizetype Desescapa(QStringView escapado, char16_t* texto)
    {
        char16_t* escrito = texto;
        bool escapePendiente = false;
        const auto emite = [&](char16_t caracter) {
            if (escapePendiente) {
                escapePendiente = false;
                *escrito++ = Serializacion::escape.unicode();
                if (caracter == Serializacion::escape.unicode())
                    return;
            }
            if (caracter == Serializacion::escape.unicode())
                escapePendiente = true;
            else
                *escrito++ = caracter;
        };
        for (qsizetype posicion = 0; posicion < escapado.size(); ++posicion) {
            if (escapado[posicion] == Serializacion::escape && posicion + 1 < escapado.size() &&
                escapado[posicion + 1] == Serializacion::finDato) {
                emite(Serializacion::finDato.unicode());
                ++posicion;
            } else {
                emite(escapado[posicion].unicode());
            }
        }
        if (escapePendiente)
            *escrito++ = Serializacion::escape.unicode();
        return escrito - texto;
    }

    QStringView m_texto;
    qsizetype& m_indice;
    // Open groups point into one another: a deque keeps them in place as it grows.
    std::deque<Grupo> m_grupos;
    // The innermost open group, the back of the deque; null when none is open.
    Grupo* m_abierto = nullptr;
    qsizetype m_sinFinDatoDesde = std::numeric_limits<qsizetype>::max();
    BloqueTextos m_textos;
    ClavesCompartidas m_claves;
    Serializacion::Fallo m_fallo = Serializacion::Fallo::ninguno;
};

} // namespace

std::optional<Valor> Serializacion::ObjetoTexto(QStringView texto, qsizetype& indice)
{
    return LectorSerializacion(texto, indice).Lee();
}

// A long body is read while another thread computes its checksum: the two take about as
// long, and a body whose checksum differs is read in vain but safely, since the reader
// accepts any text. A short one is not worth the hand-over.
constexpr qsizetype largoSumaAparte = 32 * 1024;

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
    SumaAparte sumaAparte;
    const bool aparte = cuerpo.size() >= largoSumaAparte && sumaAparte.Empieza(cuerpo);
    if (!aparte && !texto.startsWith(Textos::MD5(cuerpo)))
        return {std::nullopt, Fallo::sumaDistinta};
    qsizetype indice = finSuma + 1;
    LectorSerializacion lector(texto, indice);
    std::optional<Valor> valor = lector.Lee();
    if (aparte && !texto.startsWith(sumaAparte.Espera()))
        return {std::nullopt, Fallo::sumaDistinta};
    return {std::move(valor), lector.fallo()};
}

std::optional<Valor> Serializacion::Deserializa(const QString& texto)
{
    return std::move(Lee(texto).valor);
}

} // namespace Quelt
