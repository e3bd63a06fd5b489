#pragma once

#include <QtGlobal>

class Escena;
class RegistroEscenas;

// A reference to a scene that reads as empty from the moment the scene is taken out of its
// editor, though its node is destroyed only at the end of the frame, and stays empty after.
// It names the scene's place in its editor's record and the generation of the scene that
// held it, so reading it touches the record only. It is read while its editor is there.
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

private:
    const RegistroEscenas* m_registro = nullptr;
    quint32 m_lugar = 0;
    quint32 m_generacion = 0;
};
