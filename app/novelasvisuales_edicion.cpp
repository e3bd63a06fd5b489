#include "app/novelasvisuales.h"

#include "app/inicio.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "player/novela.h"

void NovelasVisuales::OfreceManejadoresEdicion(platform::Binder& binder)
{
    binder.handler(QStringLiteral("MuestraMenuNovela"), [this] { MuestraMenuNovela(); });
    binder.handler(QStringLiteral("EditaNovela"), [this] { EditaNovela(); });
    binder.handler(QStringLiteral("CreaNovela"), [this] { PideDescarte([this] { CreaNovela(); }); });
    binder.handler(QStringLiteral("AccionaEditor"), [this] { AccionaEditor(); });
    binder.handler(QStringLiteral("SeleccionaEscena"), [this] { SeleccionaEscena(); });
    binder.handler(QStringLiteral("CreaEscena"), [this] { CreaEscena(); });
    binder.handler(QStringLiteral("QuitaEscena"), [this] { QuitaEscena(); });
    binder.handler(QStringLiteral("ConectaEscena"), [this] { ConectaEscena(); });
}

void NovelasVisuales::MuestraMenuNovela()
{
    KOLMA_ASSERT(editor, return);
    editor->AlternaMenuNovela();
}

void NovelasVisuales::EligeAccion(qint32 accion)
{
    KOLMA_ASSERT(editor, return);
    editor->EligeAccion(accion);
}

void NovelasVisuales::EditaNovela()
{
    AbreEditor();
    OfreceCopias();
}

void NovelasVisuales::AbreEditor()
{
    estado = editando;
    KOLMA_ASSERT(editor && inicio && novela, return);
    editor->Inicia();
    editor->MuestraMenuEdicion();
    EligeAccion(Opciones::editando);
    inicio->widget().hide();
    novela->widget().hide();
    editor->Muestra();
}

void NovelasVisuales::CreaNovela()
{
    KOLMA_ASSERT(editor, return);
    editor->Limpia();
    editor->Inicia();
}

void NovelasVisuales::AccionaEditor()
{
    KOLMA_ASSERT(editor, return);
    editor->AccionaLienzo();
}

void NovelasVisuales::SeleccionaEscena()
{
    EligeAccion(Opciones::editando);
}

void NovelasVisuales::CreaEscena()
{
    EligeAccion(Opciones::creando);
}

void NovelasVisuales::QuitaEscena()
{
    EligeAccion(Opciones::quitando);
}

void NovelasVisuales::ConectaEscena()
{
    EligeAccion(Opciones::conectando);
}
