/*
 * Runs one fetch while holding one unit of the count in Archivos::cargasSimultaneas. The
 * constructor raises the count without looking for a free slot, so EsperaTurno has to be awaited
 * first; Espera then suspends the routine and Termina hands over the result.
 */
#include "quelt/peticion.h"

#include "quelt/archivos.h"
#include "quelt/rutas.h"

#include "platform/engine/log.h"
#include "platform/engine/waker.h"

namespace Quelt {

Turno Peticion::EsperaTurno(const QString& ruta, bool forzada)
{
    return Turno(ruta, forzada);
}

bool Peticion::Adelanta(const QString& ruta)
{
    return Turno::Adelanta(ruta);
}

Peticion::Peticion(const QString& ruta, platform::ResourceKind tipo, const QString& registro)
    : m_ruta(registro.isEmpty() ? ruta : registro), m_registro(registro)
{
    ++Archivos::cargasSimultaneas;
    m_conTurno = true;
    const auto direccion = Rutas::Combinada(ruta, {});
    if (!direccion) {
        // A path that names no resource fails like an unreachable one, in a later frame.
        platform::Log::info(QStringLiteral("Loading from URI ") + m_ruta);
        m_peticion = platform::ResourceRequest::failed(QUrl(ruta), direccion.error());
        return;
    }
    platform::Log::info(QStringLiteral("Loading from URI ") + (registro.isEmpty() ? *direccion : registro));
    m_peticion = platform::ResourceRequest::issue(QUrl(*direccion), tipo);
}

Peticion::~Peticion()
{
    LiberaTurno();
}

void Peticion::LiberaTurno()
{
    // Termina and the destructor both come here; without the flag one fetch would be subtracted
    // twice, taking a count of 1 to -1 and letting too many run.
    if (!m_conTurno)
        return;
    // Lowered before Reparte, so that the slot already counts as free when the queue is served.
    --Archivos::cargasSimultaneas;
    m_conTurno = false;
    Turno::Reparte();
}

platform::WaitWoken Peticion::Espera() const
{
    // Both lambdas hold their own share of the request, so it outlives this object if the wait
    // does.
    return platform::WaitWoken([peticion = m_peticion] { return peticion->is_done(); },
                               [peticion = m_peticion](platform::Waker despertador) {
                                   peticion->when_done([despertador] { despertador.wake(); });
                               });
}

std::shared_ptr<platform::ResourceRequest> Peticion::Termina()
{
    // The slot goes back before the caller works on the body, so decoding does not hold up the
    // next fetch.
    LiberaTurno();
    if (m_peticion->error().isEmpty())
        platform::Log::info(QStringLiteral("Loaded file ") + m_ruta);
    else
        // One labelled line: the reason follows the path, never on a line of its own.
        platform::Log::error(
            QStringLiteral("Failed load ") + m_ruta + QStringLiteral(": ") +
            QString(m_registro.isEmpty() ? m_peticion->error() : m_peticion->error_naming_address(m_registro))
                .replace(u'\n', u' '));
    return m_peticion;
}

} // namespace Quelt
