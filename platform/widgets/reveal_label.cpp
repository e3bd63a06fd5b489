#include "platform/widgets/reveal_label.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A width no text reaches: the text on as few lines as its own breaks make.
constexpr qreal unbounded = 1e7;
// A wrapped label is not made wider than this many average letters, as a plain label.
constexpr int widest_hint = 80;

// The text as a layout reads it: a new line breaks the line there, and every unit keeps its
// place, so a length revealed counts the same in both.
QString as_laid_out(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

RevealLabel::RevealLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void RevealLabel::set_revealed(qsizetype length)
{
    follow_text();
    const qsizetype whole = m_text.size();
    const std::optional<qsizetype> revealed =
        length >= whole ? std::nullopt : std::optional<qsizetype>(std::max<qsizetype>(length, 0));
    if (revealed == m_revealed)
        return;
    const qsizetype before = m_revealed.value_or(whole);
    m_revealed = revealed;
    const qsizetype after = m_revealed.value_or(whole);
    update(area_of(std::min(before, after), std::max(before, after)));
}

void RevealLabel::reveal_whole()
{
    set_revealed(text().size());
}

qsizetype RevealLabel::revealed() const
{
    follow_text();
    return m_revealed.value_or(m_text.size());
}

QString RevealLabel::revealed_text() const
{
    return text().left(revealed());
}

void RevealLabel::follow_text() const
{
    const QString current = as_laid_out(text());
    if (current == m_text)
        return;
    m_text = current;
    m_revealed.reset();
    m_layout_width.reset();
    m_height_for_width.reset();
}

RevealLabel::Measure RevealLabel::lay_out(QTextLayout& layout, qreal width) const
{
    layout.setText(m_text);
    layout.setFont(font());
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask));
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    // An empty text still takes a line, as a plain label's does, so that a box keeps its
    // height while its next line comes.
    Measure measure;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max<qreal>(width, 0));
        line.setPosition(QPointF(0, measure.height));
        measure.height += line.height();
        measure.widest = std::max(measure.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return measure;
}

const QTextLayout& RevealLabel::shown_layout() const
{
    follow_text();
    const int width = contentsRect().width() - 2 * margin();
    if (m_layout_width != width) {
        m_layout_height = lay_out(m_layout, width).height;
        m_layout_width = width;
    }
    return m_layout;
}

QSize RevealLabel::with_margins(qreal width, qreal height) const
{
    const QMargins margins = contentsMargins();
    return {int(std::ceil(width)) + margins.left() + margins.right() + 2 * margin(),
            int(std::ceil(height)) + margins.top() + margins.bottom() + 2 * margin()};
}

QSize RevealLabel::sizeHint() const
{
    follow_text();
    QTextLayout layout;
    const qreal natural = lay_out(layout, unbounded).widest;
    const qreal width = std::min<qreal>(natural, widest_hint * fontMetrics().averageCharWidth());
    return with_margins(width, lay_out(layout, width).height);
}

QSize RevealLabel::minimumSizeHint() const
{
    // As narrow as its widest word, as low as its text on unbroken lines.
    follow_text();
    QTextLayout layout;
    const qreal narrowest = lay_out(layout, 0).widest;
    return with_margins(narrowest, lay_out(layout, unbounded).height);
}

bool RevealLabel::hasHeightForWidth() const
{
    return true;
}

int RevealLabel::heightForWidth(int width) const
{
    follow_text();
    if (m_height_for_width && m_height_for_width->first == width)
        return m_height_for_width->second;
    const QSize margins = with_margins(0, 0);
    QTextLayout layout;
    const int height = with_margins(0, lay_out(layout, width - margins.width()).height).height();
    m_height_for_width = std::pair(width, height);
    return height;
}

QPointF RevealLabel::origin() const
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    qreal top = room.top();
    if (alignment() & Qt::AlignVCenter)
        top += std::max<qreal>(0, (room.height() - m_layout_height) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max<qreal>(0, room.height() - m_layout_height);
    return {qreal(room.left()), top};
}

QRect RevealLabel::with_spill(const QRectF& area) const
{
    // A glyph may reach a little beyond its line (an accent, an italic's tail).
    const int spill = fontMetrics().height() / 4 + 1;
    return area.toAlignedRect().adjusted(-spill, -spill, spill, spill);
}

QRect RevealLabel::area_of(qsizetype from, qsizetype to) const
{
    const QTextLayout& layout = shown_layout();
    QRectF area;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        const qsizetype start = line.textStart(), end = start + line.textLength();
        if (end <= from || start >= to)
            continue;
        // Only the letters that came or went, so that a letter more repaints little of what
        // lies beneath the text.
        const qreal left = line.cursorToX(int(std::max(from, start)));
        const qreal right = line.cursorToX(int(std::min(to, end)));
        area |= QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height());
    }
    return with_spill(area.translated(origin()));
}

void RevealLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QTextLayout& layout = shown_layout();
    const qsizetype revealed = m_revealed.value_or(m_text.size());
    const QPointF at = origin();
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        const qsizetype start = line.textStart();
        if (start >= revealed)
            break;
        // A letter more repaints only its own place: the other lines are left alone.
        if (!event->rect().intersects(with_spill(line.rect().translated(at))))
            continue;
        if (start + line.textLength() <= revealed) {
            line.draw(&painter, at);
            continue;
        }
        // The line being revealed: the glyphs of its letters so far, where the whole line puts
        // them.
        for (const QGlyphRun& run : line.glyphRuns(int(start), int(revealed - start)))
            painter.drawGlyphRun(at, run);
    }
}

void RevealLabel::changeEvent(QEvent* event)
{
    // Another font, or a style that sets one, lays the text out anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutDirectionChange) {
        m_layout_width.reset();
        m_height_for_width.reset();
    }
    QLabel::changeEvent(event);
}

void RevealLabel::resizeEvent(QResizeEvent* event)
{
    m_layout_width.reset();
    QLabel::resizeEvent(event);
}

} // namespace platform
