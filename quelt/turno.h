#pragma once

#ifndef Q_MOC_RUN
#include "platform/engine/routine.h"
#endif

#include <QString>

#include <memory>

namespace Quelt {

// A fetch's wait for a free slot of Archivos::cargasSimultaneas, as an awaitable. Fetches that
// find none wait in one queue in the order they asked, unless one is raised to the front; a slot
// that frees goes to the first of them, which is woken and takes it in that routine step, and no
// fetch asking in between takes it first. A routine that ends while it waits leaves the queue
// and passes on a slot given to it.
class Turno {
public:
    // Ready at once when the fetch is forced or a slot is free; otherwise logs "Queued load ".
    Turno(const QString& ruta, bool forzada);
    ~Turno();
    Turno(const Turno&) = delete;
    Turno& operator=(const Turno&) = delete;

    bool await_ready() const noexcept;
    void await_suspend(platform::Routine::Handle handle);
    void await_resume();

    // Whether a fetch asking now finds a free slot.
    static bool HayTurno();
    // Gives the free slots to the first fetches that wait; called whenever a slot frees.
    static void Reparte();
    // Moves the fetches waiting for `ruta` (as the log names it) to the front of the queue,
    // keeping their order; false when none waits.
    static bool Adelanta(const QString& ruta);

    // One place in the queue.
    struct Espera;

private:
    std::shared_ptr<Espera> m_espera;
};

} // namespace Quelt
