/*
 * Toggles picked identities in a set and keeps one drag's starting places, which emptying the set
 * also discards.
 */
#include "editor/seleccionescenas.h"

SeleccionEscenas::Estado SeleccionEscenas::Alterna(qint32 identidad)
{
    if (m_identidades.remove(identidad))
        return Estado::soltada;
    m_identidades.insert(identidad);
    return Estado::elegida;
}

QSet<qint32> SeleccionEscenas::Limpia()
{
    TerminaArrastre();
    // The caller gets the old set; the member is left empty.
    return std::exchange(m_identidades, {});
}

void SeleccionEscenas::EmpiezaArrastre(qint32 arrastrada, std::vector<std::pair<qint32, QPointF>> lugares)
{
    m_arrastrando = true;
    m_arrastrada = arrastrada;
    m_lugares = std::move(lugares);
}

void SeleccionEscenas::TerminaArrastre()
{
    m_arrastrando = false;
    // Arrastrando also tests the flag, so asking for -1 gives false.
    m_arrastrada = -1;
    m_lugares.clear();
}
