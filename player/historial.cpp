#include "player/historial.h"

#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "player/delegadohistorial.h"

#include <QResizeEvent>
#include <QScrollBar>

Historial::Historial(QWidget& panel) : platform::Component(panel) {}

void Historial::bind(platform::Binder& binder)
{
    binder.field("lineasHistorial", lineasHistorial);
    if (!lineasHistorial)
        return;
    lineasHistorial->setModel(&m_modelo);
    lineasHistorial->setItemDelegate(new DelegadoHistorial(lineasHistorial));
    lineasHistorial->viewport()->installEventFilter(this);
    // At the top of what it shows, the log brings the rows read before.
    connect(lineasHistorial->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        if (!m_abriendo && valor == lineasHistorial->verticalScrollBar()->minimum())
            MuestraAnteriores();
    });
    lineasHistorial->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lineasHistorial->setSelectionMode(QAbstractItemView::NoSelection);
    lineasHistorial->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void Historial::Muestra(const PasosLectura& pasos)
{
    if (!platform::DeferredContents::prepare(widget()) || !lineasHistorial)
        return;
    // While the log opens its range changes on its own: that is no reader scrolling to the top.
    m_abriendo = true;
    m_modelo.Muestra(&pasos);
    widget().show();
    MuestraUltima();
    m_abriendo = false;
}

void Historial::MuestraUltima()
{
    // Laid out at once, so that the end of the log is known: a log that fits starts at the top.
    lineasHistorial->doItemsLayout();
    lineasHistorial->scrollToBottom();
}

void Historial::MuestraAnteriores()
{
    const int antes = lineasHistorial->visualRect(m_modelo.index(0, 0)).top();
    const int nuevas = m_modelo.MuestraAnteriores();
    if (nuevas == 0)
        return;
    lineasHistorial->doItemsLayout();
    // What was in view stays where it was, the new rows above it.
    const int despues = lineasHistorial->visualRect(m_modelo.index(nuevas, 0)).top();
    QScrollBar& barra = *lineasHistorial->verticalScrollBar();
    barra.setValue(barra.value() + despues - antes);
}

bool Historial::eventFilter(QObject* objeto, QEvent* evento)
{
    // The rows wrap to the view's width: a new width measures them again, and a log that showed
    // its latest row goes on showing it.
    if (lineasHistorial && objeto == lineasHistorial->viewport() && evento->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(evento)->oldSize().width() != lineasHistorial->viewport()->width()) {
        const QScrollBar& barra = *lineasHistorial->verticalScrollBar();
        const bool alFinal = barra.value() == barra.maximum();
        lineasHistorial->doItemsLayout();
        if (alFinal)
            lineasHistorial->scrollToBottom();
    }
    return platform::Component::eventFilter(objeto, evento);
}

void Historial::Oculta()
{
    widget().hide();
    // The steps change as the reading goes on; the log reads them again when it opens.
    m_modelo.Muestra(nullptr);
}

void Historial::Enfoca()
{
    if (lineasHistorial)
        lineasHistorial->setFocus(Qt::OtherFocusReason);
}
