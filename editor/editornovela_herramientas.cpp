/*
 * Connects the tool buttons, tidies the graph into columns and rows, snaps a dragged node to the
 * grid and colours the links of one highlighted scene. A tidy layout writes the new places into
 * the model and notes them in the history as a single change, while snapping adds a last step to
 * the drag that is ending. The highlighted scene is not stored but worked out from the hovered
 * scene and the edited one, so the links are recoloured when that answer changes.
 */
#include "editor/editornovela.h"

#include "document/ordenacionescenas.h"
#include "editor/nodoescena.h"

#include <QAbstractButton>

#include <cmath>

namespace {

// Room left between the columns of a tidy layout, for the links, and between its rows.
constexpr double separacionColumnas = 80;
constexpr double separacionFilas = 40;

// Rounds to the nearest multiple of the grid step, halves away from zero: with a step of 20, 47
// gives 40, 50 gives 60 and -50 gives -60.
double EnRejilla(double valor)
{
    return std::round(valor / EditorNovela::pasoRejilla) * EditorNovela::pasoRejilla;
}

} // namespace

// Finds the buttons by object name, so renaming one in the layout disconnects it without an error.
// m_herramientas must be set before this runs.
void EditorNovela::UneHerramientas()
{
    if (auto* ordenar = m_herramientas->findChild<QAbstractButton*>(QStringLiteral("menuOrdenar")))
        connect(ordenar, &QAbstractButton::clicked, this, [this] { OrdenaEscenas(); });
    if (auto* rejilla = m_herramientas->findChild<QAbstractButton*>(QStringLiteral("menuRejilla"))) {
        rejilla->setCheckable(true);
        // Set before the connection is made, so that showing the current state does not call
        // PoneRejilla.
        rejilla->setChecked(m_rejilla == Rejilla::ajustada);
        connect(rejilla, &QAbstractButton::toggled, this,
                [this](bool puesta) { PoneRejilla(puesta ? Rejilla::ajustada : Rejilla::libre); });
    }
    if (auto* variables = m_herramientas->findChild<QAbstractButton*>(QStringLiteral("menuVariables")))
        connect(variables, &QAbstractButton::clicked, this, [this] {
            if (m_variables && m_variables->EstaVisible())
                m_variables->Cierra();
            else
                MuestraVariables();
        });
}

void EditorNovela::OrdenaEscenas()
{
    // Also guards the front() below, which needs at least one scene.
    if (CuentaEscenas() == 0)
        return;
    // Pans move the nodes on the interface plane: the model learns where they stand first.
    AsientaPosiciones();
    Documento::ModeloNovela& modelo = Modelo();
    // The fixed point of the layout: the start scene, or the first in the model's order when no
    // start is set.
    const Documento::DatosEscena* primera =
        modelo.Inicio() ? modelo.DatosDe(*modelo.Inicio()) : &modelo.Escenas().front();
    // The step from one place to the next is a node plus its gap: a node of 200 by 100 gives 280
    // by 140.
    const QSizeF nodo = Aspecto().tamanno;
    const QSizeF paso(nodo.width() + separacionColumnas, nodo.height() + separacionFilas);
    // The start scene stays where it is, so the author does not lose sight of the graph.
    const std::vector<Documento::OrdenacionEscenas::Lugar> lugares =
        Documento::OrdenacionEscenas::Calcula(modelo, primera ? primera->posicion : QPointF(), paso);
    CambioEdicion::Ordenacion cambio;
    for (const Documento::OrdenacionEscenas::Lugar& lugar : lugares) {
        const Documento::DatosEscena* datos = modelo.DatosDe(lugar.identidad);
        if (!datos || datos->posicion == lugar.posicion)
            continue;
        // The old place is noted before the model is written, because undoing needs it. Scenes
        // already in place were skipped above, so tidying a tidy graph adds nothing to the
        // history.
        cambio.lugares.push_back({lugar.identidad, datos->posicion, lugar.posicion});
        m_moviendo = true;
        PonePosicionModelo(lugar.identidad, lugar.posicion);
        m_moviendo = false;
    }
    AsientaContorno();
    if (cambio.lugares.empty())
        return;
    Anota(std::move(cambio));
    RefrescaConectores();
}

// Writes a copy of the scene with just its position changed, and ignores an unknown identity. Undo
// and redo of a tidy layout come through here as well.
void EditorNovela::PonePosicionModelo(qint32 identidad, const QPointF& posicion)
{
    const Documento::DatosEscena* actuales = Modelo().DatosDe(identidad);
    if (!actuales)
        return;
    Documento::DatosEscena puestos = *actuales;
    puestos.posicion = posicion;
    Modelo().PoneEscena(puestos);
}

void EditorNovela::TerminaMovimiento(Escena& movida)
{
    if (m_rejilla == Rejilla::ajustada) {
        const QPointF aqui = movida.Posicion();
        // Only the held node is rounded. When a selection moves with it, the others take the same
        // shift and keep their distances, so they may stand off the grid.
        const QPointF ajustada(EnRejilla(aqui.x()), EnRejilla(aqui.y()));
        // One more step of the same drag: undoing it undoes the whole move.
        if (ajustada != aqui)
            MueveEscena(movida, ajustada);
    }
    AsientaContorno();
}

void EditorNovela::SobrevuelaEscena(const Escena* sobrevolada)
{
    const std::optional<qint32> antes = EscenaResaltada();
    m_sobrevolada = sobrevolada ? std::optional<qint32>(sobrevolada->Identidad()) : std::nullopt;
    // Entering the scene that is already highlighted as the edited one changes nothing, and no
    // link is recoloured.
    if (EscenaResaltada() != antes)
        AplicaResaltado();
}

void EditorNovela::PintaResaltado(Conector& dibujo, size_t salida, qint32 fuente, qint32 destino)
{
    const ResaltadoEnlaces::Trazo trazo = ResaltadoEnlaces::TrazoDe(EscenaResaltada(), fuente, destino);
    if (const platform::SharedMaterial& material = m_resaltado.Material(salida, trazo);
        material && dibujo.Linea().material != material)
        dibujo.set_material(material);
}

void EditorNovela::AplicaResaltado()
{
    if (!m_conectores)
        return;
    for (const QPointer<Escena>& escena : std::as_const(m_nodos)) {
        if (!escena || escena->EstaQuitada())
            continue;
        RegistroEscenas::Conectores& dibujos = m_registro.ConectoresDe(escena->Lugar());
        for (size_t k = 0; k < dibujos.size(); ++k) {
            // Exit k of the scene and drawing k belong together, so both lists are read with the
            // same index.
            const std::optional<qint32> destino = escena->Valores().siguientes[k];
            if (dibujos[k] && dibujos[k]->is_shown() && destino)
                PintaResaltado(*dibujos[k], k, escena->Identidad(), *destino);
        }
    }
    m_conectores->request_repaint();
}

// The hovered scene wins over the edited one. If it has been removed meanwhile, its identity finds
// nothing and the edited scene is used.
std::optional<qint32> EditorNovela::EscenaResaltada() const
{
    if (m_sobrevolada && EscenaDeIdentidad(*m_sobrevolada))
        return m_sobrevolada;
    if (const Escena* actual = m_escenaActual.get())
        return actual->Identidad();
    return std::nullopt;
}

void EditorNovela::MuestraVariables()
{
    if (!m_variables)
        m_variables = std::make_unique<ListaVariables>(*this, widget());
    m_variables->Muestra();
}
