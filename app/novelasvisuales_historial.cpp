/*
 * Guards the author's work against loss: undo and redo, the question before unsaved changes are
 * dropped, and the recovery copy. An action that would replace the novel is handed to
 * PideDescarte, which runs it at once or stores it until the panel is answered. The recovery copy
 * follows the editor's signals: a change notes the time, a clearing deletes the copy, and quitting
 * writes what is still due.
 */
#include "app/novelasvisuales.h"

#include "app/inicio.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "platform/binder.h"
#include "platform/engine.h"
#include "platform/soft_assert.h"

#include <QCoreApplication>

#include <utility>

void NovelasVisuales::OfreceManejadoresHistorial(platform::Binder& binder)
{
    binder.handler(QStringLiteral("Deshace"), [this] { Deshace(); });
    binder.handler(QStringLiteral("Rehace"), [this] { Rehace(); });
    binder.handler(QStringLiteral("DescartaCambios"), [this] { DescartaCambios(); });
    binder.handler(QStringLiteral("CierraDescarte"), [this] { CierraDescarte(); });
    binder.handler(QStringLiteral("RestauraNovela"), [this] { RestauraNovela(); });
}

void NovelasVisuales::Deshace()
{
    KOLMA_ASSERT(editor, return);
    editor->Deshace();
}

void NovelasVisuales::Rehace()
{
    KOLMA_ASSERT(editor, return);
    editor->Rehace();
}

void NovelasVisuales::PideDescarte(std::function<void()> accion)
{
    KOLMA_ASSERT(editor && descarte, return);
    // Outside editing, or with nothing unsaved, there is nothing to lose and the action runs
    // without a question.
    if (estado != editando || !editor->TieneCambiosSinGuardar()) {
        accion();
        return;
    }
    // Only one action can wait; a later request replaces it.
    m_trasDescarte = std::move(accion);
    descarte->show();
    descarte->raise();
}

void NovelasVisuales::DescartaCambios()
{
    KOLMA_ASSERT(descarte, return);
    descarte->hide();
    // The action may ask again; it runs from a copy, with nothing left waiting.
    const std::function<void()> accion = std::exchange(m_trasDescarte, {});
    if (accion)
        accion();
}

void NovelasVisuales::CierraDescarte()
{
    KOLMA_ASSERT(descarte, return);
    descarte->hide();
    // The refused action is forgotten, so a later DescartaCambios cannot run it.
    m_trasDescarte = {};
}

void NovelasVisuales::PreparaRecuperacion()
{
    KOLMA_ASSERT(editor && inicio, return);
    // The copy is for the author alone: it is written under no user key.
    recuperacion.llave = Quelt::TextoNovela::Llave(llave1, QString(), llave2);
    recuperacion.toma = [this](const QString& rutaCopia) -> std::optional<EscritoNovela> {
        // A novel without scenes yields nothing to write.
        if (!editor || editor->CuentaEscenas() == 0)
            return std::nullopt;
        return editor->TomaEscrito(rutaCopia);
    };
    connect(editor, &EditorNovela::cambiado, this,
            [this] { recuperacion.Anota(platform::Engine::instance().time()); });
    connect(editor, &EditorNovela::limpiado, this, [this] { recuperacion.Borra(); });
    // Quitting asks nothing, so what the copy lacks is written before the window goes.
    if (auto* aplicacion = QCoreApplication::instance())
        connect(aplicacion, &QCoreApplication::aboutToQuit, this, [this] { recuperacion.EscribeDebida(); });
    // Empieza comes last, when the key, the source of the text and the connections are in place;
    // its answer decides whether the start screen offers a restoration.
    inicio->MuestraRestauracion(recuperacion.Empieza());
}

void NovelasVisuales::RestauraNovela()
{
    KOLMA_ASSERT(editor && inicio, return);
    inicio->MuestraRestauracion(false);
    // The text is read into memory before the editor is touched, because clearing the editor
    // deletes the copy through the limpiado connection.
    const std::optional<QString> texto = recuperacion.Lee();
    if (!texto)
        return;
    EditaNovela();
    const QString rutaCopia = Recuperacion::Ruta();
    // The key has to be built as in PreparaRecuperacion, with an empty user key, or the copy could
    // not be read back.
    if (!editor->CargaNovela(*texto, rutaCopia, Quelt::TextoNovela::Llave(llave1, QString(), llave2)))
        return;
    // What came back is still unsaved: it is asked about, and kept, as before.
    editor->MarcaCambiada();
    // Counts as a new change, so that the restored novel gets a recovery copy again.
    recuperacion.Anota(platform::Engine::instance().time());
}
