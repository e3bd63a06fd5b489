/*
 * Sets the loop flag before any start, so that playback begins with it; without reproduciendo the
 * player is only prepared.
 */
#include "quelt/sonidos.h"

namespace Quelt {

void Sonidos::Inicia(platform::SoundPlayer* reproductor, bool reproduciendo, float segundosRetraso,
                     bool ciclando)
{
    if (!reproductor)
        return;
    reproductor->set_loop(ciclando);
    if (!reproduciendo)
        return;
    if (segundosRetraso > 0)
        reproductor->play_delayed(segundosRetraso);
    else
        reproductor->play();
}

} // namespace Quelt
