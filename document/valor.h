#pragma once

#include <QString>
#include <QtGlobal>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Quelt {

class Valor;
struct Entrada;

// A list of values of any kind, mixed, none included.
using Lista = std::vector<Valor>;

// A data table: keys and values are values; entries keep the order in which their keys
// were first inserted. Keys compare by kind and value, so the 32-bit 1 and the 64-bit 1
// are different keys and a text key never equals a number key. Lookups go through a hash
// index once the table is larger than a handful of entries, so novels of thousands of
// scenes stay fast.
class Tabla {
public:
    using const_iterator = std::vector<Entrada>::const_iterator;

    Tabla();
    Tabla(std::initializer_list<std::pair<Valor, Valor>> entradas);
    Tabla(const Tabla& otra);
    Tabla(Tabla&& otra) noexcept;
    Tabla& operator=(const Tabla& otra);
    Tabla& operator=(Tabla&& otra) noexcept;
    ~Tabla();

    // The value stored under the key, or null when the table lacks the key.
    const Valor* Toma(const Valor& clave) const;
    Valor* Toma(const Valor& clave);
    bool Contiene(const Valor& clave) const;
    // Stores the value under the key; a key already present keeps its place.
    void Pon(Valor clave, Valor valor);
    // Removes the key's entry; false when there was none.
    bool Quita(const Valor& clave);
    void Limpia();

    // The value under the key; a missing key reads as none and is not added.
    const Valor& operator[](const Valor& clave) const;
    // The value under the key, added as none at the end when missing.
    Valor& operator[](const Valor& clave);
    Valor& operator[](Valor&& clave);

    qsizetype size() const;
    bool empty() const;
    void reserve(qsizetype cantidad);
    // Gives back the room reserved beyond twice the entries.
    void Ajusta();
    const_iterator begin() const;
    const_iterator end() const;
    // The entry at a position of the insertion order.
    const Entrada& at(qsizetype posicion) const;

    // Same keys with equal values, in any order.
    bool operator==(const Tabla& otra) const;

private:
    class Indice;

    qsizetype Posicion(const Valor& clave, std::size_t resumen) const;
    std::size_t ResumenParaAgregar(const Valor& clave) const;
    Valor& Agrega(Valor&& clave, std::size_t resumen);
    void Indexa(qsizetype posicion, std::size_t resumen);
    void RehaceIndice();

    std::vector<Entrada> m_entradas;
    std::unique_ptr<Indice> m_indice;
    // One bit of every key, see Huella.
    std::uint64_t m_huellas = 0;
};

// A serialized value: one of the nine kinds of the serialized text format.
// A value is four words: the kind and room for a text or a list in place. A table is larger
// and rarer, so it is kept apart; that keeps every list element and table entry small, which
// is what a read of a whole novel mostly builds and takes down.
class Valor {
    template <typename Numero>
    using EnteroDe =
        std::conditional_t<(sizeof(Numero) < 4 || (std::is_signed_v<Numero> && sizeof(Numero) == 4)), qint32,
                           qint64>;

public:
    enum class Tipo : quint8 { nulo, booleano, entero, largo, flotante, doble, texto, lista, tabla };

    Valor() noexcept {}
    Valor(const Valor& otro);
    Valor(Valor&& otro) noexcept { Mueve(otro); }
    Valor& operator=(const Valor& otro);
    Valor& operator=(Valor&& otro) noexcept
    {
        // Most assignments fill a none or a number, which holds nothing to end first.
        if (m_tipo < Tipo::texto && this != &otro) {
            Mueve(otro);
            return *this;
        }
        return Reemplaza(otro);
    }
    ~Valor()
    {
        if (m_tipo >= Tipo::texto)
            Destruye();
    }

    Valor(std::nullptr_t) noexcept {}
    Valor(bool booleano) noexcept : m_tipo(Tipo::booleano) { m_dato.booleano = booleano; }
    // Signed 8-, 16- and 32-bit and unsigned 8- and 16-bit integers are 32-bit integers;
    // unsigned 32-bit and signed 64-bit integers are 64-bit integers. An unsigned 64-bit
    // integer may not fit and a character is not a number: neither is accepted.
    template <std::integral Numero>
    requires(!std::same_as<Numero, bool> && !std::same_as<Numero, char> && !std::same_as<Numero, wchar_t> &&
             !std::same_as<Numero, char8_t> && !std::same_as<Numero, char16_t> &&
             !std::same_as<Numero, char32_t> && !(std::is_unsigned_v<Numero> && sizeof(Numero) > 4))
        Valor(Numero numero)
    noexcept
    {
        if constexpr (std::same_as<EnteroDe<Numero>, qint32>) {
            m_tipo = Tipo::entero;
            m_dato.entero = static_cast<qint32>(numero);
        } else {
            m_tipo = Tipo::largo;
            m_dato.largo = static_cast<qint64>(numero);
        }
    }
    Valor(float flotante) noexcept : m_tipo(Tipo::flotante) { m_dato.flotante = flotante; }
    Valor(double doble) noexcept : m_tipo(Tipo::doble) { m_dato.doble = doble; }
    Valor(QString texto) noexcept : m_tipo(Tipo::texto)
    {
        std::construct_at(&m_dato.texto, std::move(texto));
    }
    Valor(const char* texto) : Valor(QString::fromUtf8(texto)) {}
    Valor(const char16_t* texto) : Valor(QString::fromUtf16(texto)) {}
    Valor(QStringView texto) : Valor(texto.toString()) {}
    Valor(Lista lista) noexcept;
    Valor(Tabla tabla);
    // A character, or any other pointer than a text, is not a value of the format.
    Valor(QChar) = delete;
    template <typename Otro> Valor(Otro*) = delete;

