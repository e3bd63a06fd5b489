/*
 * Draws a label's text or a whole push button by calling the widget's own style with the painter
 * given. paint_face sorts the widget by type and readies its look, and one of two helpers hands
 * the style the area, text and state. A widget it refuses leaves the painter untouched.
 */
#include "platform/widgets/widget_face.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

namespace platform {

namespace {

void paint_label(const QLabel& label, QPainter& painter)
{
    const QRect area = label.contentsRect().translated(-label.rect().topLeft());
    label.style()->drawItemText(&painter, area, int(label.alignment()), label.palette(), label.isEnabled(),
                                label.text(), label.foregroundRole());
}

void paint_button(const QPushButton& button, QPainter& painter)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(QPoint(), button.size());
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    option.features = button.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    // initFrom fills in what widgets share, such as enabled, focus and palette; pressed and
    // checked belong to the button and are added here.
    option.state |= button.isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    if (button.isChecked())
        option.state |= QStyle::State_On;
    button.style()->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
}

} // namespace

bool paint_face(const QWidget& widget, QPainter& painter)
{
    const auto* label = qobject_cast<const QLabel*>(&widget);
    const auto* button = qobject_cast<const QPushButton*>(&widget);
    const bool plain_label = label && label->pixmap().isNull() && label->textFormat() != Qt::RichText &&
                             (label->textFormat() != Qt::AutoText || !Qt::mightBeRichText(label->text()));
    if (!plain_label && !button)
        return false;
    // Polishing can change the font and palette, and a hidden widget may not have had it yet, so
    // it comes before the font is read.
    widget.ensurePolished();
    painter.save();
    painter.setFont(widget.font());
    if (plain_label)
        paint_label(*label, painter);
    else
        paint_button(*button, painter);
    painter.restore();
    return true;
}

} // namespace platform
