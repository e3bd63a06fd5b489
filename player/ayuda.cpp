#include "player/ayuda.h"

#include "platform/screens/binder.h"

Ayuda::Ayuda(QWidget& panel) : platform::Component(panel) {}

void Ayuda::bind(platform::Binder& binder)
{
    binder.list("indicadores", indicadores);
    // Each keeps its place in the row while unlit, so the lit one is seen to move along it
    // instead of the row closing up around a single dot.
    for (QWidget* indicador : indicadores) {
        QSizePolicy forma = indicador->sizePolicy();
        forma.setRetainSizeWhenHidden(true);
        indicador->setSizePolicy(forma);
    }
}

void Ayuda::Muestra()
{
    widget().show();
    // The first is left alone: the cycle lights it at once.
    for (size_t indice = indicadores.size(); indice-- > 1;)
        indicadores[indice]->hide();
    start_routine(Ciclo());
}

platform::Routine Ayuda::Ciclo()
{
    // An empty list must end here: the first index would be out of range.
    if (indicadores.empty())
        co_return;
    size_t indice = 0;
    indicadores[indice]->show();
    platform::WaitSeconds espera{segundosIndicador};
    for (;;) {
        co_await espera;
        indicadores[indice]->hide();
        // Wraps at the end: three indicators light as 0, 1, 2, 0.
        indice = (indice + 1) % indicadores.size();
        indicadores[indice]->show();
    }
}
