/*
 * Turns the names a component gives for its fields into widgets, property values and settings.
 * Widgets are looked up breadth first, below the component's own widget and then in the wider
 * scope; values come from the properties of that widget and settings from the configuration. A
 * value or setting that is absent or unreadable leaves the target as it was. Failures do not stop
 * the binding: each adds a message to a list, so one pass can gather several.
 */
#include "platform/screens/binder.h"

#include "platform/files/configuration.h"

#include <QQueue>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include <optional>

namespace platform {

QWidget* find_named(QWidget& start, const QString& name)
{
    // The queue gives the order: a match two levels down is met before one three levels down, and
    // siblings are met in child order.
    QQueue<QWidget*> waiting;
    waiting.enqueue(&start);
    while (!waiting.isEmpty()) {
        QWidget* widget = waiting.dequeue();
        if (widget->objectName() == name)
            return widget;
        // The root of a template's copy has already been compared by name, so it can be found
        // itself; only what lies below it is skipped. The start is exempt, or a search that begins
        // at a copy's root would see nothing inside it.
        if (widget != &start && widget->property(template_file_property).isValid())
            continue;
        for (QObject* child : widget->children())
            if (auto* child_widget = qobject_cast<QWidget*>(child))
                waiting.enqueue(child_widget);
    }
    return nullptr;
}

Binder::Binder(Component& component, QWidget& scope, QString file, const Configuration* configuration,
               ScreenLoader* loader, HandlerTable& handlers)
    : m_component(component), m_scope(scope), m_file(std::move(file)), m_configuration(configuration),
      m_loader(loader), m_handlers(handlers)
{
}

namespace {

// The component's own class, also when it declares no meta-object of its own.
QString class_name(const Component& component)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the name comes from the meta-object, which may be that of a base class.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status), &std::free);
    QString text = status == 0 && name ? QString::fromLatin1(name.get())
                                       : QString::fromLatin1(component.metaObject()->className());
    return text.remove(QStringLiteral("(anonymous namespace)::"));
}

} // namespace

QString Binder::describe() const
{
    return m_file + QStringLiteral(": the component ") + class_name(m_component) + QStringLiteral(" on \"") +
           m_component.widget().objectName() + QStringLiteral("\"");
}

void Binder::fail(const QString& error)
{
    m_errors.append(error);
}

QWidget* Binder::find(const char* name, Presence presence)
{
    const QString object_name = QString::fromLatin1(name);
    QWidget* found = find_named(m_component.widget(), object_name);
    // Reached only when the component's own subtree has no match, so a nearby object hides one of
    // the same name elsewhere on the screen.
    if (!found)
        found = find_named(m_scope, object_name);
    if (!found && presence == Presence::required)
        fail(describe() + QStringLiteral(" needs the object \"") + object_name +
             QStringLiteral("\" for its field ") + object_name + QStringLiteral(", and the screen has none"));
    return found;
}

// For an object that was found but is not of the field's type; the message gives its actual class,
// and the field keeps its earlier value.
void Binder::wrong_kind(const char* name, const QWidget& widget)
{
    fail(describe() + QStringLiteral(" cannot take the object \"") + QString::fromLatin1(name) +
         QStringLiteral("\" (") + QString::fromLatin1(widget.metaObject()->className()) +
         QStringLiteral(") for its field ") + QString::fromLatin1(name) +
         QStringLiteral(": it is of another kind"));
}

void Binder::wrong_value(const char* name, const QVariant& value)
{
    fail(describe() + QStringLiteral(" cannot read its value ") + QString::fromLatin1(name) +
         QStringLiteral(" from \"") + value.toString() + QStringLiteral("\""));
}

std::optional<QVariant> Binder::property(const char* name) const
{
    // QObject::property reads declared properties as well as dynamic ones, so a value named like a
    // property of the widget, such as "width", would read the widget's own.
    const QVariant value = m_component.widget().property(name);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

void Binder::value(const char* name, int& target)
{
    const auto value = property(name);
    if (!value)
        return;
    // The conversion goes to a local first, so text such as "abc" is reported without overwriting
    // the default with the 0 that toInt returns.
    bool ok = false;
    const int number = value->toInt(&ok);
    ok ? void(target = number) : wrong_value(name, *value);
}

void Binder::value(const char* name, float& target)
{
    // Starts from the current value, so when the double overload leaves it alone the same number
    // is written back.
    double wide = target;
    value(name, wide);
    target = static_cast<float>(wide);
}

void Binder::value(const char* name, double& target)
{
    const auto value = property(name);
    if (!value)
        return;
    bool ok = false;
    const double number = value->toDouble(&ok);
    ok ? void(target = number) : wrong_value(name, *value);
}

void Binder::value(const char* name, bool& target)
{
    const auto value = property(name);
    if (!value)
        return;
    // The value may be a real bool or text. Text is compared without case or outer spaces, so "
    // True " is true; "yes" matches neither pair and is reported.
    if (value->typeId() == QMetaType::Bool) {
        target = value->toBool();
        return;
    }
    const QString text = value->toString().trimmed().toLower();
    if (text == QStringLiteral("true") || text == QStringLiteral("1"))
        target = true;
    else if (text == QStringLiteral("false") || text == QStringLiteral("0"))
        target = false;
    else
        wrong_value(name, *value);
}

void Binder::value(const char* name, QString& target)
{
    if (const auto value = property(name))
        target = value->toString();
}

void Binder::value(const char* name, QColor& target)
{
    const auto value = property(name);
    if (!value)
        return;
    // Text goes through Qt's colour parser, which takes names and forms like "#ff8000"; what it
    // cannot read becomes an invalid colour and is reported below.
    const QColor color =
        value->typeId() == QMetaType::QColor ? value->value<QColor>() : QColor::fromString(value->toString());
    color.isValid() ? void(target = color) : wrong_value(name, *value);
}

void Binder::setting(const char* name, QString& target)
{
    if (!m_configuration)
        return;
    if (const auto value = m_configuration->value(QString::fromLatin1(name)))
        target = *value;
}

void Binder::setting(const char* name, int& target)
{
    if (!m_configuration)
        return;
    const auto value = m_configuration->value(QString::fromLatin1(name));
    if (!value)
        return;
    // Only whole numbers pass: "12" is stored, while "12.5" or an empty text leaves the default
    // and records an error.
    bool ok = false;
    const int number = value->toInt(&ok);
    if (ok)
        target = number;
    else
        fail(describe() + QStringLiteral(" cannot read its setting ") + QString::fromLatin1(name) +
             QStringLiteral(" from \"") + *value + QStringLiteral("\": a whole number is needed"));
}

} // namespace platform
