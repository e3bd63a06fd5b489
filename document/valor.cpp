/*
 * Implements the value type of the format and its table, which keeps entries in insertion order.
 * Up to 16 entries a table is searched in order after a fingerprint test; beyond that a hash index
 * of positions takes over. Fingerprints and index must follow every change to the keys. A Valor is
 * a tagged union whose members are constructed and destroyed by hand according to m_tipo. Equality
 * and qHash must agree, because the index relies on both to find a key.
 */
#include "document/valor.h"

#include <QHashFunctions>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace Quelt {

namespace {

// Small tables, such as a scene's, are searched in order: comparing a few keys costs less
// than hashing them and keeping the index.
constexpr std::size_t entradasSinIndice = 16;

std::size_t Mezcla(std::size_t semilla, std::size_t valor)
{
    // The combination step of boost::hash_combine, widened to 64 bits.
    return semilla ^ (valor + 0x9e3779b97f4a7c15ULL + (semilla << 6) + (semilla >> 2));
}

// Hashes the bit pattern, which differs between -0.0 and 0.0 and among NaNs although MismoFlotante
// counts them equal, so each group is first brought to one pattern.
std::size_t ResumenDoble(double numero)
{
    // Equal values must give equal hashes: one zero, one not-a-number.
    if (numero == 0)
        numero = 0;
    if (std::isnan(numero))
        numero = std::numeric_limits<double>::quiet_NaN();
    return ::qHash(std::bit_cast<quint64>(numero));
}

// Unlike plain ==, a NaN equals a NaN; otherwise a NaN key could never be found again and a value
// holding one would differ from its own copy.
template <typename Flotante> bool MismoFlotante(Flotante uno, Flotante otro)
{
    return uno == otro || (std::isnan(uno) && std::isnan(otro));
}

// Keys are nearly always short texts: different lengths or first characters settle most
// comparisons without a call.
bool MismaClave(const Valor& una, const Valor& otra)
{
    const QString* texto = una.texto();
    const QString* otro = otra.texto();
    if (!texto || !otro)
        return una == otra;
    const qsizetype largo = texto->size();
    if (largo != otro->size())
        return false;
    // "titulo", with six characters, goes to QString's comparison; "vp" stays in the loop below.
    if (largo > 4)
        return *texto == *otro;
    for (qsizetype posicion = 0; posicion < largo; ++posicion)
        if (texto->data()[posicion] != otro->data()[posicion])
            return false;
    return true;
}

// One of 64 bits for a key, cheap to compute: a table whose keys' bits lack it lacks the key,
// which spares most searches of keys that are new to a small table.
std::uint64_t Huella(const Valor& clave)
{
    // For "vp" the parts are length 2 from bit 32 up, 0x76 from bit 16 and 0x70 at the bottom:
    // 0x200760070. "abc" and "adc" share a bit, which costs a search but never gives a wrong
    // answer.
    std::uint64_t resumen = 0;
    if (const QString* texto = clave.texto())
        resumen = texto->isEmpty()
                      ? 0
                      : std::uint64_t(texto->size()) << 32 | std::uint64_t(texto->front().unicode()) << 16 |
                            texto->back().unicode();
    else
        resumen = qHash(clave);
    // Multiplying spreads the three parts over the top bits, which pick the one of 64: keys
    // of one character, which differ only in it, fall on different bits.
    return std::uint64_t(1) << ((resumen * 0x9e3779b97f4a7c15ULL) >> 58);
}

} // namespace

// Open addressing over positions of the entries, with the hash of every entry kept so
// that growing never hashes a key again.
class Tabla::Indice {
public:
    static constexpr qint32 vacia = -1;

    // Each slot holds the position of an entry or vacia. The size is a power of two, as Mascara
    // requires.
    std::vector<qint32> ranuras;
    // Runs parallel to the entries: resumenes[5] is the hash of the sixth key.
    std::vector<std::size_t> resumenes;

