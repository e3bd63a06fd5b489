/*
 * Keeps the set of picked scenes and acts on them together: selecting, copying, cutting, pasting,
 * duplicating, removing and dragging. The set holds identities, which are looked up again when a
 * node is needed. Pasting and duplicating both read scenes from the same text format and end in
 * PegaEscenas. Whatever changes the graph is noted as one group, so a single undo reverts the
 * whole action. Shortcuts enter at the end of the file, and the returned bool tells whether the
 * action had something to act on.
 */
#include "document/copiaescenas.h"
#include "editor/canvasextensions.h"
#include "editor/editornovela.h"
#include "editor/portapapelesescenas.h"
#include "platform/canvas/canvas.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"

#include <algorithm>
#include <iterator>

namespace {

// Past this many nodes, one repaint of the view is cheaper than one for each.
constexpr qsizetype repintadosSueltos = 64;
// The room between the picked scenes and their duplicate, in the canvas's own units.
constexpr double holguraDuplicado = 40;

} // namespace

void EditorNovela::RepintaSeleccion(const QSet<qint32>& identidades)
{
    if (!m_lienzo || identidades.isEmpty())
        return;
    // With 64 nodes each is repainted by itself; with 65 the whole viewport is.
    if (identidades.size() > repintadosSueltos) {
        m_lienzo->viewport()->update();
        return;
    }
    for (const qint32 identidad : identidades)
        if (Escena* escena = EscenaDeIdentidad(identidad))
            escena->Repinta();
}

void EditorNovela::AlternaSeleccion(const Escena& escena)
{
    if (escena.EstaQuitada())
        return;
    m_seleccion.Alterna(escena.Identidad());
    RepintaSeleccion({escena.Identidad()});
}

// Returns true when anything is selected at the end, even if nothing was added; SeleccionaEn
// instead returns true only for newly added scenes.
bool EditorNovela::SeleccionaTodas()
{
    QSet<qint32> nuevas;
    for (const Documento::DatosEscena& datos : Modelo().Escenas())
        if (!m_seleccion.Contiene(datos.identidad)) {
            m_seleccion.Agrega(datos.identidad);
            nuevas.insert(datos.identidad);
        }
    RepintaSeleccion(nuevas);
    return !m_seleccion.Vacia();
}

bool EditorNovela::SeleccionaEn(const QRectF& pantalla)
{
    if (!m_lienzo)
        return false;
    // The screen is the view's own coordinates; the index finds the nodes there among thousands.
    const QRectF enEscena = m_lienzo->mapToScene(pantalla.toAlignedRect()).boundingRect();
    QSet<qint32> nuevas;
    // A node must lie wholly inside the rectangle to be picked. Those already selected stay so,
    // because this adds to the selection and does not replace it.
    for (QGraphicsItem* item : m_lienzo->graphics().items(enEscena, Qt::ContainsItemBoundingRect)) {
        const auto* nodo = dynamic_cast<NodoEscena*>(item);
        const Escena* escena = nodo ? nodo->EscenaDelNodo() : nullptr;
        if (!escena || escena->EstaQuitada() || m_seleccion.Contiene(escena->Identidad()))
            continue;
        m_seleccion.Agrega(escena->Identidad());
        nuevas.insert(escena->Identidad());
    }
    RepintaSeleccion(nuevas);
    return !nuevas.isEmpty();
}

bool EditorNovela::SueltaSeleccion()
{
    // Limpia returns the identities it dropped, and they are needed to repaint those nodes without
    // their mark.
    const QSet<qint32> soltadas = m_seleccion.Limpia();
    RepintaSeleccion(soltadas);
    return !soltadas.isEmpty();
}

bool EditorNovela::QuitaSeleccion()
{
    if (m_seleccion.Vacia())
        return false;
    // The identities are gathered first, because removing a scene changes the list that this loop
    // walks.
    std::vector<qint32> quitadas;
    for (const Documento::DatosEscena& datos : Modelo().Escenas())
        if (m_seleccion.Contiene(datos.identidad))
            quitadas.push_back(datos.identidad);
    // One scene after another, in the model's order, each handing the start role on as removing it alone
    // does.
    CambioEdicion::Grupo grupo;
    for (const qint32 identidad : quitadas)
        if (std::optional<Documento::ModeloNovela::Quitada> quitada = Modelo().QuitaEscena(identidad))
            grupo.pasos.emplace_back(CambioEdicion::Quita{std::move(*quitada)});
    m_seleccion.Limpia();
    if (grupo.pasos.empty())
        return false;
    Anota(std::move(grupo));
    return true;
}

