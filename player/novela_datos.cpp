// The reading position as its play-state record, and back.
#include "document/modelonovela.h"
#include "platform/engine/log.h"
#include "player/novela.h"

namespace {

// Packs the current scene's identity and the variables into a two-key table, and restores them by
// checking such a table in full before replacing either; showing the restored scene is left to the
// caller.
const QString claveEscena = QStringLiteral("e");
const QString claveVariables = QStringLiteral("v");
// Below this a record holds nothing to restore.
constexpr qint32 versionMinima = 1;

} // namespace

Quelt::Tabla Novela::TomaDatos() const
{
    const std::optional<qint32> actual = Actual();
    Quelt::Tabla guardadas;
    guardadas.reserve(variables.size());
    for (const QString& nombre : variables.keys())
        guardadas.Pon(nombre, *variables.find(nombre));
    // With no current scene -1 is stored, which PoneDatos turns back into no scene as long as no
    // scene has that identity.
    return Quelt::Tabla{{claveEscena, actual.value_or(qint32(-1))}, {claveVariables, std::move(guardadas)}};
}

bool Novela::PoneDatos(const Quelt::Tabla* tabla, qint32 version)
{
    platform::Log::info(QStringLiteral(">>> 4"));
    if (!tabla)
        return false;
    // This counts as success, though the scene and variables stay as they were.
    if (version < versionMinima)
        return true;
    platform::Log::info(QStringLiteral(">>> 5"));
    // The whole record is read before anything changes.
    const std::optional<qint32> escena = (*tabla)[claveEscena].entero();
    const Quelt::Tabla* guardadas = (*tabla)[claveVariables].tabla();
    if (!escena || !guardadas || !m_modelo)
        return false;
    for (const Quelt::Entrada& entrada : *guardadas)
        if (!entrada.clave.texto() || !entrada.valor.texto())
            return false;
    m_actual.reset();
    const std::vector<Documento::DatosEscena>& escenas = m_modelo->Escenas();
    // Only the identity is kept, so neither the direction nor a second match alters the result;
    // without a match m_actual stays empty and the call still succeeds.
    for (auto candidata = escenas.rbegin(); candidata != escenas.rend(); ++candidata) {
        platform::Log::info(QStringLiteral(">>> 6"));
        if (candidata->identidad == *escena)
            m_actual = candidata->identidad;
    }
    variables.clear();
    for (const Quelt::Entrada& entrada : *guardadas)
        variables.insert(*entrada.clave.texto(), *entrada.valor.texto());
    return true;
}