    std::size_t Mascara() const { return ranuras.size() - 1; }

    // Tries the following slots, wrapping at the end, until one is empty. It ends because Crece
    // keeps at least half of them free. It does not look for an equal key, so the caller must have
    // searched before.
    void Inserta(qint32 posicion, std::size_t resumen)
    {
        std::size_t ranura = resumen & Mascara();
        while (ranuras[ranura] != vacia)
            ranura = (ranura + 1) & Mascara();
        ranuras[ranura] = posicion;
    }

    // Keeps the load at most one half so probe runs stay short; true when it has placed
    // every entry anew.
    bool Crece(std::size_t entradas)
    {
        if (entradas * 2 <= ranuras.size())
            return false;
        std::size_t capacidad = 16;
        // The first index is made for 17 entries, needs 34 slots and gets 64. Those last up to 32
        // entries; the 33rd brings 128.
        while (capacidad < entradas * 2)
            capacidad *= 2;
        ranuras.assign(capacidad, vacia);
        // A slot depends on the mask, so all entries are placed again from their kept hashes. The
        // newest hash must already be in resumenes, or its entry would be left out.
        for (std::size_t posicion = 0; posicion < resumenes.size(); ++posicion)
            Inserta(static_cast<qint32>(posicion), resumenes[posicion]);
        return true;
    }
};

Tabla::Tabla() = default;

Tabla::Tabla(std::initializer_list<std::pair<Valor, Valor>> entradas)
{
    reserve(static_cast<qsizetype>(entradas.size()));
    // A repeated key keeps its first place and takes the last value given.
    for (const auto& [clave, valor] : entradas)
        Pon(clave, valor);
}

// The index holds positions, not pointers, so a copy of it fits the copied entries as it stands.
Tabla::Tabla(const Tabla& otra)
    : m_entradas(otra.m_entradas),
      m_indice(otra.m_indice ? std::make_unique<Indice>(*otra.m_indice) : nullptr), m_huellas(otra.m_huellas)
{
}

Tabla::Tabla(Tabla&& otra) noexcept = default;

Tabla& Tabla::operator=(const Tabla& otra)
{
    if (this != &otra) {
        m_entradas = otra.m_entradas;
        m_indice = otra.m_indice ? std::make_unique<Indice>(*otra.m_indice) : nullptr;
        m_huellas = otra.m_huellas;
    }
    return *this;
}

Tabla& Tabla::operator=(Tabla&& otra) noexcept = default;

Tabla::~Tabla() = default;

// The hash counts only when there is an index; without one, callers pass 0.
qsizetype Tabla::Posicion(const Valor& clave, std::size_t resumen) const
{
    if (!m_indice) {
        if (!(m_huellas & Huella(clave)))
            return -1;
        for (std::size_t posicion = 0; posicion < m_entradas.size(); ++posicion)
            if (MismaClave(m_entradas[posicion].clave, clave))
                return static_cast<qsizetype>(posicion);
        return -1;
    }
    const Indice& indice = *m_indice;
    // An empty slot proves the key absent. This holds because no single slot is ever emptied: a
    // removal rebuilds the whole index.
    for (std::size_t ranura = resumen & indice.Mascara(); indice.ranuras[ranura] != Indice::vacia;
         ranura = (ranura + 1) & indice.Mascara()) {
        const auto posicion = static_cast<std::size_t>(indice.ranuras[ranura]);
        if (indice.resumenes[posicion] == resumen && MismaClave(m_entradas[posicion].clave, clave))
            return static_cast<qsizetype>(posicion);
    }
    return -1;
}

