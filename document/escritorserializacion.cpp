/*
 * Turns a Valor into the text form of the serialization: each simple item is a type mark, its
 * content if it has any and an end mark, while lists and tables enclose their items between a type
 * mark and a group end. Escribe chooses by type and calls itself through Lista and Tabla for
 * nested values, all appending to one buffer. TextoObjeto gives that body alone; Serializa puts
 * its MD5 sum and a separator in front. Nesting beyond the limit gives an error and no text.
 */
#include "document/formasnumericas.h"
#include "document/marcasserializacion.h"
#include "document/serializacion.h"

#include "quelt/textos.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace Quelt {

namespace {

// Writes into one buffer for the whole text, growing it by doubling and filling it through
// a plain pointer, so that no item makes a text of its own.
class EscritorSerializacion {
public:
    // `reserva` characters at the start are left for the caller (the checksum line).
    explicit EscritorSerializacion(qsizetype reserva) : m_reserva(reserva), m_largo(reserva) { Asegura(256); }

    // profundidad counts the groups around the value: 0 for the outermost, and the inner list of a
    // list is held against the limit as 2. After false the buffer holds a text cut short, which
    // the callers drop.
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
            Flotante(Serializacion::tipoFloat, *objeto.flotante());
            return true;
        case Valor::Tipo::doble:
            Flotante(Serializacion::tipoDouble, *objeto.doble());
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
    // The size of m_texto is the room and m_largo what is used of it. Growing may move the
    // characters, so m_datos is taken anew; a room of 256 that needs 257 becomes 512, which keeps
    // the copying in proportion to the text.
    void Asegura(qsizetype mas)
    {
        if (m_largo + mas <= m_texto.size())
            return;
        m_texto.resize(std::max(m_largo + mas, 2 * m_texto.size()));
        m_datos = reinterpret_cast<char16_t*>(m_texto.data());
    }

    // No check of room here: whoever calls Pon or PonAscii must have asked Asegura for enough.
    void Pon(QChar caracter) { m_datos[m_largo++] = caracter.unicode(); }
    void Pon(char16_t caracter) { m_datos[m_largo++] = caracter; }

    void PonAscii(const char* texto, std::size_t largo)
    {
        for (std::size_t posicion = 0; posicion < largo; ++posicion)
            m_datos[m_largo++] = static_cast<char16_t>(texto[posicion]);
    }

    template <typename Numero> void Entero(QChar tipo, Numero numero)
    {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so to_chars has
        // room and its error needs no test.
        Asegura(2 + 24);
        Pon(tipo);
        std::array<char, 24> cifras{};
        const auto fin = std::to_chars(cifras.data(), cifras.data() + cifras.size(), numero);
        PonAscii(cifras.data(), static_cast<std::size_t>(fin.ptr - cifras.data()));
        Pon(Serializacion::finDato);
    }

    template <typename Numero> void Flotante(QChar tipo, Numero numero)
    {
        Asegura(2 + static_cast<qsizetype>(FormasNumericas::largoMaximoNumero));
        Pon(tipo);
        std::array<char, FormasNumericas::largoMaximoNumero> forma{};
        PonAscii(forma.data(), FormasNumericas::Forma(forma.data(), numero));
        Pon(Serializacion::finDato);
    }

    bool Lista(const Quelt::Lista& lista, int profundidad)
    {
        // Tested before anything of the group is written or entered, which bounds the recursion; a
        // group exactly at the limit still passes.
        if (profundidad > Serializacion::profundidadMaxima)
            return false;
        Asegura(1);
        Pon(Serializacion::tipoLista);
        for (const Valor& elemento : lista)
            if (!Escribe(elemento, profundidad))
                return false;
        // The elements may have used up the room, so it is asked for again.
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
        // Key and value follow each other without a separator, as each ends itself: two entries
        // make four items.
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
        // Asks for the worst case at once, so the loop below needs no test: every character may
        // need an escape. Five characters take 7 places without a mark, 12 with one.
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
        // PrimeraMarca stops at group marks too, so the search goes on past them; largo means
        // there is none.
        qsizetype posicion = MarcasSerializacion::PrimeraMarca(texto, 0, largo);
        while (posicion < largo && texto[posicion] == Serializacion::finGrupo.unicode())
            posicion = MarcasSerializacion::PrimeraMarca(texto, posicion + 1, largo);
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

} // namespace

platform::Expected<QString> Serializacion::TextoObjeto(const Valor& objeto)
{
    EscritorSerializacion escritor(0);
    if (!escritor.Escribe(objeto, 0))
        return DemasiadoProfundo();
    return std::move(escritor).Termina();
}

platform::Expected<QString> Serializacion::Serializa(const Valor& objeto)
{
    // The checksum line goes in front of the body in the same buffer, once the body is known.
    constexpr qsizetype largoSuma = 32;
    EscritorSerializacion escritor(largoSuma + 1);
    if (!escritor.Escribe(objeto, 0))
        return DemasiadoProfundo();
    const QStringView cuerpo = escritor.Escrito();
    // fromRawData shares the buffer without a copy, so the sum must be made before Termina resizes
    // and moves it.
    const QString suma = Textos::MD5(QString::fromRawData(cuerpo.data(), cuerpo.size()));
    // A sum of another length would not fit the place kept for it, so the text is joined anew.
    if (suma.size() != largoSuma)
        return suma + separador + cuerpo.toString();
    std::memcpy(escritor.Reservado(), suma.constData(), largoSuma * sizeof(char16_t));
    escritor.Reservado()[largoSuma] = separador.unicode();
    return std::move(escritor).Termina();
}

} // namespace Quelt
