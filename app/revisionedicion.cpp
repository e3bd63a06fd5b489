#include "app/revisionedicion.h"

#include "app/cierres.h"
#include "app/revision.h"
#include "document/modelonovela.h"
#include "document/revisionnovela.h"
#include "editor/editornovela.h"
#include "platform/engine/soft_assert.h"
#include "platform/files/directories.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"

namespace {

// The kind of a finding in the author's words.
QString Clase(Quelt::TipoHallazgo tipo)
{
    const char* clave = "FindingUnreachable";
    switch (tipo) {
    case Quelt::TipoHallazgo::inalcanzable:
        clave = "FindingUnreachable";
        break;
    case Quelt::TipoHallazgo::variableSinValor:
        clave = "FindingUnsetVariable";
        break;
    case Quelt::TipoHallazgo::archivoFaltante:
        clave = "FindingMissingFile";
        break;
    case Quelt::TipoHallazgo::archivoAjeno:
        clave = "FindingNotMedia";
        break;
    case Quelt::TipoHallazgo::sinOpciones:
        clave = "FindingNoOptions";
        break;
    case Quelt::TipoHallazgo::sinVariable:
        clave = "FindingNoVariable";
        break;
    case Quelt::TipoHallazgo::etiquetaSinUso:
        clave = "FindingUnusedLabel";
        break;
    case Quelt::TipoHallazgo::demasiadoGrande:
        clave = "FindingTooLarge";
        break;
    }
    return platform::Localization::instance().text(QString::fromLatin1(clave));
}

Revision::Renglon Renglon(const Quelt::Hallazgo& hallazgo, const ModeloNovela& modelo,
                          const QString& rutaTexto)
{
    const int posicion = int(modelo.Indice(hallazgo.escena).value_or(-1));
    const DatosEscena* escena = modelo.DatosDe(hallazgo.escena);
    QString texto = QStringLiteral("#%1 (%2) \u201c%3\u201d: %4")
                        .arg(hallazgo.escena)
                        .arg(posicion)
                        .arg(escena ? escena->titulo : QString(), Clase(hallazgo.tipo));
    const bool deArchivo = hallazgo.tipo == Quelt::TipoHallazgo::archivoFaltante ||
                           hallazgo.tipo == Quelt::TipoHallazgo::archivoAjeno ||
                           hallazgo.tipo == Quelt::TipoHallazgo::demasiadoGrande;
    if (!hallazgo.detalle.isEmpty())
        texto +=
            QStringLiteral(": ") +
            (deArchivo ? Quelt::RevisionNovela::Guardada(rutaTexto, hallazgo.detalle) : hallazgo.detalle);
    return {posicion, texto};
}

} // namespace

RevisionEdicion::RevisionEdicion(QPointer<Revision> panel, QPointer<EditorNovela> editor, Cierres& cierres)
    : m_panel(std::move(panel)), m_editor(std::move(editor)), m_cierres(cierres)
{
}

RevisionEdicion::~RevisionEdicion()
{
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
    std::vector<Revision::Renglon> renglones;
    ModeloNovela modelo;
    if (const std::optional<Quelt::Tabla> tabla = m_editor->TomaDatos(rutaTexto, false, nullptr))
        if (modelo.PoneDatos(&*tabla, rutaTexto, Estado::reproduciendo))
            for (const Quelt::Hallazgo& hallazgo :
                 Quelt::RevisionNovela::Revisa(modelo, [&rutaTexto](const QString& ruta) {
                     return Quelt::RevisionNovela::Ubica(rutaTexto, ruta);
                 }))
                renglones.push_back(Renglon(hallazgo, modelo, rutaTexto));
    m_panel->Muestra(renglones);
}

void RevisionEdicion::CierraRevision()
{
    if (m_panel)
        m_panel->Cierra();
}
