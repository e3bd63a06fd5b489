#pragma once

#include "platform/engine/expected.h"
#include "platform/engine/handler_table.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform {

class Component;
class ComponentRegistry;
class DeferredContents;
class Configuration;

// Loads the screen description: a Qt Designer file from the resources (":/screens/<name>")
// or from a folder, its widgets made by the screen reader (ScreenReader), which also knows the
// seam's own widget classes (platform::ImageElement, platform::TextField). Then, in order: widgets with the
// dynamic property "template" (a file name) are replaced by a copy of that template;
// components are made from the dynamic property "component" (class names, separated by
// commas); every component binds its fields; every button with a dynamic property
// "handler" (and an optional whole-number "argument") is wired to the handler of that
// name, or to each of several names separated by commas, in order; a panel with "contents" (a file
// name) reads its widgets from that file only when it is first shown or its component asks
// (DeferredContents), and its components bind then; widgets with "overlay" lay out their
// children over one another, and those with "passThrough" let touches through between their children; keyed
// texts are shown in the current language; the new components are woken. Any missing object or unknown name
// fails the whole load with one message, and nothing of it is kept.
class ScreenLoader {
public:
    ScreenLoader(const ComponentRegistry& registry, const Configuration* configuration = nullptr);
    ~ScreenLoader();

    // Empty (the default) reads from the embedded resources.
    void set_folder(const QString& folder) { m_folder = folder; }
    const QString& folder() const { return m_folder; }
    QString path_of(const QString& file) const;

    // The main screen. Its handlers stay known, so that the buttons of later template
    // copies can call them.
    Expected<std::unique_ptr<QWidget>> load(const QString& file);
    // A fresh copy of a template under parent, with its components bound within the copy.
    Expected<QWidget*> instantiate(const QString& file, QWidget& parent);
    // A fresh copy of the template that made `original` (a copy itself) under parent.
    Expected<QWidget*> clone(const QWidget& original, QWidget& parent);

    // The widgets of the description at `path`, their keyed texts shown in the current
    // language and following it, and nothing more: no components, bindings or handlers.
    // For a template whose owner makes its components itself.
    static Expected<std::unique_ptr<QWidget>> read_widgets(const QString& path);

    // Gives the panel the layout and widgets of a description read for it, as its own children.
    static void move_contents(QWidget& read_root, QWidget& panel);
    // Handlers offered by the main screen's components, and any added from outside.
    HandlerTable& handlers() { return m_handlers; }
    const Configuration* configuration() const { return m_configuration; }

private:
    struct Build;
    Expected<std::unique_ptr<QWidget>> read(const QString& file) const;
    static Expected<std::unique_ptr<QWidget>> read_description(const QString& path);
    Expected<void> prepare(Build& build);
    // The panel's contents wait for its first show, and its components for them.
    void defer_contents(QWidget& panel, std::vector<QPointer<Component>> components, QWidget& root,
                        const QString& file);
    Expected<void> build_contents(QWidget& panel, const std::vector<QPointer<Component>>& components,
                                  QWidget& root, const QString& file);

    const ComponentRegistry& m_registry;
    const Configuration* m_configuration = nullptr;
    QString m_folder;
    HandlerTable m_handlers;
    std::vector<QPointer<DeferredContents>> m_deferred;
};

} // namespace platform