// The entry must already be the last of m_entradas, since its key is read from there and its hash
// is appended at the matching position.
void Tabla::Indexa(qsizetype posicion, std::size_t resumen)
{
    m_huellas |= Huella(m_entradas[static_cast<std::size_t>(posicion)].clave);
    if (!m_indice) {
        if (m_entradas.size() <= entradasSinIndice)
            return;
        // Reached with the 17th entry. RehaceIndice hashes all the keys itself, so the 0 passed as
        // resumen does no harm.
        RehaceIndice();
        return;
    }
    m_indice->resumenes.push_back(resumen);
    // When Crece has placed everything anew, this entry is among them; inserting it again would
    // give it two slots.
    if (!m_indice->Crece(m_entradas.size()))
        m_indice->Inserta(static_cast<qint32>(posicion), resumen);
}

// Starts from nothing because a removal shifts the later positions, and because one fingerprint
// bit may stand for several keys and so cannot be cleared for one of them.
void Tabla::RehaceIndice()
{
    m_huellas = 0;
    for (const Entrada& entrada : m_entradas)
        m_huellas |= Huella(entrada.clave);
    if (m_entradas.size() <= entradasSinIndice) {
        m_indice.reset();
        return;
    }
    m_indice = std::make_unique<Indice>();
    m_indice->resumenes.reserve(m_entradas.capacity());
    for (const Entrada& entrada : m_entradas)
        m_indice->resumenes.push_back(qHash(entrada.clave));
    m_indice->Crece(m_entradas.size());
}

// The pointer leads into the entry storage, so it holds only until an addition, a removal or
// Ajusta moves the entries.
const Valor* Tabla::Toma(const Valor& clave) const
{
    const qsizetype posicion = Posicion(clave, m_indice ? qHash(clave) : 0);
    return posicion < 0 ? nullptr : &m_entradas[static_cast<std::size_t>(posicion)].valor;
}

Valor* Tabla::Toma(const Valor& clave)
{
    return const_cast<Valor*>(std::as_const(*this).Toma(clave));
}

bool Tabla::Contiene(const Valor& clave) const
{
    return Toma(clave) != nullptr;
}

std::size_t Tabla::ResumenParaAgregar(const Valor& clave) const
{
    // Without an index the hash is not needed; making the index hashes every key anyway.
    return m_indice ? qHash(clave) : 0;
}

// Does not test for duplicates: the caller must have found the key absent, with a hash from
// ResumenParaAgregar.
Valor& Tabla::Agrega(Valor&& clave, std::size_t resumen)
{
    m_entradas.emplace_back(std::move(clave));
    Indexa(static_cast<qsizetype>(m_entradas.size() - 1), resumen);
    return m_entradas.back().valor;
}

// Both arguments come by value, so a value copied out of this same table is independent before an
// insertion can move the entries.
void Tabla::Pon(Valor clave, Valor valor)
{
    (*this)[std::move(clave)] = std::move(valor);
}

// Adds a missing key, so a plain question belongs to Toma, Contiene or the const form.
Valor& Tabla::operator[](const Valor& clave)
{
    const std::size_t resumen = ResumenParaAgregar(clave);
    const qsizetype posicion = Posicion(clave, resumen);
    if (posicion >= 0)
        return m_entradas[static_cast<std::size_t>(posicion)].valor;
    return Agrega(Valor(clave), resumen);
}

Valor& Tabla::operator[](Valor&& clave)
{
    if (!m_indice) {
        // A small table: the key's fingerprint settles most new keys without a search.
        const std::uint64_t huella = Huella(clave);
        if (m_huellas & huella)
            for (Entrada& entrada : m_entradas)
                if (MismaClave(entrada.clave, clave))
                    return entrada.valor;
        // The fingerprint was taken before this move, which may leave clave without its contents.
        m_entradas.emplace_back(std::move(clave));
        m_huellas |= huella;
        // The new entry is already in place, so the rebuild includes it.
        if (m_entradas.size() > entradasSinIndice)
            RehaceIndice();
        return m_entradas.back().valor;
    }
    const std::size_t resumen = ResumenParaAgregar(clave);
    const qsizetype posicion = Posicion(clave, resumen);
    if (posicion >= 0)
        return m_entradas[static_cast<std::size_t>(posicion)].valor;
    return Agrega(std::move(clave), resumen);
}

