/*
 * Holds the steps of a reading in a vector, with m_actual as the index of the one being read, or 0
 * when there are none. Going back only moves the index, so later steps stay stored until Avanza
 * cuts them off.
 */
#include "player/pasoslectura.h"

void PasosLectura::Inicia(qint32 escena, const Variables& variables)
{
    m_pasos.clear();
    m_pasos.push_back({.escena = escena,
                       .variables = variables,
                       .nombre = {},
                       .dialogo = {},
                       .toma = Toma::ninguna,
                       .tomado = {}});
    m_actual = 0;
}

void PasosLectura::Limpia()
{
    m_pasos.clear();
    m_actual = 0;
}

PasosLectura::Paso* PasosLectura::Actual()
{
    return m_pasos.empty() ? nullptr : &m_pasos[size_t(m_actual)];
}

void PasosLectura::Muestra(qint32 escena, const QString& nombre, const QString& dialogo)
{
    // Texts for a scene other than the current one are dropped, so no step records another scene's
    // words.
    Paso* actual = Actual();
    if (!actual || actual->escena != escena)
        return;
    actual->nombre = nombre;
    actual->dialogo = dialogo;
}

void PasosLectura::Deja(Toma toma, const QString& tomado)
{
    if (Paso* actual = Actual()) {
        actual->toma = toma;
        actual->tomado = tomado;
    }
}

void PasosLectura::Avanza(qint32 escena, const Variables& variables)
{
    if (m_pasos.empty()) {
        Inicia(escena, variables);
        return;
    }
    // What was read after this step, before the reader came back to it, is not read any more.
    m_pasos.resize(size_t(m_actual) + 1);
    // With four steps and m_actual at 1, steps 0 and 1 remain, the new one lands at 2 and m_actual
    // follows it.
    m_pasos.push_back({.escena = escena,
                       .variables = variables,
                       .nombre = {},
                       .dialogo = {},
                       .toma = Toma::ninguna,
                       .tomado = {}});
    ++m_actual;
}

const PasosLectura::Paso* PasosLectura::Anterior() const
{
    return m_actual > 0 ? &m_pasos[size_t(m_actual - 1)] : nullptr;
}

void PasosLectura::Retrocede()
{
    // The step returned to keeps its toma until Deja replaces it, but Dejado no longer counts it
    // as left.
    if (m_actual > 0)
        --m_actual;
}
