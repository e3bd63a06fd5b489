#include "player/historial.h"

#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "player/delegadohistorial.h"

Historial::Historial(QWidget& panel) : platform::Component(panel) {}

void Historial::bind(platform::Binder& binder)
{
    binder.field("lineasHistorial", lineasHistorial);
    if (!lineasHistorial)
        return;
    lineasHistorial->setModel(&m_modelo);
    lineasHistorial->setItemDelegate(new DelegadoHistorial(lineasHistorial));
    // One height for every row: the view places them without asking each its size.
    lineasHistorial->setUniformItemSizes(true);
    lineasHistorial->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lineasHistorial->setSelectionMode(QAbstractItemView::NoSelection);
    lineasHistorial->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void Historial::Muestra(const PasosLectura& pasos)
{
    if (!platform::DeferredContents::prepare(widget()) || !lineasHistorial)
        return;
    m_modelo.Muestra(&pasos);
    widget().show();
    lineasHistorial->scrollToBottom();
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
