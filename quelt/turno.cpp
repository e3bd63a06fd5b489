/*
 * Suspends fetches that find no free slot and wakes them in turn from one shared queue. The
 * constructor decides whether a fetch waits, Reparte turns free slots into reservations and wakes
 * their owners, and await_resume gives the reservation up as the fetch goes on. The queue and the
 * reservation count are shared by all fetches and have no lock, so calls must not overlap across
 * threads.
 */
#include "quelt/turno.h"

#include "quelt/archivos.h"

#include "platform/engine/log.h"
#include "platform/engine/waker.h"

#include <list>

namespace Quelt {

struct Turno::Espera {
    QString ruta;
    platform::Waker despertador;
    std::list<std::shared_ptr<Espera>>::iterator lugar;
    bool enCola = false;
    // A slot is kept for it until its routine resumes.
    bool concedida = false;
};

namespace {

std::list<std::shared_ptr<Turno::Espera>>& Cola()
{
    static std::list<std::shared_ptr<Turno::Espera>> cola;
    return cola;
}

// Slots given to waiting fetches whose routines have not resumed yet.
int reservadas = 0;

} // namespace

Turno::Turno(const QString& ruta, bool forzada)
{
    if (forzada || HayTurno())
        return;
    platform::Log::info(QStringLiteral("Queued load ") + ruta);
    m_espera = std::make_shared<Espera>();
    m_espera->ruta = ruta;
    auto& cola = Cola();
    // A std::list iterator stays valid while other places come, go or are spliced, so the
    // destructor can erase exactly this one.
    m_espera->lugar = cola.insert(cola.end(), m_espera);
    m_espera->enCola = true;
}

Turno::~Turno()
{
    if (!m_espera)
        return;
    if (m_espera->enCola)
        Cola().erase(m_espera->lugar);
    if (m_espera->concedida) {
        --reservadas;
        Reparte();
    }
}

bool Turno::await_ready() const noexcept
{
    return !m_espera || m_espera->concedida;
}

void Turno::await_suspend(platform::Routine::Handle handle)
{
    m_espera->despertador = platform::Waker::put_to_sleep(handle);
}

void Turno::await_resume()
{
    if (!m_espera)
        return;
    // The fetch takes the kept slot as it issues its request, right after this.
    if (m_espera->concedida)
        --reservadas;
    // With the place dropped, the destructor cannot count the same slot down twice.
    m_espera.reset();
}

bool Turno::HayTurno()
{
    return Archivos::cargasSimultaneas + reservadas <= Archivos::cargasSimultaneasMaximas;
}

void Turno::Reparte()
{
    auto& cola = Cola();
    while (!cola.empty() && HayTurno()) {
        // A copy, since pop_front destroys the pointer that the list holds.
        const std::shared_ptr<Espera> primera = cola.front();
        cola.pop_front();
        primera->enCola = false;
        primera->concedida = true;
        ++reservadas;
        primera->despertador.wake();
    }
}

bool Turno::Adelanta(const QString& ruta)
{
    auto& cola = Cola();
    auto delante = cola.begin();
    bool alguna = false;
    for (auto espera = cola.begin(); espera != cola.end();) {
        auto siguiente = std::next(espera);
        if ((*espera)->ruta == ruta) {
            alguna = true;
            // Raised places gather before delante. Raising A in A, B, A steps past the first A,
            // then moves the last one before B: A, A, B.
            if (espera == delante)
                ++delante;
            else
                cola.splice(delante, cola, espera);
        }
        espera = siguiente;
    }
    return alguna;
}

} // namespace Quelt
