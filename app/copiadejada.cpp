#include "app/copiadejada.h"

#include "platform/engine/log.h"

#include <QFile>

namespace {

void Quita(const QString& ruta)
{
    if (!ruta.isEmpty() && QFile::exists(ruta) && !QFile::remove(ruta))
        platform::Log::error(QStringLiteral("Failed to remove ") + ruta);
}

} // namespace

std::optional<QString> CopiaDejada::Lee() const
{
    QFile copia(rutaCopia);
    if (!copia.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(copia.readAll());
}

void CopiaDejada::Descarta()
{
    Quita(rutaCopia);
    Quita(rutaRegistro);
    // The lock file goes last: until then a run that looks finds the copy still claimed.
    if (bloqueo)
        bloqueo->remove();
    else
        Quita(rutaMarca);
    platform::Log::info(QStringLiteral("Removed the recovery copy ") + rutaCopia);
}
