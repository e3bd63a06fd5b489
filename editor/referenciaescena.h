#pragma once

#include <QPointer>

class Escena;

// A reference to a scene that reads as empty from the moment the scene is removed from
// the editor, though its node is destroyed only at the end of the frame.
class ReferenciaEscena {
public:
    ReferenciaEscena() = default;
    ReferenciaEscena(Escena* escena) : m_escena(escena) {}

    Escena* get() const;
    operator Escena*() const { return get(); }
    Escena* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<Escena> m_escena;
};