const Valor& Tabla::operator[](const Valor& clave) const
{
    // One shared null value answers for every missing key, so lookups can be chained without a
    // test and the table stays as it is.
    static const Valor ninguno;
    const Valor* valor = Toma(clave);
    return valor ? *valor : ninguno;
}

bool Tabla::Quita(const Valor& clave)
{
    const qsizetype posicion = Posicion(clave, m_indice ? qHash(clave) : 0);
    if (posicion < 0)
        return false;
    // The remaining entries keep their order but the later ones move down by one, which makes the
    // index stale until it is rebuilt; each removal therefore costs time in proportion to the
    // table.
    m_entradas.erase(m_entradas.begin() + posicion);
    RehaceIndice();
    return true;
}

void Tabla::Limpia()
{
    m_entradas.clear();
    m_indice.reset();
    m_huellas = 0;
}

void Tabla::reserve(qsizetype cantidad)
{
    m_entradas.reserve(static_cast<std::size_t>(cantidad));
    if (m_indice)
        m_indice->resumenes.reserve(static_cast<std::size_t>(cantidad));
}

void Tabla::Ajusta()
{
    // Gives memory back only when much of it is idle: with 10 entries, from a capacity of 25 on.
    if (m_entradas.capacity() > 2 * m_entradas.size() + 4)
        m_entradas.shrink_to_fit();
}

// Order does not count. Keys are unique and the sizes equal, so finding each entry in the other
// table is enough, without a second pass the other way.
bool Tabla::operator==(const Tabla& otra) const
{
    if (size() != otra.size())
        return false;
    for (const Entrada& entrada : m_entradas) {
        const Valor* suyo = otra.Toma(entrada.clave);
        if (!suyo || !(*suyo == entrada.valor))
            return false;
    }
    return true;
}

Valor::Valor(Lista lista) noexcept : m_tipo(Tipo::lista)
{
    // The union member does not exist yet, so it is constructed in place; an assignment would
    // treat raw storage as a live list.
    std::construct_at(&m_dato.lista, std::move(lista));
}

Valor::Valor(Tabla tabla) : m_tipo(Tipo::tabla)
{
    // The table sits behind a pointer, so a Valor need not have room for a whole Tabla.
    std::construct_at(&m_dato.tabla, std::make_unique<Tabla>(std::move(tabla)));
}

Valor::Valor(const Valor& otro) : m_tipo(otro.m_tipo)
{
    switch (m_tipo) {
    case Tipo::texto:
        std::construct_at(&m_dato.texto, otro.m_dato.texto);
        break;
    case Tipo::lista:
        std::construct_at(&m_dato.lista, otro.m_dato.lista);
        break;
    case Tipo::tabla:
        // The table itself is copied, not its pointer, so changing the copy leaves the other value
        // alone.
        std::construct_at(&m_dato.tabla, std::make_unique<Tabla>(*otro.m_dato.tabla));
        break;
    default:
        // The plain kinds fit in the first eight bytes of the union, so one block copy serves them
        // all without asking which is held.
        std::memcpy(static_cast<void*>(&m_dato), &otro.m_dato, sizeof(qint64));
        break;
    }
}

Valor& Valor::operator=(const Valor& otro)
{
    // The copy is made first: the other may live inside this value.
    if (this != &otro)
        *this = Valor(otro);
    return *this;
}

Valor& Valor::Reemplaza(Valor& otro) noexcept
{
    if (this == &otro)
        return *this;
    // The other may live inside this value: it is taken out before this value ends.
    Valor tomado(std::move(otro));
    // From here until Mueve has run, m_tipo still names a member that no longer exists, so nothing
    // may read this value in between.
    Destruye();
    Mueve(tomado);
    return *this;
}

