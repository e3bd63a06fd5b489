#include "platform/screens/widget_clone.h"

#include "platform/screens/localization.h"
#include "platform/widgets/image_element.h"
#include "platform/widgets/text_field.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// The exact classes `make_like` copies with everything a description can set on them.
bool is_copyable(const QWidget& widget)
{
    static const QByteArray kinds[] = {"QWidget",
                                       "QFrame",
                                       "QLabel",
                                       "QLineEdit",
                                       "QPlainTextEdit",
                                       "QPushButton",
                                       "platform::ImageElement",
                                       "platform::TextField"};
    const QByteArray kind(widget.metaObject()->className());
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// The children a description gives a widget; the fields make their own inner parts.
QList<const QWidget*> described_children(const QWidget& model)
{
    QList<const QWidget*> children;
    if (qobject_cast<const QLineEdit*>(&model) || qobject_cast<const QPlainTextEdit*>(&model) ||
        qobject_cast<const TextField*>(&model))
        return children;
    // A child that only marks a place (its owner paints it and reads where it lies from the
    // description) is not made again in a copy, nor one that its owner makes when needed.
    for (QObject* child : model.children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow() &&
                                                          !widget->property(place_only_property).toBool() &&
                                                          !widget->property(on_demand_property).toBool())
            children.append(widget);
    return children;
}

const QWidget* first_uncopyable(const QWidget& model)
{
    if (!is_copyable(model))
        return &model;
    for (const QWidget* child : described_children(model))
        if (const QWidget* found = first_uncopyable(*child))
            return found;
    return nullptr;
}

QWidget* make_like(const QWidget& model, QWidget* parent)
{
    if (auto* label = qobject_cast<const QLabel*>(&model)) {
        auto* copy = new QLabel(parent);
        copy->setText(label->text());
        copy->setAlignment(label->alignment());
        copy->setScaledContents(label->hasScaledContents());
        copy->setWordWrap(label->wordWrap());
        return copy;
    }
    if (auto* image = qobject_cast<const ImageElement*>(&model)) {
        auto* copy = new ImageElement(parent);
        copy->set_colour(image->colour());
        copy->set_display_image(image->display_image());
        return copy;
    }
    if (auto* field = qobject_cast<const TextField*>(&model)) {
        auto* copy = new TextField(parent);
        copy->setMultiLine(field->isMultiLine());
        copy->setText(field->text());
        copy->setPlaceholderText(field->placeholderText());
        return copy;
    }
    if (auto* line = qobject_cast<const QLineEdit*>(&model)) {
        auto* copy = new QLineEdit(parent);
        copy->setText(line->text());
        copy->setPlaceholderText(line->placeholderText());
        return copy;
    }
    if (auto* text = qobject_cast<const QPlainTextEdit*>(&model)) {
        auto* copy = new QPlainTextEdit(parent);
        copy->setPlainText(text->toPlainText());
        copy->setPlaceholderText(text->placeholderText());
        copy->setVerticalScrollBarPolicy(text->verticalScrollBarPolicy());
        copy->setHorizontalScrollBarPolicy(text->horizontalScrollBarPolicy());
        return copy;
    }
    if (auto* button = qobject_cast<const QPushButton*>(&model)) {
        auto* copy = new QPushButton(parent);
        copy->setText(button->text());
        copy->setFlat(button->isFlat());
        return copy;
    }
    if (auto* frame = qobject_cast<const QFrame*>(&model)) {
        auto* copy = new QFrame(parent);
        copy->setFrameStyle(frame->frameStyle());
        return copy;
    }
    return new QWidget(parent);
}

// The copy of `model` and its children; `keyed` is raised when any of them carries a
// translation key.
QWidget* copy_tree(const QWidget& model, QWidget* parent, bool& keyed)
{
    QWidget* copy = make_like(model, parent);
    copy->setObjectName(model.objectName());
    // Limits and a font are copied only where the description set them: setting even the
    // default ones costs every copied widget a block of its own.
    if (model.minimumSize() != copy->minimumSize())
        copy->setMinimumSize(model.minimumSize());
    if (model.maximumSize() != copy->maximumSize())
        copy->setMaximumSize(model.maximumSize());
    copy->setGeometry(model.geometry());
    if (model.testAttribute(Qt::WA_SetFont))
        copy->setFont(model.font());
    if (model.testAttribute(Qt::WA_SetPalette))
        copy->setPalette(model.palette());
    if (!model.styleSheet().isEmpty())
        copy->setStyleSheet(model.styleSheet());
    copy->setToolTip(model.toolTip());
    for (const QByteArray& name : model.dynamicPropertyNames()) {
        copy->setProperty(name.constData(), model.property(name.constData()));
        keyed = keyed || name == Localization::key_property || name == Localization::tooltip_key_property;
    }
    for (const QWidget* child : described_children(model))
        if (QWidget* child_copy = copy_tree(*child, copy, keyed); child->isHidden())
            // Children of a widget not yet shown show with it unless hidden themselves.
            child_copy->hide();
    return copy;
}

} // namespace

Expected<QWidget*> clone_widget(const QWidget& model, QWidget* parent)
{
    if (const QWidget* uncopyable = first_uncopyable(model))
        return unexpected(QStringLiteral("\"") + uncopyable->objectName() + QStringLiteral("\" is a ") +
                          QString::fromLatin1(uncopyable->metaObject()->className()) +
                          QStringLiteral(", which a copy cannot make"));
    bool keyed = false;
    QWidget* copy = copy_tree(model, parent, keyed);
    if (keyed)
        Localization::instance().follow(*copy);
    return copy;
}

} // namespace platform
