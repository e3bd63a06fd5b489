#pragma once

#include "document/textonovela.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

// The novel file named on the command line, read and deciphered on a worker while the window is
// built, so that its reading finds most of the work done. Only a reading of that same file under
// that same key takes it, once; any other reading reads as usual.
class LecturaAnticipada {
public:
    struct Leida {
        QString texto;
        Documento::LecturaNovela lectura;
    };

    // Starts reading the novel file at `ruta` (a path on this machine; a package is left to the
    // usual reading, which extracts it first) under the cipher key text `llave`.
    static void Empieza(const QString& ruta, const QString& llave);
    // The read that was started for `ruta` under `llave`, handed over once; none where none
    // was. The first reading of any file ends the wait: a read it does not take is dropped.
    // The read gives null where the file could not be read, which the usual reading then
    // reads again to say why.
    static std::optional<QFuture<std::shared_ptr<Leida>>> Toma(const QString& ruta, const QString& llave);
};
