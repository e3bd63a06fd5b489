#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AtajosEditor;
class QKeyEvent;
class QWidget;

// The keys that act on the scenes picked out on the canvas: Ctrl+A picks every scene, Ctrl+C,
// Ctrl+X and Ctrl+V copy, cut and paste them, Ctrl+D duplicates them, Delete removes them and Esc
// lets them go. While a text field has the focus they are the field's, for its text.
class AtajosSeleccion : public QObject {
    Q_OBJECT
public:
    enum class Atajo { seleccionaTodas, copia, corta, pega, duplica, quita, suelta };

    AtajosSeleccion(QWidget& panel, const AtajosEditor& atajos);

    // What the editor does for each key: whether it did anything, so that a key it leaves goes on.
    std::function<bool(Atajo)> acciona;

    static std::optional<Atajo> AtajoDe(const QKeyEvent& tecla);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QPointer<QWidget> m_panel;
    QPointer<const AtajosEditor> m_atajos;
};
