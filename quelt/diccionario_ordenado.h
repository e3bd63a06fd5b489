#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <iterator>
#include <list>
#include <utility>

namespace Quelt {

// A dictionary from texts to values that keeps its keys in insertion order, with
// lookups, insertions and removals that do not walk the other keys.
template <typename Valor> class DiccionarioOrdenado {
public:
    bool contains(const QString& llave) const { return m_indice.contains(llave); }
    qsizetype size() const { return static_cast<qsizetype>(m_entradas.size()); }
    bool isEmpty() const { return m_entradas.empty(); }

    // The value under the key, or null when the key is absent.
    const Valor* find(const QString& llave) const
    {
        auto found = m_indice.find(llave);
        return found == m_indice.end() ? nullptr : &found.value()->second;
    }

    // Replaces the value of a present key in its place; a new key goes last.
    void insert(const QString& llave, Valor valor)
    {
        auto found = m_indice.find(llave);
        if (found != m_indice.end()) {
            found.value()->second = std::move(valor);
            return;
        }
        m_entradas.emplace_back(llave, std::move(valor));
        m_indice.insert(llave, std::prev(m_entradas.end()));
    }

    void remove(const QString& llave)
    {
        auto found = m_indice.find(llave);
        if (found == m_indice.end())
            return;
        m_entradas.erase(found.value());
        m_indice.erase(found);
    }

    void clear()
    {
        m_entradas.clear();
        m_indice.clear();
    }

    QStringList keys() const
    {
        QStringList llaves;
        for (const auto& entrada : m_entradas)
            llaves.append(entrada.first);
        return llaves;
    }

private:
    using Entradas = std::list<std::pair<QString, Valor>>;
    Entradas m_entradas;
    QHash<QString, typename Entradas::iterator> m_indice;
};

} // namespace Quelt
