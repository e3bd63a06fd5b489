#pragma once

#include "editor/referenciaescena.h"

#include <QString>

class EditorNovela;
class Escena;

// Finds scenes by the texts an author wrote in them: title, narrator, dialogue or an exit's
// label. Each call goes on from the scene it found last, in the order of the scenes on the
// canvas, and wraps around; a new text starts from the first scene again.
class BusquedaEscenas {
public:
    explicit BusquedaEscenas(const EditorNovela& editor) : m_editor(editor) {}

    // The next scene that holds `texto`, ignoring case; none when no scene does or the text is blank.
    Escena* Siguiente(const QString& texto);
    // Whether a scene holds `texto` in one of the fields a search reads.
    static bool Contiene(const Escena& escena, const QString& texto);

private:
    const EditorNovela& m_editor;
    QString m_texto;
    ReferenciaEscena m_ultima;
};
