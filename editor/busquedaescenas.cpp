/*
 * Steps through the scenes that hold a text, one match per call. Siguiente resumes after the scene
 * kept in m_ultima while the text stays the same, and Cuenta then passes over all scenes again to
 * place the match, so edits made between calls are counted.
 */
#include "editor/busquedaescenas.h"

#include "editor/editornovela.h"
#include "editor/escena.h"

bool BusquedaEscenas::Contiene(const Escena& escena, const QString& texto)
{
    const auto tiene = [&texto](const QString& campo) { return campo.contains(texto, Qt::CaseInsensitive); };
    // The scene's record holds what its node shows.
    const Documento::DatosEscena& datos = escena.Valores();
    for (const QString* campo : {&datos.titulo, &datos.nombre, &datos.dialogo})
        if (tiene(*campo))
            return true;
    for (const std::optional<QString>& etiqueta : datos.etiquetas)
        if (etiqueta && tiene(*etiqueta))
            return true;
    return false;
}

Escena* BusquedaEscenas::Siguiente(const QString& texto)
{
    const QString buscado = texto.trimmed();
    m_posicion = 0;
    m_cuenta = 0;
    if (buscado.isEmpty())
        return nullptr;
    const int cuenta = m_editor.CuentaEscenas();
    // The scene found last, when the text is the same and it is still there; else before the first.
    int desde = 0;
    if (buscado.compare(m_texto, Qt::CaseInsensitive) == 0)
        if (const Escena* ultima = m_ultima.get())
            for (int indice = 1; indice <= cuenta; ++indice)
                if (m_editor.EscenaEn(indice) == ultima) {
                    desde = indice;
                    break;
                }
    m_texto = buscado;
    for (int paso = 1; paso <= cuenta; ++paso) {
        // Indices run from 1 to cuenta. With 5 scenes and desde 3 the steps try 4, 5, 1, 2, 3: the
        // last match comes last, and is found again when it is the only one.
        const int indice = (desde + paso - 1) % cuenta + 1;
        Escena* candidata = m_editor.EscenaEn(indice);
        if (candidata && Contiene(*candidata, buscado)) {
            m_ultima = candidata;
            Cuenta(buscado, *candidata);
            return candidata;
        }
    }
    m_ultima = nullptr;
    return nullptr;
}

// Needs m_cuenta at zero, as Siguiente leaves it. With matches at 2, 4 and 5 and hallada at 4, the
// position is 2 of 3.
void BusquedaEscenas::Cuenta(const QString& buscado, const Escena& hallada)
{
    const int cuenta = m_editor.CuentaEscenas();
    for (int indice = 1; indice <= cuenta; ++indice) {
        const Escena* escena = m_editor.EscenaEn(indice);
        if (!escena || !Contiene(*escena, buscado))
            continue;
        ++m_cuenta;
        if (escena == &hallada)
            m_posicion = m_cuenta;
    }
}
