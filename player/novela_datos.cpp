// The reading position as a play-state record, and back.
#include "editor/editornovela.h"
#include "editor/escena.h"
#include "platform/log.h"
#include "player/novela.h"

#include <algorithm>

Quelt::Tabla Novela::TomaDatos() const
{
    const Escena* actual = EscenaActual();
    Quelt::Tabla copia;
    for (const QString& nombre : variables.keys())
        copia.Pon(nombre, *variables.find(nombre));
    return Quelt::Tabla{{QStringLiteral("e"), actual ? actual->identidad : qint32(-1)},
                        {QStringLiteral("v"), std::move(copia)}};
}

bool Novela::PoneDatos(const Quelt::Tabla* tabla, qint32 version)
{
    platform::Log::info(QStringLiteral(">>> 4"));
    if (!tabla)
        return false;
    if (version < 1)
        return true;
    platform::Log::info(QStringLiteral(">>> 5"));
    // No writer makes a record without a scene identity or with other than texts for the
    // variables; such a record changes nothing rather than half the reading.
    const std::optional<qint32> identidad = (*tabla)[QStringLiteral("e")].entero();
    const Quelt::Tabla* guardadas = (*tabla)[QStringLiteral("v")].tabla();
    if (!identidad || !guardadas ||
        !std::all_of(guardadas->begin(), guardadas->end(), [](const Quelt::Entrada& entrada) {
            return entrada.clave.texto() && entrada.valor.texto();
        }))
        return false;
    if (!editor)
        return false;
    editor->LiberaEscena();
    for (int hijo = editor->CuentaEscenas(); hijo >= 1; --hijo) {
        platform::Log::info(QStringLiteral(">>> 6"));
        Escena* escena = editor->EscenaEn(hijo);
        if (escena && escena->identidad == *identidad)
            editor->AccionaEscena(escena);
    }
    variables.clear();
    for (const Quelt::Entrada& entrada : *guardadas)
        variables.insert(*entrada.clave.texto(), *entrada.valor.texto());
    return true;
}
