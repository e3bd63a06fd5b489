/*
 * Turns a Qt Designer XML description into a tree of widgets. The text is first read whole into
 * nested Element values, and only a document that parses without error goes on to Builder. Builder
 * walks it recursively: a widget takes its properties, its child widgets and its layout, a layout
 * its items, and an item leads back to widgets, inner layouts or spacers. The first failure is
 * kept in m_error, so the caller gets either a finished tree or one message with a line number. A
 * widget or layout class outside the two lists here fails the read.
 */
#include "platform/screens/screen_reader.h"

#include "platform/widgets/flow_layout.h"
#include "platform/widgets/image_element.h"
#include "platform/widgets/reveal_label.h"
#include "platform/widgets/text_field.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QSizePolicy>
#include <QSlider>
#include <QSpacerItem>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

namespace {

using WidgetMaker = std::function<QWidget*(QWidget* parent)>;

// The widget classes a description may name: the one place that says which.
const QHash<QString, WidgetMaker>& widget_makers()
{
    // Filled on the first call and shared from then on, so build_widget() can compare an iterator
    // from one call with the end from another.
    static const QHash<QString, WidgetMaker> makers{
        {QStringLiteral("QWidget"), [](QWidget* parent) { return new QWidget(parent); }},
        {QStringLiteral("QFrame"), [](QWidget* parent) { return new QFrame(parent); }},
        {QStringLiteral("QLabel"), [](QWidget* parent) { return new QLabel(parent); }},
        {QStringLiteral("QPushButton"), [](QWidget* parent) { return new QPushButton(parent); }},
        {QStringLiteral("QCheckBox"), [](QWidget* parent) { return new QCheckBox(parent); }},
        {QStringLiteral("QLineEdit"), [](QWidget* parent) { return new QLineEdit(parent); }},
        {QStringLiteral("QPlainTextEdit"), [](QWidget* parent) { return new QPlainTextEdit(parent); }},
        {QStringLiteral("QScrollArea"), [](QWidget* parent) { return new QScrollArea(parent); }},
        {QStringLiteral("QListView"), [](QWidget* parent) { return new QListView(parent); }},
        {QStringLiteral("QSlider"), [](QWidget* parent) { return new QSlider(parent); }},
        {QStringLiteral("platform::ImageElement"), [](QWidget* parent) { return new ImageElement(parent); }},
        {QStringLiteral("platform::TextField"), [](QWidget* parent) { return new TextField(parent); }},
        {QStringLiteral("platform::RevealLabel"), [](QWidget* parent) { return new RevealLabel(parent); }},
    };
    return makers;
}

// The layout is made without a parent; build_layout() attaches it, and turns a null result into an
// error that names the class.
QLayout* make_layout(const QString& class_name)
{
    if (class_name == QLatin1String("QVBoxLayout"))
        return new QVBoxLayout;
    if (class_name == QLatin1String("QHBoxLayout"))
        return new QHBoxLayout;
    if (class_name == QLatin1String("platform::FlowLayout"))
        return new FlowLayout;
    return nullptr;
}

// "Qt::AlignLeft|Qt::AlignVCenter" as the keys that a property of that enumeration reads.
QString without_scopes(const QString& keys)
{
    QStringList bare;
    // Keeps what follows the last "::", so Qt::Orientation::Horizontal becomes Horizontal, and a
    // key without a scope stays as it is.
    for (const QString& key : keys.split(u'|', Qt::SkipEmptyParts))
        bare.append(key.trimmed().section(QStringLiteral("::"), -1));
    return bare.join(u'|');
}

// One unknown key makes keysToValue() refuse the whole list, so the known keys beside it are
// dropped too. The empty alignment returned then is also what a missing attribute gives, and to a
// layout it means that the item fills its cell.
Qt::Alignment alignment_of(const QString& keys)
{
    const QMetaEnum flags = QMetaEnum::fromType<Qt::Alignment>();
    bool known = false;
    const int value = flags.keysToValue(without_scopes(keys).toLatin1().constData(), &known);
    return known ? Qt::Alignment(value) : Qt::Alignment();
}

// A missing or unknown key gives the caller's fallback and no error: Preferred for a widget's size
// policy, Expanding for a spacer.
QSizePolicy::Policy size_policy_of(const QString& key, QSizePolicy::Policy fallback)
{
    const QMetaEnum policies = QMetaEnum::fromType<QSizePolicy::Policy>();
    bool known = false;
    const int value = policies.keyToValue(without_scopes(key).toLatin1().constData(), &known);
    return known ? QSizePolicy::Policy(value) : fallback;
}

// An element of the description as read, with its line for the messages.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    // Includes the line breaks and indentation between child elements, which is why numbers, keys
    // and names are trimmed where they are used.
    QString text;
    // The children are held by value, so a whole description is freed together with its outermost
    // element.
    std::vector<Element> children;
    qint64 line = 0;

