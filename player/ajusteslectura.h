#pragma once

#include <QtGlobal>

// How the reader likes to read, whatever the novel: kept in the settings file, shown in the
// preferences panel and read by the player. None of it changes a novel file.
struct AjustesLectura {
    enum class Sonido { activo, silenciado };
    enum class Ventana { normal, completa };

    // Letters the dialogue shows a second; 0 shows the whole line at once.
    qint32 letrasPorSegundo = 40;
    // How long auto-advance waits on a line once it is shown whole, in milliseconds.
    qint32 esperaAutomatica = 2500;
    // From 0 (silent) to 100.
    qint32 volumen = 100;
    Sonido sonido = Sonido::activo;
    Ventana ventana = Ventana::normal;

    friend bool operator==(const AjustesLectura&, const AjustesLectura&) = default;
};
