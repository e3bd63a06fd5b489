#include "document/clavescompartidas.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <vector>

namespace Quelt {

namespace {

// Enough for the keys of every record the system keeps; a text that brings many keys of its
// own cannot make the store grow past it.
constexpr qsizetype clavesMaximas = 4096;

struct Almacen {
    QMutex cerrojo;
    // The units of each key, never moved or freed while the process lives.
    std::vector<std::unique_ptr<char16_t[]>> unidades;
    // Each key by its own units.
    QHash<QStringView, QString> claves;
};

Almacen& ElAlmacen()
{
    // Never destroyed: a key read may live in a value that outlives every static object.
    static Almacen* const almacen = new Almacen;
    return *almacen;
}

} // namespace

std::optional<QString> ClavesCompartidas::Guardada(QStringView texto)
{
    Almacen& almacen = ElAlmacen();
    const QMutexLocker cerrado(&almacen.cerrojo);
    if (const auto encontrada = almacen.claves.constFind(texto); encontrada != almacen.claves.cend())
        return encontrada.value();
    if (almacen.claves.size() >= clavesMaximas)
        return std::nullopt;
    auto unidades = std::make_unique<char16_t[]>(static_cast<std::size_t>(texto.size()) + 1);
    std::copy(texto.utf16(), texto.utf16() + texto.size(), unidades.get());
    const QStringView propia(unidades.get(), texto.size());
    const QString clave = QString::fromRawData(reinterpret_cast<const QChar*>(unidades.get()), texto.size());
    almacen.unidades.push_back(std::move(unidades));
    almacen.claves.insert(propia, clave);
    return clave;
}

} // namespace Quelt
