/*
 * Runs the story check on the novel in the editor and links its panel to the editor. A check takes
 * the editor's data, loads it into a temporary model, turns each finding into a row and hands the
 * rows to the panel. Pressing a row comes back as a signal carrying a scene position, which closes
 * the panel and moves the editor there. Une must run before presses have any effect.
 */
#include "app/revisionedicion.h"

#include "app/cierres.h"
#include "app/revision.h"
#include "document/modelonovela.h"
#include "document/revisionnovela.h"
#include "editor/editornovela.h"
#include "platform/engine/soft_assert.h"
#include "platform/files/directories.h"
#include "platform/screens/binder.h"

RevisionEdicion::RevisionEdicion(QPointer<Revision> panel, QPointer<EditorNovela> editor, Cierres& cierres)
    : m_panel(std::move(panel)), m_editor(std::move(editor)), m_cierres(cierres)
{
}

RevisionEdicion::~RevisionEdicion()
{
    // The connected lambda holds this object's address and the panel may live longer, so the link
    // is cut here.
    QObject::disconnect(m_eleccion);
}

void RevisionEdicion::OfreceManejadores(platform::Binder& binder)
{
    binder.handler(QStringLiteral("RevisaNovela"), [this] { RevisaNovela(); });
    binder.handler(QStringLiteral("CierraRevision"), [this] { CierraRevision(); });
}

void RevisionEdicion::Une()
{
    if (!m_panel)
        return;
    m_cierres.Une(m_panel->widget(), [this] { CierraRevision(); });
    // Dropping the earlier connection first keeps a second call from making one press act twice.
    QObject::disconnect(m_eleccion);
    m_eleccion =
        QObject::connect(m_panel, &Revision::elegida, m_panel, [this](int escena) { VaAEscena(escena); });
}

void RevisionEdicion::VaAEscena(int escena)
{
    KOLMA_ASSERT(m_editor, return);
    // The panel's positions count from 0, the editor's from 1.
    Escena* elegida = m_editor->EscenaEn(escena + 1);
    if (!elegida)
        return;
    CierraRevision();
    m_editor->VaAEscena(*elegida);
}

void RevisionEdicion::RevisaNovela()
{
    KOLMA_ASSERT(m_editor && m_panel, return);
    // Stored paths are made relative to a file in the data folder and resolved back from it,
    // as a save and a load would.
    const QString rutaTexto = platform::Directories::data() + QStringLiteral("/revision.kolma");
    // Rows hold their own text and position, so they stay valid after the model is gone.
    std::vector<Revision::Renglon> renglones;
    Documento::ModeloNovela modelo;
    if (const std::optional<Quelt::Tabla> tabla = m_editor->TomaDatos(rutaTexto, false, nullptr))
        if (modelo.PoneDatos(&*tabla, rutaTexto, Estado::reproduciendo))
            for (const Documento::Hallazgo& hallazgo :
                 Documento::RevisionNovela::Revisa(modelo, [&rutaTexto](const QString& ruta) {
                     return Documento::RevisionNovela::Ubica(rutaTexto, ruta);
                 }))
                renglones.push_back(Revision::RenglonDe(hallazgo, modelo));
    m_panel->Muestra(renglones);
}

void RevisionEdicion::CierraRevision()
{
    if (m_panel)
        m_panel->Cierra();
}
