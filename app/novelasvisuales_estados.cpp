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
        .modelo = [this] { return &modelo; },
    };
}

ContinuacionLectura::Entorno NovelasVisuales::EntornoContinuacion()
{
    return {
        .estado = [this] { return m_estado; },
        .jugador = [this] { return novela.data(); },
        .modelo = [this] { return &modelo; },
        .identidad = [this] { return EntornoPosiciones().identidad(); },
        .ruta = [this] { return m_lectura.RutaLeida(); },
        .usuario = [this] { return posiciones.Usuario(); },
        .lee = [this](const QString& ruta) { m_lectura.Lee(ruta); },
    };
}

void NovelasVisuales::OfreceManejadoresEstados(platform::Binder& binder)
{
    posiciones.Une(binder);
    m_continuacion.Une(binder);
}

void NovelasVisuales::PreparaEstados()
{
    posiciones.Prepara();
    m_continuacion.Prepara();
}
