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
    // Where the scene found last stands among all that hold the text, from 1, and how many do:
    // 0 of 0 when none does.
    int Posicion() const { return m_posicion; }
    int Cuenta() const { return m_cuenta; }

private:
    const EditorNovela& m_editor;
    QString m_texto;
    ReferenciaEscena m_ultima;
    int m_posicion = 0;
    int m_cuenta = 0;

    // Counts the scenes that hold the text, and those of them up to `hallada`.
    void Cuenta(const QString& buscado, const Escena& hallada);
};
