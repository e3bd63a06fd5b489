/*
 * Notes the author's edits as changes that can be undone, plays them back in either direction, and
 * keeps one shared thumbnail for each picture path. Edits reach the history through Anota, which
 * ignores them while Aplica is playing a change, so that an undo does not record itself. Drags and
 * typing carry the number in m_gesto, which tells the steps of one gesture from those of the next.
 * Changes name scenes by identity and not by pointer, because a scene taken out and put back must
 * still be found by older changes.
 */
#include "editor/editornovela.h"

#include "editor/nodoescena.h"
#include "platform/canvas/canvas.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/widget_clone.h"
#include "quelt/aplicacion.h"

#include <QGraphicsProxyWidget>

namespace {

// No scene becomes the identity ninguna, so that an exit leading nowhere can be noted like any
// other.
qint32 IdentidadDe(const Escena* escena)
{
    return escena ? escena->Identidad() : CambioEdicion::ninguna;
}

} // namespace

// Gives null both for an unknown identity and for a scene already taken out, so callers have a
// single case to test.
Escena* EditorNovela::EscenaDeIdentidad(qint32 buscada) const
{
    Escena* escena = m_nodos.value(buscada);
    return escena && !escena->EstaQuitada() ? escena : nullptr;
}

void EditorNovela::Anota(CambioEdicion::Cambio cambio)
{
    if (m_aplicando)
        return;
    // grupo points into cambio, so the test for a gesture has to come before cambio is moved into
    // the history.
    const auto* grupo = std::get_if<CambioEdicion::Grupo>(&cambio);
    const bool deUnGesto = std::holds_alternative<CambioEdicion::Movimiento>(cambio) ||
                           std::holds_alternative<CambioEdicion::Texto>(cambio) ||
                           (grupo && grupo->gesto != 0);
    m_historial.Anota(std::move(cambio));
    // A change outside a gesture closes the one in progress. If typing carries 7 and a scene is
    // then removed, the next letters carry 8 and are not taken as part of the earlier typing.
    if (!deUnGesto)
        ++m_gesto;
    m_sinGuardar = true;
    emit cambiado();
}

// Stores the texts of the edited scene as the "before" that AnotaTexto compares with, and starts a
// new gesture. It has to run again whenever those texts change by other means than typing, as
// Aplica does after a step.
void EditorNovela::RecuerdaTextos()
{
    Escena* actual = m_escenaActual.get();
    if (!actual)
        return;
    for (auto campo :
         {CambioEdicion::Campo::titulo, CambioEdicion::Campo::nombre, CambioEdicion::Campo::dialogo})
        if (const platform::TextField* texto = actual->CampoEditado(campo))
            m_textosEditados[size_t(campo)] = texto->text();
    ++m_gesto;
}

void EditorNovela::AnotaTexto(const Escena& escrita, CambioEdicion::Campo campo, const QString& texto)
{
    // Only the author types, and only into the scene being edited; loading fills other scenes.
    if (m_aplicando || m_escenaActual.get() != &escrita)
        return;
    // A reference to the stored text: the change copies the old value first, and then the new one
    // replaces it. Typing "l" after "Ho" notes "Ho" to "Hol" and leaves "Hol" for the next letter.
    QString& ultimo = m_textosEditados[size_t(campo)];
    if (ultimo == texto)
        return;
    CambioEdicion::Texto cambio{escrita.Identidad(), campo, ultimo, texto, m_gesto};
    ultimo = texto;
    Anota(std::move(cambio));
}

// The caller keeps a copy of the values from before the edit; equal values leave no entry in the
// history.
void EditorNovela::AnotaValores(const Escena& escena, const Documento::DatosEscena& antes)
{
    Documento::DatosEscena despues = escena.Valores();
    if (despues == antes)
        return;
    Anota(CambioEdicion::Valores{antes, std::move(despues)});
}

// Must run before the first MueveEscena of a drag: it fixes the starting point that each noted
// step goes back to, and gives the drag its own gesture number.
void EditorNovela::EmpiezaMovimiento(const Escena& movida)
{
    if (movida.Nodo())
        m_movimientoAntes = movida.Nodo()->pos();
    ++m_gesto;
    m_entrantes.clear();
    // Collects the exits that lead to this scene as pairs of source and exit index, once per drag.
    // An exit of the scene to itself is left out.
    for (const Documento::DatosEscena& datos : Modelo().Escenas())
        for (size_t k = 0; k < datos.siguientes.size(); ++k)
            if (datos.siguientes[k] == movida.Identidad() && datos.identidad != movida.Identidad())
                m_entrantes.emplace_back(datos.identidad, k);
    EmpiezaMovimientoSeleccion(movida);
}

