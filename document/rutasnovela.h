#pragma once

#include "quelt/diccionario_ordenado.h"

#include <QHash>
#include <QString>

#include <optional>

namespace Documento {

// How a novel stores the paths of its pictures and sounds. A novel file keeps them relative to
// itself, a package names them by their entries, and a loaded novel holds them as absolute URIs.
class RutasNovela {
public:
    // Relative forms already worked out against one base, path to stored form: a novel uses
    // few pictures and sounds in many scenes.
    using Relativas = QHash<QString, std::optional<QString>>;

    // The stored form of ruta: none for an empty path; without rutas, ruta relative to the
    // folder of rutaBase (or its own URI when scheme or host differ); with rutas, the entry
    // name of ruta in the package: the one it already has, or the next number, recorded.
    // relativas, when given, remembers the relative forms against this one rutaBase.
    static std::optional<QString> Enruta(const QString& rutaBase, const std::optional<QString>& ruta,
                                         Quelt::DiccionarioOrdenado<QString>* rutas,
                                         Relativas* relativas = nullptr);

    // The absolute URI text of a stored path read from a file at rutaBase; none for an empty or
    // missing one, or one that is no URI reference.
    static std::optional<QString> Resuelve(const QString& rutaBase, const std::optional<QString>& guardada);
};

} // namespace Documento
