#pragma once

#include <QString>
#include <QtGlobal>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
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
class Valor {
    template <typename Numero>
    using EnteroDe =
        std::conditional_t<(sizeof(Numero) < 4 || (std::is_signed_v<Numero> && sizeof(Numero) == 4)), qint32, qint64>;

public:
    enum class Tipo { nulo, booleano, entero, largo, flotante, doble, texto, lista, tabla };

    Valor() = default;
    // The constructors are defined out of line: inlined into callers, GCC 12 sees the storage
    // of the variant's other alternatives as maybe uninitialized and warns.
    Valor(const Valor& otro);
    Valor(Valor&& otro) noexcept;
    Valor& operator=(const Valor& otro) = default;
    Valor& operator=(Valor&& otro) noexcept = default;
    ~Valor() = default;

    Valor(std::nullptr_t) {}
    Valor(bool booleano) : m_dato(booleano) {}
    // Signed 8-, 16- and 32-bit and unsigned 8- and 16-bit integers are 32-bit integers;
    // unsigned 32-bit and signed 64-bit integers are 64-bit integers. An unsigned 64-bit
    // integer may not fit and a character is not a number: neither is accepted.
    template <std::integral Numero>
        requires(!std::same_as<Numero, bool> && !std::same_as<Numero, char> && !std::same_as<Numero, wchar_t> &&
                 !std::same_as<Numero, char8_t> && !std::same_as<Numero, char16_t> &&
                 !std::same_as<Numero, char32_t> && !(std::is_unsigned_v<Numero> && sizeof(Numero) > 4))
    Valor(Numero numero) : m_dato(std::in_place_type<EnteroDe<Numero>>, static_cast<EnteroDe<Numero>>(numero))
    {
    }
    Valor(float flotante) : m_dato(flotante) {}
    Valor(double doble) : m_dato(doble) {}
    Valor(QString texto) : m_dato(std::move(texto)) {}
    Valor(const char* texto) : m_dato(QString::fromUtf8(texto)) {}
    Valor(const char16_t* texto) : m_dato(QString::fromUtf16(texto)) {}
    Valor(QStringView texto) : m_dato(texto.toString()) {}
    Valor(Lista lista) : m_dato(std::move(lista)) {}
    Valor(Tabla tabla) : m_dato(std::move(tabla)) {}
    // A character, or any other pointer than a text, is not a value of the format.
    Valor(QChar) = delete;
    template <typename Otro>
    Valor(Otro*) = delete;

    Tipo tipo() const { return static_cast<Tipo>(m_dato.index()); }
    bool esNulo() const { return tipo() == Tipo::nulo; }

    // The value as its own kind; empty (or null) when the value is of another kind.
    std::optional<bool> booleano() const { return Toma<bool>(); }
    std::optional<qint32> entero() const { return Toma<qint32>(); }
    std::optional<qint64> largo() const { return Toma<qint64>(); }
    std::optional<float> flotante() const { return Toma<float>(); }
    std::optional<double> doble() const { return Toma<double>(); }
    const QString* texto() const { return std::get_if<QString>(&m_dato); }
    const Lista* lista() const { return std::get_if<Lista>(&m_dato); }
    Lista* lista() { return std::get_if<Lista>(&m_dato); }
    const Tabla* tabla() const { return std::get_if<Tabla>(&m_dato); }
    Tabla* tabla() { return std::get_if<Tabla>(&m_dato); }

    // Any of the four number kinds as a double; empty for every other kind.
    std::optional<double> numero() const;
    // The text, or the fallback when the value is not a text.
    QString textoO(const QString& omision = {}) const;

    // Same kind and same value. A not-a-number equals itself and the two zeros are one,
    // so that every value can be a table key.
    bool operator==(const Valor& otro) const;

private:
    template <typename Tipo>
    std::optional<Tipo> Toma() const
    {
        if (const Tipo* dato = std::get_if<Tipo>(&m_dato))
            return *dato;
        return std::nullopt;
    }

    // The alternatives follow the order of Tipo.
    std::variant<std::monostate, bool, qint32, qint64, float, double, QString, Lista, Tabla> m_dato;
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

inline Tabla::const_iterator Tabla::begin() const { return m_entradas.begin(); }
inline Tabla::const_iterator Tabla::end() const { return m_entradas.end(); }
inline qsizetype Tabla::size() const { return static_cast<qsizetype>(m_entradas.size()); }
inline bool Tabla::empty() const { return m_entradas.empty(); }
inline const Entrada& Tabla::at(qsizetype posicion) const
{
    Q_ASSERT(posicion >= 0 && posicion < size());
    return m_entradas[static_cast<std::size_t>(posicion)];
}

} // namespace Quelt
