/*
 * Draws a text box by hand until the field is first made editable, then lays a real single-line or
 * multi-line editor over it. m_text is the master copy: setText() pushes it into the editor, and
 * the editor's change signal comes back through setText(), so typed and programmatic changes take
 * the same path. Later switches only show or hide the editor.
 */
#include "platform/widgets/text_field.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace platform {

namespace {
constexpr int inner_margin = 4;
} // namespace

TextField::TextField(QWidget* parent) : QWidget(parent) {}

void TextField::setText(const QString& text)
{
    // Ends the round trip: pushing a text into the editor makes it signal back here, where the
    // text already matches. That needs m_text stored before the push.
    if (text == m_text)
        return;
    m_text = text;
    if (m_line && m_line->text() != text)
        m_line->setText(text);
    if (m_lines && m_lines->toPlainText() != text)
        m_lines->setPlainText(text);
    refresh();
    emit textChanged(m_text);
}

void TextField::setPlaceholderText(const QString& text)
{
    m_placeholder = text;
    if (m_line)
        m_line->setPlaceholderText(text);
    if (m_lines)
        m_lines->setPlaceholderText(text);
    refresh();
}

void TextField::setMultiLine(bool multi_line)
{
    if (m_multi_line == multi_line)
        return;
    m_multi_line = multi_line;
    refresh();
}

QWidget* TextField::editor() const
{
    // At most one of the two is made; the result is null until then.
    if (m_line)
        return m_line;
    return m_lines;
}

void TextField::set_editable(bool editable)
{
    m_editable = editable;
    if (editable && !editor())
        make_editor();
    // Null when a field that was never editable is set to not editable, which therefore makes no
    // editor.
    if (QWidget* shown = editor())
        shown->setVisible(editable);
    refresh();
}

void TextField::make_editor()
{
    if (m_multi_line) {
        m_lines = new QPlainTextEdit(this);
        // Filled before connecting, so the initial text is not reported as a change.
        m_lines->setPlainText(m_text);
        m_lines->setPlaceholderText(m_placeholder);
        m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // This signal carries no text, unlike the line editor's, so the slot reads it back.
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] { setText(m_lines->toPlainText()); });
    } else {
        m_line = new QLineEdit(this);
        m_line->setText(m_text);
        m_line->setPlaceholderText(m_placeholder);
        connect(m_line, &QLineEdit::textChanged, this, &TextField::setText);
    }
    // resizeEvent() only follows later changes of size, so the first geometry is set here.
    editor()->setGeometry(rect());
}

void TextField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (QWidget* shown = editor())
        shown->setGeometry(rect());
}

void TextField::refresh()
{
    if (isHidden() && parentWidget())
        parentWidget()->update(geometry());
    else
        update();
}

void TextField::paintEvent(QPaintEvent*)
{
    if (m_editable)
        return;
    QPainter painter(this);
    paint(painter);
}

void TextField::paint(QPainter& painter) const
{
    paint(painter, m_text);
}

void TextField::paint(QPainter& painter, const QString& text) const
{
    // The caller may go on with this painter, so its pen, brush and font are put back at the end.
    painter.save();
    // Every property counts: a font the field only inherited would otherwise take the size and
    // face of whatever font the painter already holds, such as that of the view painting it.
    QFont own = font();
    own.setResolveMask(QFont::AllPropertiesResolved);
    painter.setFont(own);
    painter.setPen(QColor(184, 192, 204));
    painter.setBrush(Qt::white);
    // The half-pixel inset puts the middle of the one-pixel outline on pixel centres; at width 100
    // it runs from 0.5 to 99.5 and is not cut at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const QRect inside = rect().adjusted(inner_margin, 2, -inner_margin, -2);
    const bool empty = text.isEmpty();
    painter.setPen(empty ? palette().color(QPalette::PlaceholderText) : palette().color(QPalette::Text));
    const QString shown = empty ? m_placeholder : text;
    // Several lines wrap and are clipped to the inside; a single line is shortened with an
    // ellipsis, measured in the font set above.
    if (m_multi_line)
        painter.drawText(inside, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    else
        painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(shown, Qt::ElideRight, inside.width()));
    painter.restore();
}

} // namespace platform