void EditorNovela::MueveEscena(Escena& movida, const QPointF& posicion)
{
    // When a selection is being dragged, that call has already moved the nodes, noted the change
    // and refreshed the links, so nothing is left to do here.
    if (MueveSeleccion(movida, posicion))
        return;
    movida.PonePosicion(posicion);
    m_moviendo = true;
    movida.AsientaPosicion();
    m_moviendo = false;
    AnotaMovimiento(movida);
    RefrescaConectoresDe(movida);
}

// Each step runs from the start of the drag, not from the step before. A drag from x = 0 through
// 10 to 30 notes 0 to 10 and then 0 to 30, so the last step alone describes the whole move.
void EditorNovela::AnotaMovimiento(const Escena& movida)
{
    if (movida.Nodo())
        Anota(
            CambioEdicion::Movimiento{movida.Identidad(), m_movimientoAntes, movida.Nodo()->pos(), m_gesto});
}

// The model returns what it took out, and that value is what PoneDeVuelta later needs to undo the
// removal. If it removes nothing, nothing is noted.
void EditorNovela::AnotaQuita(Escena& quitada)
{
    if (std::optional<Documento::ModeloNovela::Quitada> cambio = Modelo().QuitaEscena(quitada.Identidad()))
        Anota(CambioEdicion::Quita{std::move(*cambio)});
}

void EditorNovela::AnotaConexion(Escena& fuente, size_t salida, Escena* destino)
{
    const qint32 antes = IdentidadDe(fuente.Siguiente(salida));
    fuente.Conecta(salida, destino);
    // The target is read back after connecting instead of taking destino for granted, so only a
    // link that really changed is noted.
    const qint32 despues = IdentidadDe(fuente.Siguiente(salida));
    if (antes != despues)
        Anota(CambioEdicion::Conexion{fuente.Identidad(), int(salida), antes, despues});
}

void EditorNovela::MuestraMiniatura(Escena& escena)
{
    const std::optional<QString> ruta = escena.Valores().rutaImagen;
    if (!ruta || !m_aspecto.fondo) {
        escena.Repinta();
        return;
    }
    // An entry exists from the moment its picture is asked for, so a second scene with the same
    // path does not start a second load.
    if (m_miniaturas.contains(*ruta))
        return;
    platform::ImageElement* miniatura = HazMiniatura(*ruta);
    if (!miniatura)
        return;
    // The load may end after the editor is gone, so the callback holds a QPointer and tests it,
    // and keeps its own copy of the path.
    m_recursos.CargaImagen(
        *ruta, miniatura,
        [editor = QPointer<EditorNovela>(this), ruta = *ruta](const std::shared_ptr<platform::Picture>&) {
            // The nodes paint their thumbnail themselves while they are not being edited.
            if (editor)
                editor->LlegaMiniatura(ruta);
            if (Quelt::Aplicacion::_)
                Quelt::Aplicacion::_->PideLiberacionMemoria();
        },
        false);
    // Once the nodes being made are all asked for, those the author sees come first.
    if (m_lienzo)
        m_lienzo->settle_later();
}

void EditorNovela::LlegaMiniatura(const QString& ruta)
{
    const platform::ImageElement* miniatura = m_miniaturas.value(ruta);
    if (!miniatura || !m_lienzo)
        return;
    // The scene being edited has a thumbnail element of its own, which must be given the image as
    // well if it shows this same path.
    if (Escena* editada = m_escenaActual.get();
        editada && editada->MiniaturaEditada() && editada->Valores().rutaImagen == ruta)
        editada->MiniaturaEditada()->set_display_image(miniatura->display_image());
    // Only the nodes in view are painted again.
    m_lienzo->graphics().update();
}

