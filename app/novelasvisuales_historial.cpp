#include "app/novelasvisuales.h"

#include "editor/editornovela.h"
#include "platform/binder.h"
#include "platform/soft_assert.h"

#include <utility>

void NovelasVisuales::OfreceManejadoresHistorial(platform::Binder& binder)
{
    binder.handler(QStringLiteral("Deshace"), [this] { Deshace(); });
    binder.handler(QStringLiteral("Rehace"), [this] { Rehace(); });
    binder.handler(QStringLiteral("DescartaCambios"), [this] { DescartaCambios(); });
    binder.handler(QStringLiteral("CierraDescarte"), [this] { CierraDescarte(); });
}

void NovelasVisuales::Deshace()
{
    KOLMA_ASSERT(editor, return);
    editor->Deshace();
}

void NovelasVisuales::Rehace()
{
    KOLMA_ASSERT(editor, return);
    editor->Rehace();
}

void NovelasVisuales::PideDescarte(std::function<void()> accion)
{
    KOLMA_ASSERT(editor && descarte, return);
    if (estado != editando || !editor->TieneCambiosSinGuardar()) {
        accion();
        return;
    }
    m_trasDescarte = std::move(accion);
    descarte->show();
    descarte->raise();
}

void NovelasVisuales::DescartaCambios()
{
    KOLMA_ASSERT(descarte, return);
    descarte->hide();
    // The action may ask again; it runs from a copy, with nothing left waiting.
    const std::function<void()> accion = std::exchange(m_trasDescarte, {});
    if (accion)
        accion();
}

void NovelasVisuales::CierraDescarte()
{
    KOLMA_ASSERT(descarte, return);
    descarte->hide();
    m_trasDescarte = {};
}
