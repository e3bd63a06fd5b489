#include "app/novelasvisuales.h"

#include "editor/editornovela.h"
#include "platform/binder.h"
#include "platform/soft_assert.h"

void NovelasVisuales::OfreceManejadoresHistorial(platform::Binder& binder)
{
    binder.handler(QStringLiteral("Deshace"), [this] { Deshace(); });
    binder.handler(QStringLiteral("Rehace"), [this] { Rehace(); });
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
