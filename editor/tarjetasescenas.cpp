#include "editor/tarjetasescenas.h"

#include "editor/editornovela.h"
#include "editor/escena.h"

#include <QFontInfo>
#include <QGraphicsItem>
#include <QHash>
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

struct Titulo {
    QRectF marco;
    QString texto;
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

void TarjetasEscenas::paint_overview(QPainter& pintor, const QRectF& expuesto)
{
    if (!m_editor || !m_editor->Lienzo())
        return;
    const RegistroEscenas& registro = m_editor->Registro();
    const double escala = m_editor->Lienzo()->scale_factor();
    const bool conTitulos = tamannoTitulo * escala >= pixelesTituloMinimos;
    std::vector<Lote> lotes;
    std::vector<Titulo> titulos;
    const QList<QGraphicsItem*> elementos =
        m_editor->Lienzo()->graphics().items(expuesto, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
    for (const QGraphicsItem* elemento : elementos) {
        const Escena* escena = registro.EscenaDeNodo(elemento);
        if (!escena)
            continue;
        const Documento::DatosEscena& datos = escena->Valores();
        const QColor fondo = escena->Fondo();
        // Nearly every card shares its fill and activity with the card before it.
        if (lotes.empty() || lotes.back().fondo != fondo || lotes.back().actividad != datos.actividad)
            lotes.push_back(Lote{fondo, datos.actividad, {}});
        const QRectF marco = elemento->sceneBoundingRect();
        lotes.back().marcos.append(marco);
        if (conTitulos && !datos.titulo.isEmpty())
            titulos.push_back(Titulo{marco, datos.titulo});
    }
    pintor.save();
    // Upright rectangles need no smoothing, and thousands of them go faster without.
    pintor.setRenderHint(QPainter::Antialiasing, false);
    // The outline stays a pixel wide on the screen however far the zoom.
    const double borde = std::max(anchoBorde, 1.0 / escala);
    for (const Lote& lote : lotes) {
        pintor.setPen(QPen(ColorActividad(lote.actividad), borde));
        pintor.setBrush(lote.fondo);
        pintor.drawRects(lote.marcos);
    }
    if (!titulos.empty()) {
        pintor.setRenderHint(QPainter::TextAntialiasing);
        QFont letra = pintor.font();
        letra.setPixelSize(int(tamannoTitulo));
        letra.setBold(true);
        pintor.setFont(letra);
        pintor.setPen(QColor(29, 34, 48));
        for (const Titulo& titulo : titulos) {
            const QRectF dentro = titulo.marco.adjusted(borde * 2, borde * 2, -borde * 2, -borde * 2);
            pintor.drawText(dentro, Qt::AlignCenter | Qt::TextWordWrap, titulo.texto);
        }
    }
    pintor.restore();
}
