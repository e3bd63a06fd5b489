/*
 * Passes mail requests unchanged to the Android class of the same name.
 */
#include "quelt/compartir.h"

#include "quelt/android/compartir.h"

namespace Quelt {

void Compartir::EnviaEmail(const QString& titulo, const QString& mensaje, const QString& rutaArchivo)
{
    Android::Compartir::EnviaEmail(titulo, mensaje, rutaArchivo);
}

} // namespace Quelt
