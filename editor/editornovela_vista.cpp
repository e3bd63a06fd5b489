// How the editor shows its canvas as a whole: zoomed to fit, and as cards at a far zoom.
#include "editor/ajustevista.h"
#include "editor/editornovela.h"
#include "platform/engine/soft_assert.h"

#include <QGraphicsProxyWidget>

void EditorNovela::AjustaVista()
{
    KOLMA_ASSERT(m_lienzo, return);
    AjusteVista::Ajusta(*m_lienzo, AjusteVista::Contorno(*m_lienzo));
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
