/*
 * Keeps a list of rows in step with the copies it is given, cloning a template row when more are
 * needed. bind must come first, since FilaNueva needs the template and loader it stores. Muestra
 * fills the rows held in m_filas by position, and the rows' requests leave as this list's own
 * signals.
 */
#include "app/listacopiasdejadas.h"

#include "app/copiadejada.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/screen_loader.h"

#include <QBoxLayout>

ListaCopiasDejadas::ListaCopiasDejadas(QWidget& lista) : platform::Component(lista) {}

void ListaCopiasDejadas::bind(platform::Binder& binder)
{
    binder.field("filaCopiaDejada", filaCopiaDejada);
    m_cargador = binder.loader();
    // The list wakes only once shown, and the template must not show with it.
    if (filaCopiaDejada)
        filaCopiaDejada->widget().hide();
}

// Inserting at the template's index pushes the template on: if it stood at 2, the new row takes 2
// and the template moves to 3.
FilaCopiaDejada* ListaCopiasDejadas::FilaNueva()
{
    KOLMA_ASSERT(filaCopiaDejada && m_cargador, return nullptr);
    QWidget& plantilla = filaCopiaDejada->widget();
    QWidget* padre = plantilla.parentWidget();
    auto copia = m_cargador->clone(plantilla, *padre);
    if (!copia) {
        platform::Log::error(copia.error());
        return nullptr;
    }
    // Rows follow the copies' order, before the template.
    if (auto* lista = qobject_cast<QBoxLayout*>(padre->layout()))
        lista->insertWidget(lista->indexOf(&plantilla), *copia);
    auto* fila = (*copia)->findChild<FilaCopiaDejada*>(QString(), Qt::FindDirectChildrenOnly);
    if (!fila)
        return nullptr;
    // Connected once, at creation; connecting again on reuse would repeat each request.
    connect(fila, &FilaCopiaDejada::restauracionPedida, this, &ListaCopiasDejadas::restauracionPedida);
    connect(fila, &FilaCopiaDejada::descartePedido, this, &ListaCopiasDejadas::descartePedido);
    m_filas.emplace_back(fila);
    return fila;
}

void ListaCopiasDejadas::Muestra(const std::vector<CopiaDejada>& copias)
{
    // The rows made before are used again; the ones left over hide.
    std::size_t mostradas = 0;
    for (const CopiaDejada& copia : copias) {
        FilaCopiaDejada* fila = mostradas < m_filas.size() ? m_filas[mostradas].data() : FilaNueva();
        // A row that cannot be made, or that has been destroyed, ends the filling, and the later
        // rows are hidden below.
        if (!fila)
            break;
        fila->Muestra(copia);
        fila->widget().show();
        ++mostradas;
    }
    for (std::size_t sobrante = mostradas; sobrante < m_filas.size(); ++sobrante)
        if (m_filas[sobrante])
            m_filas[sobrante]->widget().hide();
    widget().setVisible(mostradas > 0);
}

void ListaCopiasDejadas::MuestraIlegible(const QString& identidad)
{
    // Hidden rows are not refilled, so they are skipped; isVisibleTo still counts a shown row
    // while the list itself is hidden.
    for (const auto& fila : m_filas)
        if (fila && fila->widget().isVisibleTo(&widget()) && fila->Identidad() == identidad)
            fila->MuestraIlegible();
}
