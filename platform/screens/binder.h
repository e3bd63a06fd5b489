#pragma once

#include "platform/engine/component.h"
#include "platform/engine/handler_table.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <type_traits>
#include <vector>

namespace platform {

class Configuration;
class ScreenLoader;

enum class Presence { required, optional };

// Binds one component's fields by name while its screen is loaded: objects of the
// screen, values given with the screen description (dynamic properties of the
// component's widget), configuration settings, and the handlers it offers to buttons.
// A required object that the screen lacks is recorded as an error that names the
// component, the field and the file; the loader fails on the first one.
class Binder {
public:
    Binder(Component& component, QWidget& scope, QString file, const Configuration* configuration,
           ScreenLoader* loader, HandlerTable& handlers);

    // A widget, or the component on the widget, of the field's name. The component's
    // own widget and its descendants are searched first, shallowest first, then the
    // whole screen (or the copy of a template).
    template <typename T> void field(const char* name, T*& target, Presence presence = Presence::required)
    {
        QWidget* widget = find(name, presence);
        if (!widget)
            return;
        if (T* typed = as<T>(*widget))
            target = typed;
        else
            wrong_kind(name, *widget);
    }
    template <typename T>
    void field(const char* name, QPointer<T>& target, Presence presence = Presence::required)
    {
        T* found = target.data();
        field(name, found, presence);
        target = found;
    }

    // Every child of the container of that name that is (or carries) a T, in child order.
    template <typename T>
    void list(const char* name, std::vector<T*>& target, Presence presence = Presence::required)
    {
        QWidget* container = find(name, presence);
        if (!container)
            return;
        target.clear();
        for (QObject* child : container->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                if (T* typed = as<T>(*widget))
                    target.push_back(typed);
    }

    // A dynamic property of the component's widget; when absent, the default stays.
    void value(const char* name, int& target);
    void value(const char* name, float& target);
    void value(const char* name, double& target);
    void value(const char* name, bool& target);
    void value(const char* name, QString& target);
    void value(const char* name, QColor& target);

    // A configuration value; without a configuration, or when it has none, the default stays.
    void setting(const char* name, QString& target);
    void setting(const char* name, int& target);

    // Offers a handler to the buttons of the screen: f() or f(int).
    template <typename F> void handler(const QString& name, F function)
    {
        if constexpr (std::is_invocable_v<F, int>)
            m_handlers.add(name, std::move(function), &m_component);
        else
            m_handlers.add(
                name, [function = std::move(function)](int) { function(); }, &m_component);
    }

    Component& component() const { return m_component; }
    QWidget& scope() const { return m_scope; }
    const QString& file() const { return m_file; }
    // The loader that made this screen, for components that clone templates.
    ScreenLoader* loader() const { return m_loader; }
    const QStringList& errors() const { return m_errors; }
    void fail(const QString& error);

private:
    template <typename T> static T* as(QWidget& widget)
    {
        if constexpr (std::is_base_of_v<Component, T>) {
            for (QObject* child : widget.children())
                if (auto* typed = dynamic_cast<T*>(child))
                    return typed;
            return nullptr;
        } else {
            static_assert(std::is_base_of_v<QWidget, T>, "a field is a widget or a component");
            return dynamic_cast<T*>(&widget);
        }
    }

    QWidget* find(const char* name, Presence presence);
    std::optional<QVariant> property(const char* name) const;
    void wrong_kind(const char* name, const QWidget& widget);
    void wrong_value(const char* name, const QVariant& value);
    QString describe() const;

    Component& m_component;
    QWidget& m_scope;
    QString m_file;
    const Configuration* m_configuration = nullptr;
    ScreenLoader* m_loader = nullptr;
    HandlerTable& m_handlers;
    QStringList m_errors;
};

// Where an object of a screen is found by name: shallowest first, never inside the
// copy of a template below the start (whose names belong to that copy).
QWidget* find_named(QWidget& start, const QString& name);

// Marks the root of a template's copy, with the template's file name.
inline constexpr char template_file_property[] = "templateFile";

} // namespace platform
