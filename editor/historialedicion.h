#pragma once

#include "editor/cambioedicion.h"

#include <deque>
#include <optional>

// The changes made to the scene graph, newest last, and those undone, to redo. It keeps the
// newest `limite` steps; a new change drops what was undone. Successive moves of one gesture,
// and the keystrokes of one edit of a field, make one step.
class HistorialEdicion {
public:
    static constexpr size_t limite = 500;

    void Anota(CambioEdicion::Cambio cambio);
    // The step to undo, now moved to the steps to redo; none when there is nothing to undo.
    std::optional<CambioEdicion::Cambio> Deshace();
    std::optional<CambioEdicion::Cambio> Rehace();
    void Limpia();

    size_t CuentaHechos() const { return m_hechos.size(); }
    size_t CuentaDeshechos() const { return m_deshechos.size(); }

private:
    std::deque<CambioEdicion::Cambio> m_hechos;
    std::deque<CambioEdicion::Cambio> m_deshechos;
};
