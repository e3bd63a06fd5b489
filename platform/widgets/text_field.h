#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPainter;
class QPlainTextEdit;

namespace platform {

// A text field that a person types into, which costs no more than a label until it is
// first made editable: it paints its text itself and makes the real editor only then.
// Screens that hold thousands of fields (the editor's scene nodes) stay quick to build.
class TextField : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(bool multiLine READ isMultiLine WRITE setMultiLine)
public:
    explicit TextField(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString placeholderText() const { return m_placeholder; }
    void setPlaceholderText(const QString& text);
    bool isMultiLine() const { return m_multi_line; }
    void setMultiLine(bool multi_line);

    bool is_editable() const { return m_editable; }
    // Shows the real editor over the field (making it the first time), or goes back to painting.
    void set_editable(bool editable);
    // The editor, once made; for tests and for moving the focus.
    QWidget* editor() const;

    // Paints the field as it looks while not editable, in its own coordinates. A parent that
    // keeps the field hidden can paint it in its place; the field's changes then repaint
    // that area of the parent.
    void paint(QPainter& painter) const;
    // The same look with another text in it, so that one field can paint the texts of many.
    void paint(QPainter& painter, const QString& text) const;

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void make_editor();
    // Repaints the field, or its area of the parent while the field is hidden.
    void refresh();

    QString m_text;
    QString m_placeholder;
    bool m_multi_line = false;
    bool m_editable = false;
    QPointer<QLineEdit> m_line;
    QPointer<QPlainTextEdit> m_lines;
};

} // namespace platform
