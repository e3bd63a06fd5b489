#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

// The panels that Esc closes. A panel joins with its own close operation; Esc runs the
// operation of the joined panel that holds the keyboard focus, or else, pressed anywhere
// in the panel's window, that of the topmost joined panel on screen (which may keep it, as the publication
// panel does during an upload). With no joined panel on screen the key goes on as usual.
class Cierres : public QObject {
    Q_OBJECT
public:
    Cierres();

    void Une(QWidget& panel, std::function<void()> cierra);
    // Runs the close operation of the topmost joined panel on screen; false when none is.
    bool CierraSuperior();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct Cerrable {
        QPointer<QWidget> panel;
        std::function<void()> cierra;
    };
    const Cerrable* Superior() const;
    // The innermost joined panel on screen that holds `widget`, if any.
    const Cerrable* Contenedor(const QWidget& widget) const;

    std::vector<Cerrable> m_paneles;
};