platform::ImageElement* EditorNovela::HazMiniatura(const QString& ruta)
{
    if (!m_aspecto.fondo)
        return nullptr;
    // One thumbnail for every scene of the picture, made as the template's.
    auto copia = platform::clone_widget(*m_aspecto.fondo, m_guardaNodos);
    if (!copia) {
        platform::Log::error(QStringLiteral("A thumbnail cannot be made: ") + copia.error());
        return nullptr;
    }
    auto* miniatura = qobject_cast<platform::ImageElement*>(*copia);
    m_miniaturas.insert(ruta, miniatura);
    return miniatura;
}

// Takes an image that is already at hand as the shared thumbnail. The entry it makes also keeps
// MuestraMiniatura from loading that path again.
void EditorNovela::GuardaMiniatura(const std::optional<QString>& ruta,
                                   std::shared_ptr<platform::DisplayImage> imagen)
{
    if (!ruta || !imagen)
        return;
    platform::ImageElement* miniatura = m_miniaturas.value(*ruta);
    if (!miniatura)
        miniatura = HazMiniatura(*ruta);
    if (miniatura && miniatura->display_image() != imagen)
        miniatura->set_display_image(std::move(imagen));
}

platform::ImageElement* EditorNovela::MiniaturaDe(const std::optional<QString>& ruta) const
{
    return ruta ? m_miniaturas.value(*ruta) : nullptr;
}

void EditorNovela::QuitaMiniaturas()
{
    // The map holds QPointers, so an element destroyed elsewhere reads as null here, and deleting
    // null does nothing.
    for (const QPointer<platform::ImageElement>& miniatura : std::as_const(m_miniaturas))
        delete miniatura.data();
    m_miniaturas.clear();
}

// Moves the pictures near the view to the front of the loading queue, reading the node positions
// at the time of the call.
void EditorNovela::AdelantaMiniaturas()
{
    if (!m_lienzo)
        return;
    const QRectF vista = m_lienzo->mapToScene(m_lienzo->viewport()->rect()).boundingRect();
    // Half a view is added on each side: a view of 800 by 600 gives a zone of 1600 by 1200 around
    // the same centre. Nodes in view lie in both zones and are raised twice, which puts them
    // ahead.
    const QRectF cerca =
        vista.adjusted(-vista.width() / 2, -vista.height() / 2, vista.width() / 2, vista.height() / 2);
    // Each raise goes before the last: the near ones first, then those in view over them.
    for (const QRectF& zona : {cerca, vista})
        for (QGraphicsItem* item : m_lienzo->graphics().items(zona)) {
            auto* nodo = dynamic_cast<NodoEscena*>(item);
            Escena* escena = nodo ? nodo->EscenaDelNodo() : nullptr;
            if (!escena || escena->EstaQuitada())
                continue;
            if (const std::optional<QString> ruta = escena->Valores().rutaImagen)
                m_recursos.Adelanta(*ruta);
        }
}

bool EditorNovela::HistorialEnEspera() const
{
    // The activity panel edits a copy of one scene: a step undone under it could take that
    // scene away, or change what the panel is about to write back.
    if (!m_actividad || !m_actividad->isVisible())
        return false;
    platform::Log::info(QStringLiteral("Undo and redo wait while the activity panel is open"));
    return true;
}

void EditorNovela::Deshace()
{
    if (HistorialEnEspera())
        return;
    // With nothing to undo there is no change, and then neither the unsaved mark nor the signal is
    // touched.
    if (std::optional<CambioEdicion::Cambio> cambio = m_historial.Deshace()) {
        Aplica(*cambio, Sentido::deshaciendo);
        m_sinGuardar = true;
        emit cambiado();
    }
}

void EditorNovela::Rehace()
{
    if (HistorialEnEspera())
        return;
    if (std::optional<CambioEdicion::Cambio> cambio = m_historial.Rehace()) {
        Aplica(*cambio, Sentido::rehaciendo);
        m_sinGuardar = true;
        emit cambiado();
    }
}

// Plays one change with noting switched off. The new gesture number keeps later typing apart from
// what was typed before. The texts are stored again afterwards because the step may have rewritten
// a field of the edited scene; with the old copy, the next letter would note a wrong "before".
void EditorNovela::Aplica(const CambioEdicion::Cambio& cambio, Sentido sentido)
{
    KOLMA_ASSERT(m_lienzo, return);
    m_aplicando = true;
    ++m_gesto;
    AplicaPaso(cambio, sentido);
    m_aplicando = false;
    RecuerdaTextos();
    RefrescaConectores();
}

