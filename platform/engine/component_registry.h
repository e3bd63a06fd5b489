#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace platform {

class Component;

// Class names of the screen description mapped to the factories of their components.
// A component is made on its widget and owned by it.
class ComponentRegistry {
public:
    using Factory = std::function<Component*(QWidget&)>;

    void add(const QString& name, Factory factory);
    template <typename T> void add(const QString& name)
    {
        add(name, [](QWidget& widget) -> Component* { return new T(widget); });
    }

    bool contains(const QString& name) const { return m_factories.contains(name); }
    // The new component, or null when the name is not registered.
    Component* create(const QString& name, QWidget& widget) const;
    QStringList names() const { return m_factories.keys(); }

private:
    QHash<QString, Factory> m_factories;
};

} // namespace platform