    QString attribute(QLatin1StringView key) const { return attributes.value(key).toString(); }
};

// Reads the element the reader stands on, with all it holds.
Element read_element(QXmlStreamReader& xml)
{
    Element element{xml.name().toString(), xml.attributes(), {}, {}, xml.lineNumber()};
    // A recursive call consumes its child's end tag, so the first end tag seen in this loop is
    // this element's own. On malformed or cut-off input atEnd() turns true and each level returns
    // what it has; ScreenReader::read() finds the error afterwards.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            element.children.push_back(read_element(xml));
        else if (xml.isCharacters())
            element.text += xml.text();
        else if (xml.isEndElement())
            break;
    }
    return element;
}

// Text that is no whole number counts as 0, without an error.
int whole_number(const Element& element)
{
    return element.text.trimmed().toInt();
}

// The whole-number children of an element, by name.
QHash<QString, int> numbers_of(const Element& element)
{
    // A name that occurs twice keeps its last number, and one that is missing reads as 0 through
    // value().
    QHash<QString, int> numbers;
    for (const Element& child : element.children)
        numbers.insert(child.name, whole_number(child));
    return numbers;
}

// The value of a property element: an enumeration or a set of flags as its keys without
// their scopes, which a property of that enumeration takes as they are.
QVariant value_of(const Element& property)
{
    // An invalid variant means that there is no usable value; apply_property() then leaves the
    // widget's property alone.
    if (property.children.empty())
        return {};
    // The tag of the first child names the type and its content is the value; further children are
    // not looked at.
    const Element& value = property.children.front();
    const QString& type = value.name;
    // A string is passed on exactly as written, since spaces and line breaks may belong to the
    // shown text; the types that follow are trimmed before they are read.
    if (type == QLatin1String("string"))
        return value.text;
    if (type == QLatin1String("bool"))
        return value.text.trimmed() == QLatin1String("true");
    if (type == QLatin1String("number"))
        return whole_number(value);
    if (type == QLatin1String("double"))
        return value.text.trimmed().toDouble();
    if (type == QLatin1String("enum") || type == QLatin1String("set"))
        return without_scopes(value.text);
    const QHash<QString, int> parts = numbers_of(value);
    if (type == QLatin1String("rect"))
        return QRect(parts.value(QStringLiteral("x")), parts.value(QStringLiteral("y")),
                     parts.value(QStringLiteral("width")), parts.value(QStringLiteral("height")));
    if (type == QLatin1String("size"))
        return QSize(parts.value(QStringLiteral("width")), parts.value(QStringLiteral("height")));
    // Red, green and blue are child elements, but alpha is an attribute; without it the colour is
    // opaque, with an alpha of 255.
    if (type == QLatin1String("color")) {
        const QString alpha = value.attribute(QLatin1String("alpha"));
        return QColor(parts.value(QStringLiteral("red")), parts.value(QStringLiteral("green")),
                      parts.value(QStringLiteral("blue")), alpha.isEmpty() ? 255 : alpha.toInt());
    }
    // The two policies are attributes, the stretches child elements, and a stretch that is not
    // given is 0.
    if (type == QLatin1String("sizepolicy")) {
        QSizePolicy policy(
            size_policy_of(value.attribute(QLatin1String("hsizetype")), QSizePolicy::Preferred),
            size_policy_of(value.attribute(QLatin1String("vsizetype")), QSizePolicy::Preferred));
        policy.setHorizontalStretch(parts.value(QStringLiteral("horstretch")));
        policy.setVerticalStretch(parts.value(QStringLiteral("verstretch")));
        return QVariant::fromValue(policy);
    }
    // A type not handled above, such as font, ends here, so its property is skipped and the read
    // goes on.
    return {};
}