bool EditorNovela::CopiaSeleccion()
{
    if (m_seleccion.Vacia())
        return false;
    const std::optional<QString> copia = Documento::CopiaEscenas::Copia(Modelo(), m_seleccion.Identidades());
    if (!copia)
        return false;
    PortapapelesEscenas::Pone(*copia,
                              Documento::CopiaEscenas::TextoPlano(Modelo(), m_seleccion.Identidades()));
    platform::Log::info(QStringLiteral("Copied scenes: %1").arg(m_seleccion.Cuenta()));
    return true;
}

bool EditorNovela::CortaSeleccion()
{
    // The order matters: if the copy fails, && stops there and no scene is removed.
    return CopiaSeleccion() && QuitaSeleccion();
}

// Half a node at the current zoom: a node of 200 by 100 at a scale of 0.5 gives (50, 25). It reads
// m_aspecto directly, so the callers here run Aspecto() first.
QPointF EditorNovela::MitadNodo() const
{
    const double escala = m_lienzo ? m_lienzo->scale_factor() : 1;
    return QPointF(m_aspecto.tamanno.width(), m_aspecto.tamanno.height()) * escala / 2;
}

bool EditorNovela::Pega()
{
    KOLMA_ASSERT(m_lienzo, return false);
    const std::optional<QString> copia = PortapapelesEscenas::Lee();
    if (!copia) {
        platform::Log::info(QStringLiteral("Nothing to paste: the clipboard holds no scenes"));
        return false;
    }
    platform::Expected<std::vector<Documento::DatosEscena>> escenas = Documento::CopiaEscenas::Lee(*copia);
    if (!escenas) {
        platform::Log::error(QStringLiteral("Nothing pasted: the clipboard's scenes cannot be read: ") +
                             escenas.error());
        return false;
    }
    // The pointer where it lies over the canvas; the middle of the view when it is elsewhere.
    QPointF puntero = platform::Input::instance().pointer_position();
    if (!m_lienzo->viewport()->rect().contains(puntero.toPoint()))
        puntero = QRectF(m_lienzo->viewport()->rect()).center();
    Aspecto();
    // Puts the outer corner of the copied block at the pointer. With a top left position of (100,
    // 50) and half a node of (50, 25), the corner is (50, 25). A pointer at (300, 200) on the
    // canvas then gives a shift of (250, 175).
    const QPointF esquina = Documento::CopiaEscenas::Extension(*escenas).topLeft() - MitadNodo();
    return PegaEscenas(*escenas, CanvasExtensions::ScreenToCanvas(*m_lienzo, puntero) - esquina);
}

bool EditorNovela::DuplicaSeleccion()
{
    if (m_seleccion.Vacia())
        return false;
    // Through the same text as the clipboard's, so that a duplicate is what a paste would be.
    const std::optional<QString> copia = Documento::CopiaEscenas::Copia(Modelo(), m_seleccion.Identidades());
    // A failed copy is turned into an error with no text, so the check below covers both failures.
    platform::Expected<std::vector<Documento::DatosEscena>> escenas =
        copia ? Documento::CopiaEscenas::Lee(*copia)
              : platform::Expected<std::vector<Documento::DatosEscena>>(platform::unexpected(QString()));
    if (!escenas)
        return false;
    Aspecto();
    const double escala = m_lienzo ? m_lienzo->scale_factor() : 1;
    // Positions span the block from node middle to node middle, so half a node is added at each
    // end. At scale 1, with positions 300 apart and nodes 200 wide, the duplicate goes 300 + 200 +
    // 40 = 540 to the right.
    const double ancho = Documento::CopiaEscenas::Extension(*escenas).width() + 2 * MitadNodo().x();
    return PegaEscenas(*escenas, QPointF(ancho + holguraDuplicado * escala, 0));
}

