/*
 * Two stacks hold the steps of editing, and undoing or redoing moves a step from the back of one
 * to the back of the other. Nothing here changes the novel: the step is returned for the caller to
 * apply. A new change is first tried against the newest step and gets its own entry only when the
 * two cannot merge.
 */
#include "editor/historialedicion.h"

namespace {

// Folds `nuevo` into `ultimo` when both belong to one gesture on the same thing.
bool Funde(CambioEdicion::Cambio& ultimo, const CambioEdicion::Cambio& nuevo)
{
    using namespace CambioEdicion;
    if (auto* movido = std::get_if<Movimiento>(&ultimo)) {
        const auto* otro = std::get_if<Movimiento>(&nuevo);
        if (!otro || otro->gesto != movido->gesto || otro->escena != movido->escena)
            return false;
        // Only the end of the move is replaced, so the step still starts where the gesture began:
        // moves from 0 to 5 and from 5 to 9 become one from 0 to 9.
        movido->despues = otro->despues;
        return true;
    }
    if (auto* grupo = std::get_if<Grupo>(&ultimo)) {
        // A group whose gesture is 0 never merges. Steps are paired by position, so both groups
        // must have the same number of them.
        const auto* otro = std::get_if<Grupo>(&nuevo);
        if (!otro || grupo->gesto == 0 || otro->gesto != grupo->gesto ||
            otro->pasos.size() != grupo->pasos.size())
            return false;
        // Folded whole or not at all.
        Grupo fundido = *grupo;
        for (size_t k = 0; k < fundido.pasos.size(); ++k)
            if (!Funde(fundido.pasos[k], otro->pasos[k]))
                return false;
        *grupo = std::move(fundido);
        return true;
    }
    if (auto* escrito = std::get_if<Texto>(&ultimo)) {
        const auto* otro = std::get_if<Texto>(&nuevo);
        if (!otro || otro->gesto != escrito->gesto || otro->escena != escrito->escena ||
            otro->campo != escrito->campo)
            return false;
        escrito->despues = otro->despues;
        return true;
    }
    return false;
}

} // namespace

void HistorialEdicion::Anota(CambioEdicion::Cambio cambio)
{
    // Decided before the redo steps are cleared: after an undo, the newest done step is an earlier
    // one, and a new change must not be folded into it even if the gesture matches.
    const bool fundido = m_deshechos.empty() && !m_hechos.empty() && Funde(m_hechos.back(), cambio);
    m_deshechos.clear();
    if (fundido)
        return;
    m_hechos.push_back(std::move(cambio));
    if (m_hechos.size() > limite)
        m_hechos.pop_front();
}

std::optional<CambioEdicion::Cambio> HistorialEdicion::Deshace()
{
    if (m_hechos.empty())
        return std::nullopt;
    CambioEdicion::Cambio cambio = std::move(m_hechos.back());
    m_hechos.pop_back();
    m_deshechos.push_back(cambio);
    return cambio;
}

std::optional<CambioEdicion::Cambio> HistorialEdicion::Rehace()
{
    if (m_deshechos.empty())
        return std::nullopt;
    CambioEdicion::Cambio cambio = std::move(m_deshechos.back());
    m_deshechos.pop_back();
    // No limit check is needed here, because undo and redo only move steps and the two stacks
    // together never exceed `limite`.
    m_hechos.push_back(cambio);
    return cambio;
}

void HistorialEdicion::Limpia()
{
    m_hechos.clear();
    m_deshechos.clear();
}
