#include "app/novelasvisuales.h"
#include "editor/editornovela.h"
#include "platform/device/sound_player.h"
#include "player/novela.h"

// The reading positions read the player and the identity of the novel being read from here,
// and leave the sound the play menu paused to the controller that paused it.
PosicionesLectura::Entorno NovelasVisuales::EntornoPosiciones()
{
    return {
        .jugador = [this] { return novela.data(); },
        .identidad =
            [this] {
                return editor ? std::optional<QString>(
                                    editor->LeeCabecera(&Documento::CabeceraNovela::identidad))
                              : std::nullopt;
            },
        .continua =
            [this] {
                if (reproductorSonido)
                    reproductorSonido->unpause();
            },
    };
}

void NovelasVisuales::OfreceManejadoresEstados(platform::Binder& binder)
{
    posiciones.Une(binder);
}

void NovelasVisuales::PreparaEstados()
{
    posiciones.Prepara();
}