// Drops the old selection and makes the pasted scenes the new one, ready to be dragged or removed
// together.
bool EditorNovela::PegaEscenas(const std::vector<Documento::DatosEscena>& escenas,
                               const QPointF& desplazamiento)
{
    LiberaEscena();
    SueltaSeleccion();
    const std::vector<qint32> pegadas = Documento::CopiaEscenas::Pega(Modelo(), escenas, desplazamiento);
    // Each scene made without its exits, then the links among them: undone from the links back,
    // redone from the scenes on, so that each link finds its target.
    CambioEdicion::Grupo grupo;
    std::vector<CambioEdicion::Cambio> enlaces;
    for (const qint32 identidad : pegadas) {
        m_seleccion.Agrega(identidad);
        // Gives the scene in the form a removal would return, which is what PoneDeVuelta takes
        // when the creation is redone.
        std::optional<Documento::ModeloNovela::Quitada> hecha = Modelo().ComoQuitada(identidad);
        if (!hecha)
            continue;
        for (size_t k = 0; k < hecha->escena.siguientes.size(); ++k)
            if (const std::optional<qint32> destino = hecha->escena.siguientes[k])
                enlaces.emplace_back(
                    CambioEdicion::Conexion{identidad, int(k), CambioEdicion::ninguna, *destino});
        hecha->escena.siguientes = {};
        grupo.pasos.emplace_back(CambioEdicion::Creacion{std::move(*hecha)});
    }
    // For a pasted A that leads to B the group reads: create A, create B, link A to B. Had the
    // link come before B, redoing it would look for a scene not yet there.
    std::move(enlaces.begin(), enlaces.end(), std::back_inserter(grupo.pasos));
    if (grupo.pasos.empty())
        return false;
    RepintaSeleccion(m_seleccion.Identidades());
    platform::Log::info(QStringLiteral("Pasted scenes: %1").arg(pegadas.size()));
    Anota(std::move(grupo));
    return true;
}

void EditorNovela::EmpiezaMovimientoSeleccion(const Escena& movida)
{
    // A node outside the selection, or the only one in it, is dragged alone. Ending any earlier
    // group drag makes MueveSeleccion return false, and MueveEscena then takes the single path.
    if (!m_seleccion.Contiene(movida.Identidad()) || m_seleccion.Cuenta() < 2) {
        m_seleccion.TerminaArrastre();
        return;
    }
    std::vector<std::pair<qint32, QPointF>> lugares;
    lugares.reserve(size_t(m_seleccion.Cuenta()));
    for (const qint32 identidad : m_seleccion.Identidades())
        if (const Escena* escena = EscenaDeIdentidad(identidad); escena && escena->Nodo())
            lugares.emplace_back(identidad, escena->Nodo()->pos());
    m_seleccion.EmpiezaArrastre(movida.Identidad(), std::move(lugares));
}

// Returns false when no group drag is under way for this node, which tells MueveEscena to move it
// alone.
bool EditorNovela::MueveSeleccion(Escena& movida, const QPointF& posicion)
{
    if (!m_seleccion.Arrastrando(movida.Identidad()) || !movida.Nodo())
        return false;
    const auto& lugares = m_seleccion.LugaresIniciales();
    const auto propio = std::ranges::find(lugares, movida.Identidad(), &std::pair<qint32, QPointF>::first);
    if (propio == lugares.end())
        return false;
    movida.PonePosicion(posicion);
    // Measured from the node itself after the move, and against its place when the drag began. If
    // the held node went from (10, 10) to (40, 30), the shift is (30, 20), and another that began
    // at (100, 0) goes to (130, 20). Starting from the first places each time keeps rounding from
    // adding up.
    const QPointF desplazamiento = movida.Nodo()->pos() - propio->second;
    // The gesture number marks the group as a step of the drag, so Anota does not close the
    // gesture after it.
    CambioEdicion::Grupo grupo{{}, m_gesto};
    grupo.pasos.reserve(lugares.size());
    m_moviendo = true;
    for (const auto& [identidad, antes] : lugares) {
        Escena* escena = EscenaDeIdentidad(identidad);
        if (!escena || !escena->Nodo())
            continue;
        escena->Nodo()->setPos(antes + desplazamiento);
        escena->AsientaPosicion();
        grupo.pasos.emplace_back(CambioEdicion::Movimiento{identidad, antes, escena->Nodo()->pos(), m_gesto});
    }
    m_moviendo = false;
    Anota(std::move(grupo));
    RefrescaConectores();
    return true;
}

// The result of the chosen action is passed on, so a shortcut with nothing to act on returns
// false.
bool EditorNovela::AccionaAtajoSeleccion(AtajosSeleccion::Atajo atajo)
{
    switch (atajo) {
    case AtajosSeleccion::Atajo::seleccionaTodas:
        return SeleccionaTodas();
    case AtajosSeleccion::Atajo::copia:
        return CopiaSeleccion();
    case AtajosSeleccion::Atajo::corta:
        return CortaSeleccion();
    case AtajosSeleccion::Atajo::pega:
        return Pega();
    case AtajosSeleccion::Atajo::duplica:
        return DuplicaSeleccion();
    case AtajosSeleccion::Atajo::quita:
        return QuitaSeleccion();
    case AtajosSeleccion::Atajo::suelta:
        return SueltaSeleccion();
    }
    return false;
}
