#include "quelt/peticion.h"

#include "quelt/archivos.h"
#include "quelt/rutas.h"

#include "platform/log.h"

namespace Quelt {

namespace {

bool HayTurno()
{
    return !(Archivos::cargasSimultaneas > Archivos::cargasSimultaneasMaximas);
}

} // namespace

platform::WaitUntil Peticion::EsperaTurno(const QString& ruta, bool forzada)
{
    if (forzada || HayTurno())
        return platform::WaitUntil([] { return true; });
    platform::Log::info(QStringLiteral("Queued load ") + ruta);
    // No queue order: every waiting routine tests in every frame, and the first to
    // find a free slot takes it before the next one tests.
    return platform::WaitUntil(HayTurno);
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
    if (m_conTurno)
        --Archivos::cargasSimultaneas;
    m_conTurno = false;
}

platform::WaitUntil Peticion::Espera() const
{
    return platform::WaitUntil([peticion = m_peticion] { return peticion->is_done(); });
}

std::shared_ptr<platform::ResourceRequest> Peticion::Termina()
{
    LiberaTurno();
    if (m_peticion->error().isEmpty())
        platform::Log::info(QStringLiteral("Loaded file ") + m_ruta);
    else
        platform::Log::info(
            QStringLiteral("Failed load ") + m_ruta + QStringLiteral("\n") +
            (m_registro.isEmpty() ? m_peticion->error() : m_peticion->error_naming_address(m_registro)));
    return m_peticion;
}

} // namespace Quelt
