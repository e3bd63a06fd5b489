#include "app/traductor.h"

#include "app/idioma.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_loader.h"

#include <QBoxLayout>
#include <QMouseEvent>

Traductor::Traductor(QWidget& panel) : platform::Component(panel) {}

void Traductor::bind(platform::Binder& binder)
{
    binder.field("idioma", idioma);
    m_cargador = binder.loader();
}

void Traductor::wake()
{
    widget().installEventFilter(this);
    KOLMA_ASSERT(idioma, return);
    idioma->widget().hide();
}

void Traductor::start()
{
    ConstruyeIdiomas();
}

void Traductor::Muestra()
{
    // The panel's widgets are read when it is first shown.
    platform::DeferredContents::prepare(widget());
    // The rows are there before the panel's first frame on screen.
    ConstruyeIdiomas();
    for (const auto& fila : m_idiomas)
        if (fila)
            fila->MarcaActual();
    widget().show();
}

void Traductor::Cierra()
{
    widget().hide();
}

bool Traductor::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only a press on the veil itself, where no child of the panel lies.
    if (objeto == &widget() && evento->type() == QEvent::MouseButtonPress &&
        !widget().childAt(static_cast<QMouseEvent*>(evento)->position().toPoint()))
        Cierra();
    return false;
}

void Traductor::ConstruyeIdiomas()
{
    if (m_construidos)
        return;
    KOLMA_ASSERT(idioma && m_cargador, return);
    const QStringList nombres = platform::Localization::instance().languages();
    // A row that could not be made is tried again at the next showing, after the rows made.
    for (auto indice = qsizetype(m_idiomas.size()); indice < nombres.size(); ++indice)
        if (!ConstruyeIdioma(nombres[indice]))
            return;
    m_construidos = true;
}

bool Traductor::ConstruyeIdioma(const QString& nombre)
{
    QWidget& plantilla = idioma->widget();
    QWidget* padre = plantilla.parentWidget();
    auto copia = m_cargador->clone(plantilla, *padre);
    if (!copia) {
        platform::Log::error(QStringLiteral("The language row for ") + nombre +
                             QStringLiteral(" cannot be made: ") + copia.error());
        return false;
    }
    auto* fila = (*copia)->findChild<Idioma*>(QString(), Qt::FindDirectChildrenOnly);
    if (!fila) {
        platform::Log::error(QStringLiteral("The language row for ") + nombre +
                             QStringLiteral(" cannot be made: its copy is no language row"));
        platform::Engine::instance().destroy(**copia);
        return false;
    }
    // Rows follow the sheet's order, after the rows already made.
    if (auto* lista = qobject_cast<QBoxLayout*>(padre->layout()))
        lista->insertWidget(lista->indexOf(&plantilla), *copia);
    fila->PoneLengua(nombre);
    connect(fila, &Idioma::elegido, this, [this] { Cierra(); });
    if (fila->texto)
        fila->texto->setText(platform::Localization::instance().text(nombre, QStringLiteral("Language")));
    (*copia)->show();
    m_idiomas.emplace_back(fila);
    return true;
}