// Calls itself for the steps of a group, so whatever must happen once per undo or redo belongs in
// Aplica and not here.
void EditorNovela::AplicaPaso(const CambioEdicion::Cambio& cambio, Sentido sentido)
{
    using namespace CambioEdicion;
    const bool deshaciendo = sentido == Sentido::deshaciendo;
    Documento::ModeloNovela& modelo = Modelo();
    // The reverse of IdentidadDe: ninguna becomes an empty optional, which the model takes as no
    // target or no start scene.
    const auto escena = [](qint32 identidad) {
        return identidad == ninguna ? std::nullopt : std::optional<qint32>(identidad);
    };
    std::visit(
        [&](const auto& paso) {
            using Paso = std::decay_t<decltype(paso)>;
            // The comparison below covers four cases: undo of Creacion and redo of Quita take the
            // scene out, while redo of Creacion and undo of Quita put it back.
            if constexpr (std::is_same_v<Paso, Creacion> || std::is_same_v<Paso, Quita>) {
                // Undoing a creation and redoing a removal take the scene out; the others put it
                // back at its place in the model's order.
                if (deshaciendo == std::is_same_v<Paso, Creacion>)
                    modelo.QuitaEscena(paso.escena.escena.identidad);
                else
                    modelo.PoneDeVuelta(paso.escena);
            } else if constexpr (std::is_same_v<Paso, Conexion>) {
                modelo.ConectaSalida(paso.fuente, paso.salida,
                                     escena(deshaciendo ? paso.antes : paso.despues));
            } else if constexpr (std::is_same_v<Paso, Movimiento>) {
                const QPointF destino = deshaciendo ? paso.antes : paso.despues;
                // A movement without a scene is a pan of the canvas, and its two points are pan
                // offsets.
                if (paso.escena == ninguna) {
                    m_lienzo->set_pan(destino);
                } else if (Escena* movida = EscenaDeIdentidad(paso.escena); movida && movida->Nodo()) {
                    movida->Nodo()->setPos(destino);
                    movida->AsientaPosicion();
                }
            } else if constexpr (std::is_same_v<Paso, Inicio>) {
                modelo.PoneInicio(escena(deshaciendo ? paso.antes : paso.despues));
            } else if constexpr (std::is_same_v<Paso, CambioEdicion::Texto>) {
                if (const Documento::DatosEscena* actuales = modelo.DatosDe(paso.escena)) {
                    Documento::DatosEscena escrita = *actuales;
                    // paso.campo is the index into this array, so the order must match the values
                    // of Campo.
                    QString* campos[] = {&escrita.titulo, &escrita.nombre, &escrita.dialogo};
                    *campos[size_t(paso.campo)] = deshaciendo ? paso.antes : paso.despues;
                    modelo.PoneEscena(escrita);
                }
            } else if constexpr (std::is_same_v<Paso, Ordenacion>) {
                for (const Ordenacion::Lugar& lugar : paso.lugares)
                    PonePosicionModelo(lugar.escena, deshaciendo ? lugar.antes : lugar.despues);
            } else if constexpr (std::is_same_v<Paso, Valores>) {
                // The values the panel set; the node stays where it stands and its exits as they are.
                if (const Documento::DatosEscena* actuales = modelo.DatosDe(paso.antes.identidad)) {
                    Documento::DatosEscena puestos = deshaciendo ? paso.antes : paso.despues;
                    puestos.posicion = actuales->posicion;
                    puestos.siguientes = actuales->siguientes;
                    modelo.PoneEscena(puestos);
                    // The thumbnail is asked for only if the path differs between the two sides of
                    // the change.
                    if (paso.antes.rutaImagen != paso.despues.rutaImagen)
                        if (Escena* cambiada = EscenaDeIdentidad(paso.antes.identidad))
                            MuestraMiniatura(*cambiada);
                }
            } else if constexpr (std::is_same_v<Paso, Grupo>) {
                // Undone from the last change back, so that each finds the graph as it left it.
                if (deshaciendo)
                    for (auto uno = paso.pasos.rbegin(); uno != paso.pasos.rend(); ++uno)
                        AplicaPaso(*uno, sentido);
                else
                    for (const Cambio& uno : paso.pasos)
                        AplicaPaso(uno, sentido);
            }
        },
        cambio);
}