// Only texts, lists and tables need destroying. The kind is not reset, so a second call in a row
// would destroy the same member twice.
void Valor::Destruye() noexcept
{
    switch (m_tipo) {
    case Tipo::texto:
        std::destroy_at(&m_dato.texto);
        break;
    case Tipo::lista:
        std::destroy_at(&m_dato.lista);
        break;
    case Tipo::tabla:
        std::destroy_at(&m_dato.tabla);
        break;
    default:
        break;
    }
}

std::optional<double> Valor::numero() const
{
    switch (tipo()) {
    case Tipo::entero:
        return *entero();
    case Tipo::largo:
        // Beyond 2^53 a double cannot hold every integer: 9007199254740993 comes out as
        // 9007199254740992.
        return static_cast<double>(*largo());
    case Tipo::flotante:
        return *flotante();
    case Tipo::doble:
        return *doble();
    default:
        return std::nullopt;
    }
}

QString Valor::textoO(const QString& omision) const
{
    const QString* propio = texto();
    return propio ? *propio : omision;
}

bool Valor::operator==(const Valor& otro) const
{
    // Kinds are never converted, so the entero 1 and the largo 1 are different keys; qHash mixes
    // in the kind to match.
    if (m_tipo != otro.m_tipo)
        return false;
    switch (m_tipo) {
    case Tipo::nulo:
        return true;
    case Tipo::booleano:
        return m_dato.booleano == otro.m_dato.booleano;
    case Tipo::entero:
        return m_dato.entero == otro.m_dato.entero;
    case Tipo::largo:
        return m_dato.largo == otro.m_dato.largo;
    case Tipo::flotante:
        return MismoFlotante(m_dato.flotante, otro.m_dato.flotante);
    case Tipo::doble:
        return MismoFlotante(m_dato.doble, otro.m_dato.doble);
    case Tipo::texto:
        return m_dato.texto == otro.m_dato.texto;
    case Tipo::lista:
        return m_dato.lista == otro.m_dato.lista;
    case Tipo::tabla:
        // Compares the tables themselves; comparing the pointers would make every copy unequal.
        return *m_dato.tabla == *otro.m_dato.tabla;
    }
    return false;
}

std::size_t qHash(const Valor& valor, std::size_t semilla)
{
    const auto tipo = static_cast<std::size_t>(valor.tipo());
    std::size_t resumen = Mezcla(semilla, tipo);
    switch (valor.tipo()) {
    case Valor::Tipo::nulo:
        return resumen;
    case Valor::Tipo::booleano:
        return Mezcla(resumen, *valor.booleano());
    case Valor::Tipo::entero:
        return Mezcla(resumen, ::qHash(*valor.entero()));
    case Valor::Tipo::largo:
        return Mezcla(resumen, ::qHash(*valor.largo()));
    case Valor::Tipo::flotante:
        return Mezcla(resumen, ResumenDoble(*valor.flotante()));
    case Valor::Tipo::doble:
        return Mezcla(resumen, ResumenDoble(*valor.doble()));
    case Valor::Tipo::texto:
        return Mezcla(resumen, ::qHash(*valor.texto()));
    case Valor::Tipo::lista:
        // Each step feeds on the one before, so the order of the elements counts, as it does in
        // list equality.
        for (const Valor& elemento : *valor.lista())
            resumen = Mezcla(resumen, qHash(elemento));
        return resumen;
    case Valor::Tipo::tabla: {
        // Tables equal in any order, so their hash ignores the order.
        std::size_t suma = 0;
        // Addition gives the same total in any order, and overflow merely wraps. Mixing each key
        // with its value first ties the two together, so swapping the values of two keys normally
        // changes the hash.
        for (const Entrada& entrada : *valor.tabla())
            suma += Mezcla(qHash(entrada.clave), qHash(entrada.valor));
        return Mezcla(resumen, suma);
    }
    }
    return resumen;
}

} // namespace Quelt
