#pragma once

#include <QEvent>
#include <QObject>

namespace Banco {

// Counts the paints a widget receives, so that a frame measured is known to have painted.
struct ContadorDePintados : QObject {
    int pintados = 0;
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++pintados;
        return false;
    }
};

} // namespace Banco