    Tipo tipo() const { return m_tipo; }
    bool esNulo() const { return m_tipo == Tipo::nulo; }

    // The value as its own kind; empty (or null) when the value is of another kind.
    // Only the member of the value's own kind is read: another kind's bytes need not form one.
    std::optional<bool> booleano() const
    {
        return m_tipo == Tipo::booleano ? std::optional<bool>(m_dato.booleano) : std::nullopt;
    }
    std::optional<qint32> entero() const
    {
        return m_tipo == Tipo::entero ? std::optional<qint32>(m_dato.entero) : std::nullopt;
    }
    std::optional<qint64> largo() const
    {
        return m_tipo == Tipo::largo ? std::optional<qint64>(m_dato.largo) : std::nullopt;
    }
    std::optional<float> flotante() const
    {
        return m_tipo == Tipo::flotante ? std::optional<float>(m_dato.flotante) : std::nullopt;
    }
    std::optional<double> doble() const
    {
        return m_tipo == Tipo::doble ? std::optional<double>(m_dato.doble) : std::nullopt;
    }
    const QString* texto() const { return m_tipo == Tipo::texto ? &m_dato.texto : nullptr; }
    const Lista* lista() const { return m_tipo == Tipo::lista ? &m_dato.lista : nullptr; }
    Lista* lista() { return m_tipo == Tipo::lista ? &m_dato.lista : nullptr; }
    const Tabla* tabla() const { return m_tipo == Tipo::tabla ? m_dato.tabla.get() : nullptr; }
    Tabla* tabla() { return m_tipo == Tipo::tabla ? m_dato.tabla.get() : nullptr; }

    // Any of the four number kinds as a double; empty for every other kind.
    std::optional<double> numero() const;
    // The text, or the fallback when the value is not a text.
    QString textoO(const QString& omision = {}) const;

    // Same kind and same value. A not-a-number equals itself and the two zeros are one,
    // so that every value can be a table key.
    bool operator==(const Valor& otro) const;

private:
    // Takes the other's value and leaves the other none.
    void Mueve(Valor& otro) noexcept
    {
        m_tipo = otro.m_tipo;
        switch (m_tipo) {
        case Tipo::texto:
            std::construct_at(&m_dato.texto, std::move(otro.m_dato.texto));
            std::destroy_at(&otro.m_dato.texto);
            break;
        case Tipo::lista:
            std::construct_at(&m_dato.lista, std::move(otro.m_dato.lista));
            std::destroy_at(&otro.m_dato.lista);
            break;
        case Tipo::tabla:
            std::construct_at(&m_dato.tabla, std::move(otro.m_dato.tabla));
            std::destroy_at(&otro.m_dato.tabla);
            break;
        default:
            // A number or a boolean: its word, whichever member it is.
            std::memcpy(static_cast<void*>(&m_dato), &otro.m_dato, sizeof(qint64));
            break;
        }
        otro.m_tipo = Tipo::nulo;
    }

    // Move assignment over a text, list or table.
    Valor& Reemplaza(Valor& otro) noexcept;

    // Ends the text, list or table held; the kind is left for the caller to set.
    void Destruye() noexcept;

    // Only the member of the kind lives; the numbers share the first word.
    union Dato {
        Dato() noexcept : largo(0) {}
        ~Dato() {}

        bool booleano;
        qint32 entero;
        qint64 largo;
        float flotante;
        double doble;
        QString texto;
        Lista lista;
        std::unique_ptr<Tabla> tabla;
    };

    Dato m_dato;
    Tipo m_tipo = Tipo::nulo;
};

// Consistent with equality, for hashed containers of values.
std::size_t qHash(const Valor& valor, std::size_t semilla = 0);

// One key and its value in a table.
struct Entrada {
    Entrada() = default;
    explicit Entrada(Valor&& nueva) : clave(std::move(nueva)) {}
    Entrada(Valor nueva, Valor suyo) : clave(std::move(nueva)), valor(std::move(suyo)) {}

    Valor clave;
    Valor valor;
};

inline Tabla::const_iterator Tabla::begin() const
{
    return m_entradas.begin();
}
inline Tabla::const_iterator Tabla::end() const
{
    return m_entradas.end();
}
inline qsizetype Tabla::size() const
{
    return static_cast<qsizetype>(m_entradas.size());
}
inline bool Tabla::empty() const
{
    return m_entradas.empty();
}
inline const Entrada& Tabla::at(qsizetype posicion) const
{
    Q_ASSERT(posicion >= 0 && posicion < size());
    return m_entradas[static_cast<std::size_t>(posicion)];
}

} // namespace Quelt
