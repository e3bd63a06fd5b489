#pragma once

// An editor on a shown panel of a given size, made from the real screen description: the
// editor's part of main.ui with its menus and its action menu, its components made and
// bound by name and its overlays laid out as the screen loader does it. The buttons'
// handlers belong to the application and stay unwired.
#include "editor/canvasextensions.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/engine/engine.h"
#include "platform/engine/handler_table.h"
#include "platform/screens/binder.h"
#include "platform/screens/screen_files.h"
#include "platform/screens/screen_loader.h"
#include "platform/screens/screen_service.h"
#include "platform/widgets/overlay.h"
#include "platform/widgets/pass_through.h"

#include <QGraphicsProxyWidget>
#include <QStringList>
#include <QWidget>

#include <memory>

// The screen centre of one of a scene's anchors (`entrada1`, `salida4`), where the template's
// description places it within the node; empty when the template has no such anchor.
inline QPointF CentroDeAncla(EditorNovela& editor, const Escena& escena, const QString& nombre)
{
    if (!editor.Plantilla() || !editor.Lienzo() || !escena.Nodo())
        return {};
    const QWidget& plantilla = *editor.Plantilla();
    const auto* ancla = plantilla.findChild<QWidget*>(nombre);
    if (!ancla)
        return {};
    const QRectF enNodo(ancla->mapTo(&plantilla, QPointF()), QSizeF(ancla->size()));
    return CanvasExtensions::ElementToScreen(editor.Lienzo()->placement_of(*escena.Nodo(), enNodo)).center();
}

struct EditorPanel {
    EditorPanel(int ancho, int alto)
    {
        // Time and components start afresh with every panel.
        platform::Engine::instance().reset();
        const QString archivo = QStringLiteral("main.ui");
        auto leida = platform::ScreenLoader::read_widgets(platform::ScreenFiles::path(archivo));
        if (!leida) {
            errores << leida.error();
            return;
        }
        std::unique_ptr<QWidget> pantalla = std::move(leida).value();
        auto* parte = pantalla->findChild<QWidget*>(QStringLiteral("editor"));
        // The menus and the action menu live in a description of their own, read into their place.
        auto* herramientas =
            parte ? parte->findChild<QWidget*>(QStringLiteral("herramientasEditor")) : nullptr;
        const QString contenido = herramientas ? herramientas->property("contents").toString() : QString();
        auto leidas = platform::ScreenLoader::read_widgets(platform::ScreenFiles::path(contenido));
        if (!leidas) {
            errores << leidas.error();
            return;
        }
        platform::ScreenLoader::move_contents(**leidas, *herramientas);
        auto* paleta = parte->findChild<QWidget*>(QStringLiteral("opciones"));
        if (!paleta) {
            errores << QStringLiteral("main.ui has no editor with an action menu");
            return;
        }
        parte->setParent(nullptr);
        panel.reset(parte);
        pantalla.reset();
        panel->resize(ancho, alto);

        editor = new EditorNovela(*panel);
        opciones = new Opciones(*paleta);
        for (platform::Component* componente :
             {static_cast<platform::Component*>(editor), static_cast<platform::Component*>(opciones)}) {
            platform::Binder enlace(*componente, *panel, archivo, nullptr, nullptr, manejadores);
            componente->bind(enlace);
            errores << enlace.errors();
        }
        QList<QWidget*> widgets = panel->findChildren<QWidget*>();
        widgets.prepend(panel.get());
        for (QWidget* widget : std::as_const(widgets)) {
            if (widget->property("overlay").toBool())
                platform::Overlay::install(*widget);
            if (widget->property("passThrough").toBool())
                platform::PassThrough::install(*widget);
        }
        editor->PreparaHerramientas();
        platform::Engine::instance().wake_components();
        // The panel is the whole screen.
        platform::ScreenService::set_window(panel.get());
        panel->show();
        paso();
    }

    ~EditorPanel()
    {
        platform::ScreenService::set_window(nullptr);
        panel.reset();
        platform::Engine::instance().reset();
    }
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    static void paso() { platform::Engine::instance().step(1.0 / 60); }

    // What kept the panel from being made; empty when it is there.
    QStringList errores;
    platform::HandlerTable manejadores;
    std::unique_ptr<QWidget> panel;
    EditorNovela* editor = nullptr;
    Opciones* opciones = nullptr;
};
