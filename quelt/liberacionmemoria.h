#pragma once

namespace Quelt {

// Giving back what a change of scene or novel left behind: the pixmap cache and the heap pages
// freed. Anyone may ask, as often as they like; the work runs once for all that asked, in the
// first frame that brings no new request, so that it never delays the frame showing the change.
class LiberacionMemoria {
public:
    void Pide();
    // Once a frame, from the owner's update.
    void Cuadro();
    bool Pedida() const { return m_estado != Estado::libre; }

private:
    enum class Estado { libre, pedidaEnEsteCuadro, pedida };

    void Libera();

    Estado m_estado = Estado::libre;
};

} // namespace Quelt
