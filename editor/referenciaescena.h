#pragma once

#include <QtGlobal>

class Escena;

// A reference to a scene that reads as empty from the moment the scene is removed from
// the editor, though its node is destroyed only at the end of the frame, and stays empty
// after. Scenes hold numbered places in one table; a reference names a place and the
// generation of the scene that held it, so reading it touches the table only.
class ReferenciaEscena {
public:
    ReferenciaEscena() = default;
    ReferenciaEscena(Escena* escena);

    Escena* get() const;
    operator Escena*() const { return get(); }
    Escena* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The place of the scene it names, read without reaching the scene.
    quint32 LugarNombrado() const { return m_lugar; }

    // For scenes: take a place when made, mark it removed, give it back when destroyed.
    static quint32 Registra(Escena& escena);
    static void Anula(quint32 lugar);
    static void Libera(quint32 lugar);

private:
    quint32 m_lugar = 0;
    quint32 m_generacion = 0;
};