// Builds the widgets of a description read whole: a widget's own widgets are made before the
// widgets of its layout, so that stacking and focus follow the same order as in Designer.
class Builder {
public:
    Expected<std::unique_ptr<QWidget>> build(const Element& ui)
    {
        // Only the first widget element becomes the root. When m_error is set, leaving the
        // function deletes whatever had been built under it.
        std::unique_ptr<QWidget> root;
        QStringList tab_stops;
        for (const Element& child : ui.children) {
            if (child.name == QLatin1String("widget") && !root)
                root.reset(build_widget(child, nullptr));
            else if (child.name == QLatin1String("tabstops"))
                for (const Element& stop : child.children)
                    tab_stops.append(stop.text.trimmed());
            if (!m_error.isEmpty())
                return unexpected(m_error);
        }
        if (!root)
            return unexpected(QStringLiteral("line %1: the description holds no widget").arg(ui.line));
        // Tab stops go by object name, so they wait until the whole tree exists, wherever their
        // element stands in the description.
        apply_tab_stops(*root, tab_stops);
        return root;
    }

private:
    // Later reasons are dropped, so the message points to where the reading first went wrong. The
    // reason is filled in last, which keeps a percent sign in it from being taken for a place
    // marker.
    void fail(const Element& element, const QString& reason)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1: %2").arg(element.line).arg(reason);
    }

    // Returns null only when the class of this very element is unknown. A failure further down
    // still returns the widget, with m_error set, so callers have to look at both. The new widget
    // belongs to its parent, and the outermost one to the unique_ptr in build().
    QWidget* build_widget(const Element& element, QWidget* parent)
    {
        const QString class_name = element.attribute(QLatin1String("class"));
        const auto maker = widget_makers().constFind(class_name);
        if (maker == widget_makers().constEnd()) {
            fail(element, QStringLiteral("the widget class ") + class_name + QStringLiteral(" is not known"));
            return nullptr;
        }
        QWidget* widget = (*maker)(parent);
        widget->setObjectName(element.attribute(QLatin1String("name")));
        for (const Element& child : element.children)
            if (child.name == QLatin1String("property"))
                apply_property(*widget, child, parent == nullptr);
        for (const Element& child : element.children)
            if (child.name == QLatin1String("widget") && m_error.isEmpty())
                build_widget(child, widget);
        // The layout is built before setWidget() below, because a scroll area needs its content's
        // layout to be in place by then.
        for (const Element& child : element.children)
            if (child.name == QLatin1String("layout") && m_error.isEmpty())
                build_layout(child, widget, nullptr, *widget);
        // A scroll area's content goes in whole, as Designer puts it in.
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            area->setWidget(widget);
        return widget;
    }

    // The outermost widget takes the size of its geometry; where it goes is its window's.
    static void apply_property(QWidget& widget, const Element& property, bool is_root)
    {
        const QString name = property.attribute(QLatin1String("name"));
        const QVariant value = value_of(property);
        if (!value.isValid())
            return;
        // The other names go to setProperty(), which makes a dynamic property of a name that the
        // class does not declare. That is how component, handler, textKey and the like come to be
        // on a widget for the loader to find.
        if (is_root && name == QLatin1String("geometry"))
            widget.resize(value.toRect().size());
        else
            widget.setProperty(name.toLatin1().constData(), value);
    }

    // Either owner or outer is given, never both: owner for a layout that sits on a widget, outer
    // for one nested in another layout. A layout cannot be the parent of a widget, so
    // children_parent is handed down unchanged through nested layouts and becomes the parent of
    // the widgets in them.
    QLayout* build_layout(const Element& element, QWidget* owner, QLayout* outer, QWidget& children_parent)
    {
        const QString class_name = element.attribute(QLatin1String("class"));
        QLayout* layout = make_layout(class_name);
        if (!layout) {
            fail(element, QStringLiteral("the layout class ") + class_name + QStringLiteral(" is not known"));
            return nullptr;
        }
        layout->setObjectName(element.attribute(QLatin1String("name")));
        // Attached before it is filled, so that the items below are added to a layout which
        // already has its place in the tree.
        if (owner)
            owner->setLayout(layout);
        else if (auto* box = qobject_cast<QBoxLayout*>(outer))
            box->addLayout(layout);
        else
            outer->addItem(layout);
        // Each side is a property of its own, while the layout takes all four together. The sides
        // not named keep their present value: from 9 all round, a topMargin of 0 gives 9, 0, 9, 9.
        // If none is named, nothing is set and the margins stay those of the style.
        std::optional<QMargins> margins;
        for (const Element& child : element.children) {
            if (child.name != QLatin1String("property"))
                continue;
            const QString name = child.attribute(QLatin1String("name"));
            const QVariant value = value_of(child);
            if (name.endsWith(QLatin1String("Margin"))) {
                if (!margins)
                    margins = layout->contentsMargins();
                set_margin(*margins, name, value.toInt());
            } else if (value.isValid()) {
                layout->setProperty(name.toLatin1().constData(), value);
            }
        }
        if (margins)
            layout->setContentsMargins(*margins);
        for (const Element& child : element.children)
            if (child.name == QLatin1String("item") && m_error.isEmpty())
                build_item(child, *layout, children_parent);
        return layout;
    }

    // A name that ends in Margin but is none of these four changes nothing.
    static void set_margin(QMargins& margins, const QString& name, int value)
    {
        if (name == QLatin1String("leftMargin"))
            margins.setLeft(value);
        else if (name == QLatin1String("topMargin"))
            margins.setTop(value);
        else if (name == QLatin1String("rightMargin"))
            margins.setRight(value);
        else if (name == QLatin1String("bottomMargin"))
            margins.setBottom(value);
    }

    void build_item(const Element& item, QLayout& layout, QWidget& children_parent)
    {
        const Qt::Alignment alignment = alignment_of(item.attribute(QLatin1String("alignment")));
        auto* box = qobject_cast<QBoxLayout*>(&layout);
        for (const Element& child : item.children) {
            if (child.name == QLatin1String("widget")) {
                // Null means that fail() has already recorded the reason, so skipping is enough
                // here; build() returns the error.
                QWidget* widget = build_widget(child, &children_parent);
                if (!widget)
                    continue;
                // A box takes the alignment along with the widget. Other layouts get it in a
                // second step, which has to follow addWidget() because setAlignment() looks for
                // the widget among the layout's items.
                if (box) {
                    box->addWidget(widget, 0, alignment);
                } else {
                    layout.addWidget(widget);
                    if (alignment)
                        layout.setAlignment(widget, alignment);
                }
            } else if (child.name == QLatin1String("layout")) {
                // build_layout() has already put the inner layout into this one, so only its
                // alignment is left to set.
                QLayout* inner = build_layout(child, nullptr, &layout, children_parent);
                if (inner && alignment)
                    layout.setAlignment(inner, alignment);
            } else if (child.name == QLatin1String("spacer")) {
                // The layout takes over the spacer and deletes it with its other items.
                layout.addItem(make_spacer(child));
            }
        }
    }

    // A spacer grows along its orientation as its size type says, and keeps to its hint across.
    static QSpacerItem* make_spacer(const Element& spacer)
    {
        Qt::Orientation orientation = Qt::Horizontal;
        QSizePolicy::Policy size_type = QSizePolicy::Expanding;
        QSize hint;
        for (const Element& property : spacer.children) {
            const QString name = property.attribute(QLatin1String("name"));
            const QVariant value = value_of(property);
            // value_of() has already removed the scope, so Qt::Vertical and
            // Qt::Orientation::Vertical both arrive as Vertical; any other text counts as
            // horizontal.
            if (name == QLatin1String("orientation"))
                orientation = value.toString() == QLatin1String("Vertical") ? Qt::Vertical : Qt::Horizontal;
            else if (name == QLatin1String("sizeType"))
                size_type = size_policy_of(value.toString(), QSizePolicy::Expanding);
            else if (name == QLatin1String("sizeHint"))
                hint = value.toSize();
        }
        // A vertical spacer with a hint of 20 by 40 and the type Expanding is at least 20 wide and
        // grows in height from 40.
        return orientation == Qt::Horizontal
                   ? new QSpacerItem(hint.width(), hint.height(), size_type, QSizePolicy::Minimum)
                   : new QSpacerItem(hint.width(), hint.height(), QSizePolicy::Minimum, size_type);
    }

    // Focus moves from each named widget to the next; a name the screen lacks is passed over.
    static void apply_tab_stops(QWidget& root, const QStringList& names)
    {
        // Moves on only when a widget is found: for the names a, x and b on a screen without x,
        // focus goes from a straight to b.
        QWidget* previous = nullptr;
        for (const QString& name : names) {
            QWidget* widget = root.findChild<QWidget*>(name);
            if (!widget)
                continue;
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }

    // Empty as long as nothing has failed. It is never cleared, so a Builder serves for one
    // description, and read() makes a new one each time.
    QString m_error;
};

} // namespace

Expected<std::unique_ptr<QWidget>> ScreenReader::read(QIODevice& source)
{
    QXmlStreamReader xml(&source);
    // Steps over the XML declaration and any comments to the outermost element and leaves the
    // reader standing on it, which is where read_element() has to begin.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("ui"))
        return unexpected(QStringLiteral("line %1: this is no screen description").arg(xml.lineNumber()));
    const Element ui = read_element(xml);
    // Has to come before the build: a file that breaks off halfway still yields an Element with
    // the part that was read, and that would otherwise become an incomplete screen.
    if (xml.hasError())
        return unexpected(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    return Builder().build(ui);
}

} // namespace platform
