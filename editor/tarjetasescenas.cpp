#include "editor/tarjetasescenas.h"

#include "editor/editornovela.h"
#include "editor/escena.h"

#include <QFontInfo>
#include <QGraphicsItem>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {
// A font that says no size of its own still shows about this many pixels.
constexpr double pixelesTituloSinTamanno = 12;

// The cards of one fill and one activity, painted in one call.
struct Lote {
    QColor fondo;
    TipoActividad actividad = TipoActividad::narracion;
    QList<QRectF> marcos;
};
} // namespace

TarjetasEscenas::TarjetasEscenas(EditorNovela& editor) : m_editor(&editor) {}

QColor TarjetasEscenas::ColorActividad(TipoActividad actividad)
{
    switch (actividad) {
    case TipoActividad::eleccion:
        return QColor(214, 150, 40);
    case TipoActividad::pregunta:
        return QColor(40, 150, 140);
    case TipoActividad::rompecabezas:
        return QColor(140, 90, 170);
    case TipoActividad::narracion:
        break;
    }
    return QColor(90, 120, 170);
}

double TarjetasEscenas::Umbral() const
{
    const platform::TextField* titulo = m_editor ? m_editor->Aspecto().titulo.data() : nullptr;
    const double pixeles = titulo ? QFontInfo(titulo->font()).pixelSize() : 0;
    return pixelesLegibles / (pixeles > 0 ? pixeles : pixelesTituloSinTamanno);
}

bool TarjetasEscenas::is_active(double escala) const
{
    return m_editor && escala < Umbral();
}

void TarjetasEscenas::Rehace()
{
    m_tarjetas.clear();
    m_vigentes = true;
    const int cuenta = m_editor->CuentaEscenas();
    m_tarjetas.reserve(size_t(cuenta) + 1);
    for (int indice = 1; indice <= cuenta; ++indice) {
        const Escena* escena = m_editor->EscenaEn(indice);
        if (!escena || !escena->Nodo() || escena == m_editor->EscenaActual())
            continue;
        const Documento::DatosEscena& datos = escena->Valores();
        m_tarjetas.push_back(
            {escena->Nodo()->sceneBoundingRect(), escena->Fondo(), datos.actividad, datos.titulo});
    }
    // The node being edited, the one enlarged, comes last, over its neighbours.
    if (const Escena* editada = m_editor->EscenaActual(); editada && editada->Nodo())
        m_tarjetas.push_back({editada->Nodo()->sceneBoundingRect(), editada->Fondo(),
                              editada->Valores().actividad, editada->Valores().titulo});
}

void TarjetasEscenas::paint_overview(QPainter& pintor, const QRectF& expuesto)
{
    if (!m_editor || !m_editor->Lienzo())
        return;
    if (!m_vigentes)
        Rehace();
    const double escala = m_editor->Lienzo()->scale_factor();
    const bool conTitulos = tamannoTitulo * escala >= pixelesTituloMinimos;
    // The cards are painted in the screen's pixels, where upright rectangles fill fastest.
    const QTransform aPantalla = pintor.worldTransform();
    std::vector<Lote> lotes;
    std::vector<const Tarjeta*> titulos;
    for (const Tarjeta& tarjeta : m_tarjetas) {
        if (!tarjeta.marco.intersects(expuesto))
            continue;
        // Nearly every card shares its fill and activity with the card before it.
        if (lotes.empty() || lotes.back().fondo != tarjeta.fondo ||
            lotes.back().actividad != tarjeta.actividad)
            lotes.push_back(Lote{tarjeta.fondo, tarjeta.actividad, {}});
        lotes.back().marcos.append(aPantalla.mapRect(tarjeta.marco));
        if (conTitulos && !tarjeta.titulo.isEmpty())
            titulos.push_back(&tarjeta);
    }
    pintor.save();
    // Upright rectangles need no smoothing, and thousands of them go faster without.
    pintor.setRenderHint(QPainter::Antialiasing, false);
    // The outline stays a pixel wide on the screen however far the zoom.
    const double borde = std::max(anchoBorde, 1.0 / escala);
    pintor.resetTransform();
    for (const Lote& lote : lotes) {
        pintor.setPen(QPen(ColorActividad(lote.actividad), borde * escala));
        pintor.setBrush(lote.fondo);
        pintor.drawRects(lote.marcos);
    }
    pintor.setWorldTransform(aPantalla);
    if (!titulos.empty()) {
        pintor.setRenderHint(QPainter::TextAntialiasing);
        QFont letra = pintor.font();
        letra.setPixelSize(int(tamannoTitulo));
        letra.setBold(true);
        pintor.setFont(letra);
        pintor.setPen(QColor(29, 34, 48));
        for (const Tarjeta* tarjeta : titulos) {
            const QRectF dentro = tarjeta->marco.adjusted(borde * 2, borde * 2, -borde * 2, -borde * 2);
            pintor.drawText(dentro, Qt::AlignCenter | Qt::TextWordWrap, tarjeta->titulo);
        }
    }
    pintor.restore();
}
