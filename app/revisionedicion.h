#pragma once

#include <QMetaObject>
#include <QPointer>

class Cierres;
class EditorNovela;
class Revision;

namespace platform {
class Binder;
}

// The story check over the novel being edited, listed on the check panel; pressing a finding
// closes the panel and takes the author to the finding's scene in the editor.
class RevisionEdicion {
public:
    // The check panel may be left out of the screen; the check then does nothing.
    RevisionEdicion(QPointer<Revision> panel, QPointer<EditorNovela> editor, Cierres& cierres);
    ~RevisionEdicion();
    RevisionEdicion(const RevisionEdicion&) = delete;
    RevisionEdicion& operator=(const RevisionEdicion&) = delete;

    // Registers the check's handlers under the names the screens call them by.
    void OfreceManejadores(platform::Binder& binder);
    // The panel joins those Esc closes, and its findings lead to their scenes.
    void Une();
    void RevisaNovela();
    void CierraRevision();

private:
    // The finding of the scene at this position of the panel was pressed.
    void VaAEscena(int escena);

    QPointer<Revision> m_panel;
    QPointer<EditorNovela> m_editor;
    Cierres& m_cierres;
    QMetaObject::Connection m_eleccion;
};
