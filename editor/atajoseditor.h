#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;

// The editor's keys on a desktop, taken before any field sees them (a text field has an undo
// of its own): Ctrl+F searches the scenes, Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+0 fits
// every scene in the view; Ctrl+S saves, Ctrl+Shift+S saves as, Ctrl+O loads a novel and Ctrl+N
// starts a new one. They act only while the editor's panel is on screen and the key is pressed in
// its window.
class AtajosEditor : public QObject {
    Q_OBJECT
public:
    enum class Atajo { busca, deshace, rehace, guarda, guardaComo, abre, nueva, ajusta };

    explicit AtajosEditor(QWidget& panel);

    // What the editor does for each key.
    std::function<void(Atajo)> acciona;

    static std::optional<Atajo> AtajoDe(const QKeyEvent& tecla);

    // Whether a key sent to `receptor` is pressed in the editor's window or in a node on its canvas.
    bool EnPanel(const QWidget& receptor) const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<QWidget> m_panel;
};
