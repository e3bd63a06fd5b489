#pragma once

#include <QLabel>
#include <QTextLayout>

#include <optional>

namespace platform {

// A wrapped label of plain text that shows only the beginning of its text, as a line appearing
// letter by letter. The whole text is laid out once at the label's width and only what is
// revealed is painted: a word being revealed never starts on one line and jumps to the next as
// it completes, and a letter more repaints a few pixels instead of laying the label and the
// panels around it out anew. Its size is always that of the whole text. text() is the whole
// text; a new text shows whole until told otherwise.
class RevealLabel : public QLabel {
    Q_OBJECT
public:
    explicit RevealLabel(QWidget* parent = nullptr);

    // Shows the text up to `length` 16-bit units from its start (all of it when longer).
    void set_revealed(qsizetype length);
    void reveal_whole();
    qsizetype revealed() const;
    QString revealed_text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Measure {
        qreal height = 0;
        // The widest line, which at no width is the widest word.
        qreal widest = 0;
    };

    // Takes a text set through QLabel's own setter, shown whole.
    void follow_text() const;
    Measure lay_out(QTextLayout& layout, qreal width) const;
    const QTextLayout& shown_layout() const;
    QPointF origin() const;
    // Where the units from `from` to `to` lie, for a repaint of only that part.
    QRect area_of(qsizetype from, qsizetype to) const;
    QSize with_margins(qreal width, qreal height) const;
    QRect with_spill(const QRectF& area) const;

    // What the text was when it was last laid out, line breaks as the layout reads them.
    mutable QString m_text;
    mutable std::optional<qsizetype> m_revealed;
    mutable QTextLayout m_layout;
    mutable std::optional<int> m_layout_width;
    mutable qreal m_layout_height = 0;
    // The last height asked for a width, as layouts ask it again and again while they settle.
    mutable std::optional<std::pair<int, int>> m_height_for_width;
};

} // namespace platform
