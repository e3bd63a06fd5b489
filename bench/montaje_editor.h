#pragma once

// The editor of the real screen on a shown panel of a common screen's size, with the identity
// object that its picture fetches run on.
#include "quelt/aplicacion.h"
#include "tests/editor/editor_panel.h"

#include <QWidget>

namespace Banco {

struct MontajeEditor : EditorPanel {
    static constexpr int ancho = 1280;
    static constexpr int alto = 720;

    MontajeEditor() : EditorPanel(ancho, alto)
    {
        if (!errores.isEmpty())
            qFatal("%s", qPrintable(errores.join(QLatin1Char('\n'))));
        aplicacion = new Quelt::Aplicacion(anfitrion);
        aplicacion->wake();
    }

    QWidget anfitrion;
    Quelt::Aplicacion* aplicacion = nullptr;
};

} // namespace Banco
