/*
 * Hands out places by index, reusing the last one freed first. A place goes from Registra through
 * Anula to Libera, which raises the generation before the place can be handed out again.
 */
#include "editor/registroescenas.h"

// Index 0 is filled at once, so the first scene gets 1 and the three vectors stay the same length.
RegistroEscenas::RegistroEscenas() : m_lugares(1), m_anclas(1), m_conectores(1) {}

quint32 RegistroEscenas::Registra(Escena& escena, const QGraphicsItem& nodo)
{
    quint32 indice = 0;
    if (m_libres.empty()) {
        indice = quint32(m_lugares.size());
        m_lugares.emplace_back();
        m_anclas.emplace_back();
        m_conectores.emplace_back();
    } else {
        indice = m_libres.back();
        m_libres.pop_back();
    }
    Lugar& lugar = m_lugares[indice];
    lugar.escena = &escena;
    lugar.nodo = &nodo;
    lugar.vigente = true;
    m_porNodo.insert(&nodo, &escena);
    return indice;
}

void RegistroEscenas::Anula(quint32 lugar)
{
    if (lugar == 0 || lugar >= m_lugares.size())
        return;
    m_lugares[lugar].vigente = false;
    // Exit 4 first, as the connectors were made.
    for (auto conector = m_conectores[lugar].rbegin(); conector != m_conectores[lugar].rend(); ++conector)
        conector->reset();
}

void RegistroEscenas::Libera(quint32 lugar)
{
    if (lugar == 0 || lugar >= m_lugares.size())
        return;
    Anula(lugar);
    Lugar& libre = m_lugares[lugar];
    // The node is the map's key, so its entry must go before the field is cleared.
    m_porNodo.remove(libre.nodo);
    libre.escena = nullptr;
    libre.nodo = nullptr;
    // A new generation: references to the scene that held the place stay empty.
    ++libre.generacion;
    m_anclas[lugar] = {};
    m_libres.push_back(lugar);
}
