#pragma once

#include "quelt/turno.h"

#include "platform/resources/resource_request.h"

#ifndef Q_MOC_RUN
#include "platform/engine/routine.h"
#endif

#include <QString>

#include <memory>

namespace Quelt {

// One fetch by address, counted in Archivos::cargasSimultaneas from the moment it is
// issued until it has finished: the steps that Archivos::CargaRed and the Recursos
// caches share. Inside a routine:
//
//     co_await Peticion::EsperaTurno(ruta, forzada);
//     Peticion peticion(ruta);
//     co_await peticion.Espera();
//     auto resultado = peticion.Termina();
//
// A routine that ends early (its host destroyed) gives its slot back all the same. Neither
// wait is tested in every frame: a freed slot or the request's finish wakes the routine.
class Peticion {
public:
    // Ready at once when the fetch is forced or a slot is free; otherwise logs "Queued load "
    // and waits in the queue of fetches (see Turno) until a slot that frees is given to it.
    static Turno EsperaTurno(const QString& ruta, bool forzada);
    // Raises the fetches of `ruta` (as EsperaTurno was given it) that wait for a slot to the
    // front of the queue, so that the next slot that frees goes to them; false when none waits.
    static bool Adelanta(const QString& ruta);

    // Takes a slot, logs "Loading from URI " with the address of the path and issues the
    // request for a body of that kind. registro, when given, stands for the path and the
    // address in every line logged, for an address that carries what the log must not hold.
    explicit Peticion(const QString& ruta, platform::ResourceKind tipo = platform::ResourceKind::any,
                      const QString& registro = {});
    ~Peticion();
    Peticion(const Peticion&) = delete;
    Peticion& operator=(const Peticion&) = delete;

    // Ready once the request has finished.
    platform::WaitWoken Espera() const;
    // Gives the slot back, logs "Loaded file " or "Failed load " and hands over the
    // finished request.
    std::shared_ptr<platform::ResourceRequest> Termina();

private:
    void LiberaTurno();

    // The path as the log names it.
    QString m_ruta;
    QString m_registro;
    std::shared_ptr<platform::ResourceRequest> m_peticion;
    bool m_conTurno = false;
};

} // namespace Quelt
