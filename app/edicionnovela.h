#pragma once

#include "app/ajustesaplicacion.h"
#include "app/guardado.h"
#include "document/estado.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Cierres;
class EditorNovela;
class Inicio;
class ListaCopiasDejadas;
class Novela;
class Recuperacion;

namespace platform {
class Binder;
} // namespace platform

// Editing a novel: the editor's menu and action buttons, undo and redo, the question asked before unsaved
// changes are thrown away, and the recovery copies (this run's, and those that ended runs left, offered as an
// edit begins).
class EdicionNovela : public QObject {
public:
    // What editing works on, as the controller keeps it. Read when used, since the screen
    // binds the panels and the settings after the controller is made.
    struct Partes {
        const QPointer<EditorNovela>& editor;
        const QPointer<Inicio>& inicio;
        const QPointer<Novela>& novela;
        // The question asked before unsaved changes are thrown away; a screen may lack it.
        const QPointer<QWidget>& descarte;
        // The panel that offers the copies ended runs left, as an edit begins.
        const QPointer<QWidget>& ofertaCopias;
        Recuperacion& recuperacion;
        Cierres& cierres;
        // The settings, with the cipher key's parts.
        const AjustesAplicacion& ajustes;
    };

    // What editing reads of the application, and what it tells it.
    struct Entorno {
        // The application state.
        std::function<Estado()> estado;
        // The editor opens: the application is editing.
        std::function<void()> editando;
        // The path of the novel file the file panel last gave.
        std::function<QString()> ruta;
        // A restored novel is saved where its novel was: novel-file operations take that path.
        std::function<void(const QString& ruta)> ubicada;
        // Saves the novel where it belongs, asking for a place the first time; says how it went.
        std::function<void(std::function<void(Guardado)> hecho)> guarda;
    };

    EdicionNovela(Partes partes, Entorno entorno);
    ~EdicionNovela() override;

    // Offers the handlers of the editor's buttons, of the question and of the copies' offer.
    void Une(platform::Binder& binder);
    // Once the screen has started: recovery hears of the editor and offers what ended runs left.
    void Prepara();

    void EditaNovela();
    void CreaNovela();
    void AccionaEditor();
    void SeleccionaEscena();
    void CreaEscena();
    void QuitaEscena();
    void ConectaEscena();
    void MuestraMenuNovela();
    void Deshace();
    void Rehace();

    // Runs `accion`, which throws the novel being edited away, at once when it holds no
    // unsaved change, or else once the author agrees in the question panel.
    void PideDescarte(std::function<void()> accion);
    void DescartaCambios();
    // The question's Save: the novel is saved, then what was asked for goes on; a save that
    // fails leaves the question open, saying so.
    void GuardaAntesDeSeguir();
    void CierraDescarte();
    // The panel that offers the copies left as an edit begins closes; they stay offered.
    void CierraOfertaCopias();
    // This run's recovery copy of the novel being edited.
    Recuperacion& Recuperaciones() const { return m_partes.recuperacion; }

private:
    void EligeAccion(qint32 accion);
    // The question with its note that the save failed shown or hidden.
    void MuestraDescarte(Guardado ultimo);
    // What waited on the question goes on, with the question closed.
    void SigueTrasDescarte();
    // The editor shows, without offering the copies left.
    void AbreEditor();
    // As an edit begins: the copies left by ended runs, when there are any, are offered.
    void OfreceCopias();
    // Every list of copies left shows them as they stand.
    void MuestraCopias();
    ListaCopiasDejadas* ListaOfrecida() const;
    void EscuchaLista(ListaCopiasDejadas& lista);
    // Opens a recovery copy that an ended run left in the editor; a copy that cannot be read
    // stays offered, with one line that says so.
    void RestauraNovela(const QString& identidad);
    // Throws a recovery copy that an ended run left away.
    void DescartaCopiaDejada(const QString& identidad);
    // The key recovery copies are written and read under: they are for the author alone, so
    // they take no user key.
    QString LlaveCopias() const;

    Partes m_partes;
    Entorno m_entorno;
    // The path of the novel the editor is reading, until it stands in the editor.
    QString m_rutaCargada;
    // A copy left is being restored: the load it makes offers nothing.
    bool m_restaurando = false;
    // What the author asked for that waits on the question panel.
    std::function<void()> m_trasDescarte;
};
