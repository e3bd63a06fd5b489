#pragma once

#include <QString>
#include <QtGlobal>

namespace Documento {

// The novel table, the enciphered body of novel and package files: its keys in the order they
// are written, and the format versions a reader tells apart.
class TablaNovela {
public:
    // The version written into every novel table.
    static constexpr qint32 versionNovela = 3;
    // Below this a table holds nothing to load.
    static constexpr qint32 versionMinima = 1;
    // From this version on the scenes carry their identities.
    static constexpr qint32 versionIdentidades = 2;

    // 32-bit integer: the format version.
    static inline const QString version = QStringLiteral("v");
    // Boolean: true in a package, false in a novel file.
    static inline const QString publicada = QStringLiteral("p");
    // List of scene tables, in the order of the scenes container.
    static inline const QString escenas = QStringLiteral("le");
    // 32-bit integer: the position of the start scene in the scene list.
    static inline const QString escenaInicio = QStringLiteral("ei");
};

} // namespace Documento
