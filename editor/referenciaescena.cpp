/*
 * Looks the scene up in the editor's record at each read instead of keeping a pointer to it.
 */
#include "editor/referenciaescena.h"

#include "editor/editornovela.h"
#include "editor/escena.h"

ReferenciaEscena::ReferenciaEscena(Escena* escena)
{
    // A scene without an editor or a place leaves the reference empty.
    if (!escena || !escena->Editor() || escena->Lugar() == 0)
        return;
    m_registro = &escena->Editor()->Registro();
    m_lugar = escena->Lugar();
    m_generacion = m_registro->Generacion(m_lugar);
}

Escena* ReferenciaEscena::get() const
{
    return m_registro ? m_registro->EscenaDe(m_lugar, m_generacion) : nullptr;
}
