/*
 * Turns a screen description into working widgets: a file is read into a bare tree, and prepare()
 * expands its templates, makes and binds its components and wires its buttons. load(),
 * instantiate() and build_contents() each fill a Build with a root and a first scope and hand it
 * to prepare(), which adds a scope for each template copy. They share m_handlers: load() stores
 * the screen's handlers there, and later copies and late panels look names up in it, so the screen
 * has to be loaded before them if they call its handlers. Panels with contents wait in
 * DeferredContents and come back through build_contents().
 */
#include "platform/screens/screen_loader.h"

#include "platform/screens/screen_files.h"

#include "platform/engine/component.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_reader.h"
#include "platform/widgets/fitted_scroll_area.h"
#include "platform/widgets/overlay.h"
#include "platform/widgets/pass_through.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QScrollArea>

#include <vector>

namespace platform {

namespace {

constexpr char component_property[] = "component";
constexpr char template_property[] = "template";
constexpr char handler_property[] = "handler";
constexpr char argument_property[] = "argument";
constexpr char overlay_property[] = "overlay";
constexpr char pass_through_property[] = "passThrough";
constexpr char fits_contents_property[] = "fitsContents";
constexpr char contents_property[] = "contents";
// A template that includes itself, directly or not, would never end.
constexpr int deepest_template = 16;

QString describe_widget(const QWidget& widget)
{
    return QStringLiteral("\"") + widget.objectName() + QStringLiteral("\"");
}

} // namespace

// The working state of one prepare() run. The scopes form a tree kept in a vector: parent is the
// index of the scope that included this one, or -1 for the outermost, and since expansion only
// appends, a parent's index is lower than its child's.
struct ScreenLoader::Build {
    struct Scope {
        QWidget* root = nullptr;
        QString file;
        int parent = -1;
        HandlerTable handlers;
    };
    QWidget* root = nullptr;
    // The root's own components and properties were seen to already: only what lies
    // within it is new (a panel whose contents are read late).
    bool root_prepared = false;
    // Handlers beyond the outermost scope: those of the main screen, for its templates.
    const HandlerTable* outer = nullptr;
    // Grows while templates expand, which may move its elements, so the expansion passes scopes on
    // by index; references into it are taken only once expansion is over.
    std::vector<Scope> scopes;
    std::vector<std::pair<Component*, int>> components;
    // Panels whose contents are read when first shown, with the components on them, which
    // bind only then.
    struct Deferred {
        QWidget* panel = nullptr;
        int scope = 0;
        // Guarded pointers, since a component may be destroyed between the load and the first show
        // of its panel; build_contents() skips those that are gone.
        std::vector<QPointer<Component>> components;
    };
    std::vector<Deferred> deferred;
    QStringList errors;

    // Climbs from the widget to the nearest one that is the root of a scope. The climb starts at
    // the widget itself, so the root of a template copy belongs to the copy's scope and not to the
    // one around it. Widgets read late climb past their panel to the screen's root, which is scope
    // 0 in their build.
    int scope_of(const QWidget& widget) const
    {
        for (const QWidget* current = &widget; current; current = current->parentWidget())
            for (size_t index = scopes.size(); index-- > 0;)
                if (scopes[index].root == current)
                    return static_cast<int>(index);
        return 0;
    }

