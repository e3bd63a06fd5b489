#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>

namespace Quelt {

// The short keys of the tables read from serialized texts, kept for the life of the process in
// storage that never moves or goes: a key read is a text over that storage, which is copied and
// ended with no reference count to change. A novel's scenes all have the same few keys, so the
// store stays small; it takes a bounded number of keys, and one past the bound, or a longer
// one, is read as any other text. One store serves every thread; each read keeps the keys it
// has met at hand, so that it asks the store, under its lock, only once for each.
class ClavesCompartidas {
public:
    static constexpr qsizetype largoMaximo = 8;

    // The shared text of the key; null when it is longer than the bound or the store is full.
    // It stays while this object lives.
    const QString* Clave(QStringView texto)
    {
        if (texto.isEmpty() || texto.size() > largoMaximo)
            return nullptr;
        // A few neighbouring places for each key, so that two keys of one table that fall on
        // the same place do not keep turning each other out.
        const std::size_t ranura = Ranura(texto);
        for (std::size_t paso = 0; paso < pasos; ++paso) {
            QString& aMano = m_aMano[(ranura + paso) & (ranuras - 1)];
            if (aMano.isNull())
                return Guarda(aMano, texto);
            if (Igual(aMano, texto))
                return &aMano;
        }
        return Guarda(m_aMano[ranura], texto);
    }

private:
    static constexpr std::size_t ranuras = 64;
    static constexpr std::size_t pasos = 4;

    static std::size_t Ranura(QStringView texto)
    {
        const auto primera = static_cast<std::uint32_t>(texto.front().unicode());
        const auto ultima = static_cast<std::uint32_t>(texto.back().unicode());
        const auto resumen = (primera * 0x9e3779b1U) ^ (ultima * 0x85ebca77U) ^
                             (static_cast<std::uint32_t>(texto.size()) * 0xc2b2ae3dU);
        return (resumen >> 26) & (ranuras - 1);
    }

    static bool Igual(const QString& clave, QStringView texto)
    {
        if (clave.size() != texto.size())
            return false;
        const QChar* suyas = clave.constData();
        for (qsizetype posicion = 0; posicion < texto.size(); ++posicion)
            if (suyas[posicion] != texto[posicion])
                return false;
        return true;
    }

    // Puts the store's text of the key at hand; null when the store is full.
    static const QString* Guarda(QString& aMano, QStringView texto)
    {
        std::optional<QString> guardada = Guardada(texto);
        if (!guardada)
            return nullptr;
        aMano = std::move(*guardada);
        return &aMano;
    }

    // The store's text of the key, added when it is new and there is room.
    static std::optional<QString> Guardada(QStringView texto);

    std::array<QString, ranuras> m_aMano;
};

} // namespace Quelt
