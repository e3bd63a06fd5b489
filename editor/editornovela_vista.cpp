// How the editor shows its canvas as a whole: zoomed to fit, as cards at a far zoom, and on the
// overview map.
#include "editor/ajustevista.h"

#include "editor/editornovela.h"
#include "platform/engine/soft_assert.h"

#include <QGraphicsProxyWidget>

#include <utility>

void EditorNovela::AjustaVista()
{
    KOLMA_ASSERT(m_lienzo, return);
    AjusteVista::Ajusta(*m_lienzo, AjusteVista::Contorno(*m_lienzo), AreaLibre());
    // The anchors moved on the screen with the pan: the connectors follow at once.
    RefrescaConectores();
}

void EditorNovela::CambiaTarjeta()
{
    m_tarjetas.Invalida();
    // The items paint nothing at the far zoom: the view is asked instead.
    if (m_dibujo == Dibujo::tarjetas && m_lienzo)
        m_lienzo->viewport()->update();
}

void EditorNovela::CambiaEscenas()
{
    CambiaTarjeta();
    m_contornoEscenas.reset();
    if (m_mapa)
        m_mapa->Invalida();
}

void EditorNovela::MueveEnContorno(qint32 identidad)
{
    CambiaTarjeta();
    const Escena* movida = EscenaDeIdentidad(identidad);
    if (m_contornoEscenas && movida && movida->Nodo())
        *m_contornoEscenas |= movida->Nodo()->sceneBoundingRect();
    m_contornoMovido = true;
}

void EditorNovela::AsientaContorno()
{
    if (std::exchange(m_contornoMovido, false))
        CambiaEscenas();
}

void EditorNovela::SigueMapa()
{
    if (!m_lienzo)
        return;
    if (!m_contornoEscenas)
        m_contornoEscenas = AjusteVista::Contorno(*m_lienzo);
    const QRectF& contorno = *m_contornoEscenas;
    // The map is made the first time the graph outgrows the view, not before.
    if (!m_mapa) {
        if (contorno.isEmpty() || m_lienzo->shown_scene_rect().contains(contorno))
            return;
        m_mapa = new MapaGeneral(*this, *m_lienzo);
    }
    m_mapa->Sigue(contorno);
}

void EditorNovela::MiraHacia(const QPointF& centro, Mirada mirada)
{
    KOLMA_ASSERT(m_lienzo, return);
    if (mirada == Mirada::empieza) {
        ++m_gesto;
        m_movimientoAntes = m_lienzo->pan();
    }
    AjusteVista::Centra(*m_lienzo, centro);
    Anota(CambioEdicion::Movimiento{CambioEdicion::ninguna, m_movimientoAntes, m_lienzo->pan(), m_gesto});
    RefrescaConectores();
    SigueMapa();
}

void EditorNovela::SigueDibujo()
{
    if (!m_lienzo)
        return;
    const Dibujo dibujo = m_tarjetas.is_active(m_lienzo->scale_factor()) ? Dibujo::tarjetas : Dibujo::nodos;
    if (dibujo != m_dibujo) {
        m_dibujo = dibujo;
        m_tarjetas.Invalida();
        for (const QPointer<Escena>& escena : std::as_const(m_nodos))
            if (escena && escena->Nodo())
                escena->Nodo()->setFlag(QGraphicsItem::ItemHasNoContents, dibujo == Dibujo::tarjetas);
        m_lienzo->viewport()->update();
    }
    // A node taken into editing while the cards are shown keeps its widgets out of sight.
    QGraphicsProxyWidget* edicion = EscenaActual() ? EscenaActual()->Edicion() : nullptr;
    if (m_dibujo == Dibujo::tarjetas && edicion && edicion->isVisible()) {
        edicion->hide();
        m_edicionOculta = edicion;
    } else if (m_dibujo == Dibujo::nodos && m_edicionOculta) {
        m_edicionOculta->show();
        m_edicionOculta = nullptr;
    }
}