    // An inner handler hides an outer one of the same name. With scope 2 inside 1 inside 0, the
    // tables are asked in the order 2, 1, 0 and then outer; an empty function means that none of
    // them has the name.
    std::function<void(int)> find_handler(const QString& name, int scope) const
    {
        for (int current = scope; current >= 0; current = scopes[static_cast<size_t>(current)].parent)
            if (auto handler = scopes[static_cast<size_t>(current)].handlers.bound(name))
                return handler;
        return outer ? outer->bound(name) : std::function<void(int)>{};
    }
};

ScreenLoader::ScreenLoader(const ComponentRegistry& registry, const Configuration* configuration)
    : m_registry(registry), m_configuration(configuration)
{
}

// The builders made in defer_contents() capture this loader by plain pointer, so a
// DeferredContents that outlives it has to let its builder go, or showing its panel would call
// into a destroyed loader.
ScreenLoader::~ScreenLoader()
{
    for (const QPointer<DeferredContents>& contents : m_deferred)
        if (contents)
            contents->forget_builder();
}

QString ScreenLoader::path_of(const QString& file) const
{
    return ScreenFiles::path(file, m_folder);
}

Expected<std::unique_ptr<QWidget>> ScreenLoader::read(const QString& file) const
{
    // The screen's keyed texts are shown once it is prepared, with its components.
    return read_description(path_of(file));
}

Expected<std::unique_ptr<QWidget>> ScreenLoader::read_widgets(const QString& path)
{
    auto widgets = read_description(path);
    if (widgets)
        Localization::instance().follow(**widgets);
    return widgets;
}

Expected<std::unique_ptr<QWidget>> ScreenLoader::read_description(const QString& path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return unexpected(QStringLiteral("Cannot read the screen description ") + path +
                          QStringLiteral(": ") + source.errorString());
    auto widget = ScreenReader::read(source);
    if (!widget)
        return unexpected(QStringLiteral("Cannot read the screen description ") + path +
                          QStringLiteral(": ") + widget.error());
    return widget;
}

// The outermost scope starts with a copy of m_handlers, so buttons can call handlers that were
// added from outside before the load. The table is written back only after prepare() succeeds; on
// failure the loader keeps the handlers it had, and the unique_ptr deletes the tree.
Expected<std::unique_ptr<QWidget>> ScreenLoader::load(const QString& file)
{
    auto read_screen = read(file);
    if (!read_screen)
        return read_screen;
    std::unique_ptr<QWidget> root = std::move(read_screen).value();
    Build build;
    build.root = root.get();
    build.scopes.push_back({root.get(), file, -1, m_handlers});
    if (auto prepared = prepare(build); !prepared)
        return unexpected(prepared.error());
    m_handlers = build.scopes.front().handlers;
    Engine::instance().wake_components();
    return root;
}

// The unique_ptr keeps the copy until the end although parent already has it as a child: if
// prepare() fails, the copy is deleted and thereby leaves its parent. Its own table starts empty
// with m_handlers behind it, and what its components offer is not added to m_handlers, so two
// copies of one template can offer the same names.
Expected<QWidget*> ScreenLoader::instantiate(const QString& file, QWidget& parent)
{
    auto read_copy = read(file);
    if (!read_copy)
        return unexpected(read_copy.error());
    std::unique_ptr<QWidget> copy = std::move(read_copy).value();
    copy->setParent(&parent);
    // clone() reads this property to know which file to instantiate again.
    copy->setProperty(template_file_property, file);
    Build build;
    build.root = copy.get();
    build.outer = &m_handlers;
    build.scopes.push_back({copy.get(), file, -1, {}});
    if (auto prepared = prepare(build); !prepared)
        return unexpected(prepared.error());
    Engine::instance().wake_components();
    return copy.release();
}

// Reads the template's file again, so the new copy starts from the file's values and not from the
// present state of the original; only the object name is carried over.
Expected<QWidget*> ScreenLoader::clone(const QWidget& original, QWidget& parent)
{
    const QString file = original.property(template_file_property).toString();
    if (file.isEmpty())
        return unexpected(QStringLiteral("The object ") + describe_widget(original) +
                          QStringLiteral(" is no copy of a template, so it cannot be cloned"));
    auto copy = instantiate(file, parent);
    if (copy)
        (*copy)->setObjectName(original.objectName());
    return copy;
}

// The order of the steps matters. Expansion deletes placeholders, so the list of widgets is taken
// after it; binding fills the handler tables, so the buttons are wired after that. Problems are
// collected and not returned at once, so that one run meets as many as it can.
Expected<void> ScreenLoader::prepare(Build& build)
{
    // Templates first, so that the components of the screen can bind to their copies.
    std::function<void(QWidget&, int, int)> expand = [&](QWidget& root, int scope, int depth) {
        // Lists the placeholders of this tree before anything is replaced. Those inside a copy are
        // left to the recursive call, which knows the copy's scope and depth.
        QList<QWidget*> placeholders;
        for (QWidget* widget : root.findChildren<QWidget*>())
            if (widget->property(template_property).isValid())
                placeholders.append(widget);
        for (QWidget* placeholder : placeholders) {
            const QString file = placeholder->property(template_property).toString();
            // The outermost tree has depth 0, so copies may nest sixteen deep and a placeholder
            // inside the sixteenth is refused. Returning ends the work on this tree, as its other
            // placeholders lie just as deep.
            if (depth >= deepest_template) {
                build.errors.append(build.scopes[static_cast<size_t>(scope)].file +
                                    QStringLiteral(": the template ") + file +
                                    QStringLiteral(" includes itself"));
                return;
            }
            auto read_copy = read(file);
            if (!read_copy) {
                build.errors.append(build.scopes[static_cast<size_t>(scope)].file + QStringLiteral(": ") +
                                    read_copy.error());
                continue;
            }
            QWidget* copy = std::move(read_copy).value().release();
            QWidget* parent = placeholder->parentWidget();
            copy->setParent(parent);
            copy->setObjectName(placeholder->objectName());
            copy->setGeometry(placeholder->geometry());
            // What the placeholder sets wins over the template's own value, so one template can
            // serve in several places with a different handler, argument or textKey. A component
            // named on the placeholder ends up on the copy's root and therefore binds in the
            // copy's scope. The template property stays behind, or the copy would be marked as a
            // placeholder itself.
            for (const QByteArray& name : placeholder->dynamicPropertyNames())
                if (name != template_property)
                    copy->setProperty(name.constData(), placeholder->property(name.constData()));
            copy->setProperty(template_file_property, file);
            // replaceWidget() hands back the layout item that held the placeholder, and the caller
            // has to delete it. The recursive option also finds placeholders in nested layouts;
            // without a match the result is null, and deleting that does nothing.
            if (parent && parent->layout())
                delete parent->layout()->replaceWidget(placeholder, copy, Qt::FindChildrenRecursively);
            // Done while the placeholder still exists, so the copy takes its place in the stacking
            // order among its siblings.
            copy->stackUnder(placeholder);
            // Asks isHidden() because the widgets of a screen not yet shown are not visible
            // either, though nobody hid them.
            copy->setVisible(!placeholder->isHidden());
            delete placeholder;
            build.scopes.push_back({copy, file, scope, {}});
            expand(*copy, static_cast<int>(build.scopes.size()) - 1, depth + 1);
        }
    };
    expand(*build.root, 0, 0);

    QList<QWidget*> widgets;
    if (!build.root_prepared)
        widgets.append(build.root);
    widgets.append(build.root->findChildren<QWidget*>());

    for (QWidget* widget : std::as_const(widgets)) {
        const QString names = widget->property(component_property).toString();
        const bool deferred = widget != build.root && widget->property(contents_property).isValid();
        if (deferred)
            build.deferred.push_back({widget, build.scope_of(*widget), {}});
        // A list such as "A, B" makes A and then B on the same widget, and a widget without the
        // property makes none. Components on a panel with contents are made now but set aside,
        // because the fields they bind to may only arrive with those contents.
        for (const QString& listed : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = listed.trimmed();
            const int scope = build.scope_of(*widget);
            Component* component = m_registry.create(name, *widget);
            if (!component) {
                build.errors.append(build.scopes[static_cast<size_t>(scope)].file +
                                    QStringLiteral(": the object ") + describe_widget(*widget) +
                                    QStringLiteral(" names the component ") + name +
                                    QStringLiteral(", which is not known"));
                continue;
            }
            if (deferred)
                build.deferred.back().components.emplace_back(component);
            else
                build.components.emplace_back(component, scope);
        }
    }

    // A second pass, so that the components of this build exist before the first bind() runs,
    // whatever the order of their widgets. The binder is given the root of the component's scope,
    // which keeps equal object names in two copies of a template apart.
    for (auto& [component, scope] : build.components) {
        auto& owner = build.scopes[static_cast<size_t>(scope)];
        Binder binder(*component, *owner.root, owner.file, m_configuration, this, owner.handlers);
        component->bind(binder);
        build.errors.append(binder.errors());
    }

    for (QWidget* widget : std::as_const(widgets)) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const QString names = widget->property(handler_property).toString();
        if (!button || names.isEmpty())
            continue;
        const int scope = build.scope_of(*widget);
        const QString& file = build.scopes[static_cast<size_t>(scope)].file;
        // A button may call several handlers, named in order and separated by commas.
        std::vector<std::function<void(int)>> handlers;
        // Empty parts are kept here, unlike in the list of components, so a stray comma leads to a
        // lookup of an empty name and is not passed over in silence.
        for (const QString& listed : names.split(QLatin1Char(','))) {
            const QString name = listed.trimmed();
            auto handler = build.find_handler(name, scope);
            if (!handler) {
                build.errors.append(file + QStringLiteral(": the button ") + describe_widget(*widget) +
                                    QStringLiteral(" calls the handler ") + name +
                                    QStringLiteral(", which no component offers"));
                continue;
            }
            handlers.push_back(std::move(handler));
        }
        // Handlers get 0 when the button has no argument. A text that reads as a whole number will
        // do, so "12" gives 12, while "1x" is reported as an error.
        int argument = 0;
        const QVariant given = widget->property(argument_property);
        if (given.isValid()) {
            bool ok = false;
            argument = given.toInt(&ok);
            if (!ok) {
                build.errors.append(file + QStringLiteral(": the button ") + describe_widget(*widget) +
                                    QStringLiteral(" gives the argument \"") + given.toString() +
                                    QStringLiteral("\", which is no whole number"));
                continue;
            }
        }
        // The lambda holds its own copies of the handlers, since the Build is gone by the time of
        // a click. The button is the context object as well, so the connection ends with it.
        QObject::connect(button, &QAbstractButton::clicked, button, [handlers, argument] {
            for (const auto& handler : handlers)
                handler(argument);
        });
    }

