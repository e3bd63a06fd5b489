#pragma once

#include <QString>

namespace Documento {

// The extensions of novel and package files and the backup path of each. Extensions compare
// at the end of a path without regard to case.
class ExtensionesNovela {
public:
    static inline const QString extensionNovela = QStringLiteral(".kolma");
    static inline const QString extensionNovelaRespaldo = QStringLiteral(".old.kolma");
    static inline const QString extensionPaquete = QStringLiteral(".kolmax");
    static inline const QString extensionPaqueteRespaldo = QStringLiteral(".old.kolmax");

    static bool EsPaquete(const QString& ruta);
    // The path with the novel extension appended unless it ends with either extension.
    static QString RutaNovela(const QString& ruta);
    // tale.kolma gives tale.old.kolma.
    static QString RespaldoNovela(const QString& rutaNovela);
    // The path with the package extension appended unless it ends with it.
    static QString RutaPaquete(const QString& ruta);
    // book.kolmax gives book.old.kolmax.
    static QString RespaldoPaquete(const QString& rutaPaquete);
};

} // namespace Documento
