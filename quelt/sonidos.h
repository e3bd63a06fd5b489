#pragma once

#include "platform/device/sound_player.h"

namespace Quelt {

// Starting sound players.
class Sonidos {
public:
    // Sets the loop flag; then, when reproduciendo, plays after segundosRetraso seconds
    // when that is above 0, at once otherwise (0, negative, not a number). A null
    // player does nothing.
    static void Inicia(platform::SoundPlayer* reproductor, bool reproduciendo, float segundosRetraso,
                       bool ciclando);
};

} // namespace Quelt