    // Three errors give the first one followed by "(and 2 more errors)". Returning here, before
    // anything below is installed, deferred or tracked, leaves the caller only the widgets to
    // clean up.
    if (!build.errors.isEmpty()) {
        const QString first = build.errors.first();
        const qsizetype more = build.errors.size() - 1;
        return unexpected(more > 0 ? first + QStringLiteral(" (and ") + QString::number(more) +
                                         QString::fromLatin1(more == 1 ? " more error)" : " more errors)")
                                   : first);
    }

    for (QWidget* widget : std::as_const(widgets)) {
        if (widget->property(overlay_property).toBool())
            Overlay::install(*widget);
        if (widget->property(pass_through_property).toBool())
            PassThrough::install(*widget);
        if (auto* area = qobject_cast<QScrollArea*>(widget);
            area && area->property(fits_contents_property).toBool())
            FittedScrollArea::install(*area);
    }
    for (Build::Deferred& deferred : build.deferred) {
        const Build::Scope& scope = build.scopes[static_cast<size_t>(deferred.scope)];
        defer_contents(*deferred.panel, std::move(deferred.components), *scope.root, scope.file);
    }
    Localization::instance().track(*build.root);
    return {};
}

void ScreenLoader::defer_contents(QWidget& panel, std::vector<QPointer<Component>> components, QWidget& root,
                                  const QString& file)
{
    // The root is held weakly, so a panel that outlives its screen gets an error and no dangling
    // reference. The loader is held as plain this, which the destructor makes up for.
    auto builder = [this, components = std::move(components), root = QPointer<QWidget>(&root),
                    file](QWidget& target) -> Expected<void> {
        if (!root)
            return unexpected(QStringLiteral("its screen is gone"));
        return build_contents(target, components, *root, file);
    };
    // The QPointer does not own the object: the entry turns null once the object is destroyed, and
    // the destructor checks for that.
    m_deferred.emplace_back(new DeferredContents(panel, std::move(builder)));
}

