#include "editor/mapageneral.h"

#include "editor/editornovela.h"
#include "editor/escena.h"
#include "editor/nodoescena.h"
#include "editor/tarjetasescenas.h"
#include "platform/canvas/canvas.h"
#include "platform/screens/localization.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// The map lies over the canvas as the menus do: dark, and a little see-through.
const QColor colorFondo(29, 34, 48, 235);
const QColor colorVista(240, 200, 70);
// A scene never shrinks out of sight on the map.
constexpr double ladoMinimo = 1.5;

} // namespace

MapaGeneral::MapaGeneral(EditorNovela& editor, platform::Canvas& lienzo)
    // A child of the canvas, over its view: the panel's layers over the canvas stay over the map,
    // and the panel lays out none of its children around it.
    : QWidget(&lienzo), m_editor(&editor), m_lienzo(&lienzo)
{
    setObjectName(QStringLiteral("mapaGeneral"));
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    setProperty(platform::Localization::tooltip_key_property, QStringLiteral("OverviewMapHint"));
    platform::Localization::instance().follow(*this);
    resize(tamanno);
    lienzo.installEventFilter(this);
    Situa();
    hide();
}

void MapaGeneral::Sigue(const QRectF& contorno)
{
    if (!m_lienzo)
        return;
    const QRectF vista = m_lienzo->shown_scene_rect();
    const bool cabe = contorno.isEmpty() || vista.contains(contorno);
    setVisible(!cabe);
    if (cabe || (contorno == m_contorno && vista == m_vista))
        return;
    if (contorno != m_contorno)
        m_vigente = false;
    m_contorno = contorno;
    m_vista = vista;
    update();
}

void MapaGeneral::Invalida()
{
    m_vigente = false;
    if (isVisible())
        update();
}

double MapaGeneral::Escala() const
{
    if (m_contorno.isEmpty())
        return 1;
    const QSizeF libre = QSizeF(size()) - QSizeF(2 * relleno, 2 * relleno);
    return std::min(libre.width() / m_contorno.width(), libre.height() / m_contorno.height());
}

QRectF MapaGeneral::AMapa(const QRectF& enEscena) const
{
    const double escala = Escala();
    const QPointF centro = QRectF(rect()).center();
    return QRectF(centro + (enEscena.topLeft() - m_contorno.center()) * escala, enEscena.size() * escala);
}

QPointF MapaGeneral::AEscena(const QPointF& enMapa) const
{
    return m_contorno.center() + (enMapa - QRectF(rect()).center()) / Escala();
}

void MapaGeneral::Rehace()
{
    m_vigente = true;
    ++m_vecesHecha;
    const qreal pixeles = devicePixelRatioF();
    m_imagen = QImage(size() * pixeles, QImage::Format_ARGB32_Premultiplied);
    m_imagen.setDevicePixelRatio(pixeles);
    m_imagen.fill(Qt::transparent);
    if (!m_editor)
        return;
    // One list of rectangles for each activity, each painted in one call.
    std::array<QList<QRectF>, 4> porActividad;
    const int cuenta = m_editor->CuentaEscenas();
    for (int indice = 1; indice <= cuenta; ++indice) {
        const Escena* escena = m_editor->EscenaEn(indice);
        if (!escena || !escena->Nodo())
            continue;
        QRectF marco = AMapa(escena->Nodo()->sceneBoundingRect());
        marco.setSize(marco.size().expandedTo(QSizeF(ladoMinimo, ladoMinimo)));
        const size_t actividad = std::min(size_t(escena->Valores().actividad), porActividad.size() - 1);
        porActividad[actividad].append(marco);
    }
    QPainter pintor(&m_imagen);
    pintor.setPen(Qt::NoPen);
    for (size_t actividad = 0; actividad < porActividad.size(); ++actividad) {
        pintor.setBrush(TarjetasEscenas::ColorActividad(TipoActividad(actividad)));
        pintor.drawRects(porActividad[actividad]);
    }
}

void MapaGeneral::paintEvent(QPaintEvent* /*evento*/)
{
    if (!m_vigente)
        Rehace();
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(colorFondo);
    pintor.drawRoundedRect(QRectF(rect()), 6, 6);
    pintor.drawImage(QPointF(), m_imagen);
    // The view's outline stays on the map however far the view wanders from the graph.
    pintor.setClipRect(rect().adjusted(1, 1, -1, -1));
    pintor.setPen(QPen(colorVista, 1.5));
    pintor.setBrush(Qt::NoBrush);
    pintor.drawRect(AMapa(m_vista));
}

void MapaGeneral::mousePressEvent(QMouseEvent* evento)
{
    evento->accept();
    if (evento->button() == Qt::LeftButton && m_editor)
        m_editor->MiraHacia(AEscena(evento->position()), EditorNovela::Mirada::empieza);
}

void MapaGeneral::mouseMoveEvent(QMouseEvent* evento)
{
    evento->accept();
    if ((evento->buttons() & Qt::LeftButton) && m_editor)
        m_editor->MiraHacia(AEscena(evento->position()), EditorNovela::Mirada::sigue);
}

bool MapaGeneral::event(QEvent* evento)
{
    // A screen reader names the map as its tooltip describes it, in the language of the day.
    if (evento->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QWidget::event(evento);
}

bool MapaGeneral::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == m_lienzo && evento->type() == QEvent::Resize)
        Situa();
    return false;
}

void MapaGeneral::Situa()
{
    if (!m_lienzo)
        return;
    const QRect lienzo = m_lienzo->rect();
    move(lienzo.right() + 1 - margen - width(), lienzo.bottom() + 1 - margen - height());
}