Expected<void> ScreenLoader::build_contents(QWidget& panel,
                                            const std::vector<QPointer<Component>>& components, QWidget& root,
                                            const QString& file)
{
    const QString contents_file = panel.property(contents_property).toString();
    // Qt does not replace a layout that a widget already has, so move_contents() could not hand
    // over the new one; the check comes before the file is read or anything is moved.
    if (panel.layout())
        return unexpected(contents_file + QStringLiteral(": the panel has a layout of its own"));
    auto read_contents = read(contents_file);
    if (!read_contents)
        return unexpected(read_contents.error());
    // The root that was read is only a wrapper and is deleted when this function ends, so whatever
    // is to stay has to become the panel's first.
    move_contents(**read_contents, panel);
    // The widgets belong to the screen that holds the panel: its fields and handlers are
    // found there, as if they had been read with it.
    Build build;
    build.root = &panel;
    build.root_prepared = true;
    build.outer = &m_handlers;
    // The two roots differ here: build.root, the panel, limits which widgets are expanded, given
    // components and wired, while the scope's root, the whole screen, is where the binder looks
    // for fields.
    build.scopes.push_back({&root, file, -1, {}});
    // Listed before prepare() adds the components of the new widgets, so the panel's own
    // components bind first.
    for (const QPointer<Component>& component : components)
        if (component)
            build.components.emplace_back(component.data(), 0);
    // Deleting a layout does not delete the widgets in it, so these are deleted separately. The
    // panel is left without a layout or child widgets, and a further attempt would pass the layout
    // check above.
    if (auto prepared = prepare(build); !prepared) {
        delete panel.layout();
        qDeleteAll(panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        return unexpected(contents_file + QStringLiteral(": ") + prepared.error());
    }
    // Makes the new handlers known to later copies and panels. A name that is already taken keeps
    // its first handler.
    const HandlerTable& offered = build.scopes.front().handlers;
    for (const QString& name : offered.names())
        if (!m_handlers.contains(name))
            m_handlers.add(name, offered.bound(name));
    // A panel shows its layout as it is shown; one built while it is shown lays out now.
    if (panel.layout())
        panel.layout()->activate();
    Engine::instance().wake_components();
    return {};
}

void ScreenLoader::move_contents(QWidget& read_root, QWidget& panel)
{
    // The focus order the description gives, which moving the widgets would otherwise lose.
    QList<QWidget*> focus_order;
    // The focus chain is a ring, so the walk is over when it comes back to read_root.
    for (QWidget* widget = read_root.nextInFocusChain(); widget && widget != &read_root;
         widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus)
            focus_order.append(widget);
    // The panel takes the layout of what was read, and with it the widgets it lays out, so
    // that they are the panel's own children as if they had been written inside it: a press
    // beside them still reaches the panel.
    if (QLayout* layout = read_root.layout())
        panel.setLayout(layout);
    // setLayout() has already given the panel the widgets in the layout; those still under
    // read_root are placed by their geometry alone and have to be moved one by one.
    const QList<QWidget*> rest = read_root.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : rest)
        child->setParent(&panel);
    // Each call links a pair, hence the start at 1: for A, B and C it links A to B and then B to
    // C. With fewer than two widgets there is nothing to link.
    for (qsizetype index = 1; index < focus_order.size(); ++index)
        QWidget::setTabOrder(focus_order[index - 1], focus_order[index]);
    // Built while the panel is shown: what the description does not hide is shown with it.
    if (panel.isVisible())
        for (QWidget* child : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
}

} // namespace platform
