#pragma once

#include "document/valor.h"
#include "platform/engine/expected.h"
#include "platform/modules/zip_archive.h"
#include "quelt/diccionario_ordenado.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Documento {

// A package read from disk: the folder of its own it was extracted into, the novel text's file
// there, and the entries in archive order.
struct PaqueteExtraido {
    QString carpeta;
    QString rutaTexto;
    QList<platform::ZipEntryInfo> entradas;
};

// The package file: a zip archive at level 9 holding the published novel text as entry "_" and
// each picture and sound of the novel as the entry its path was named by ("0", "1", ...).
class PaqueteNovela {
public:
    static inline const QString entradaTexto = QStringLiteral("_");
    // Room for a long novel with its pictures and sounds, and a bound for an archive built to
    // expand without end.
    static constexpr qint64 tamannoMaximo = qint64(2) << 30;
    // What a package read by the application or the command line may hold.
    static constexpr platform::ZipLimits limitesPaquete{tamannoMaximo, 65536};

    // The bytes of the regular file a file path or file URI leads to, through its symbolic
    // links. A web address is not read here: its bytes are fetched first.
    static platform::Expected<QByteArray> LeeRecurso(const QString& ruta);

    // The entries of every path of rutas in its order, each named by its value: the bytes fetched
    // for a path when traidos holds them (web addresses), else the file's. novela is the
    // package's own novel table, whose scenes name the entries: an entry must hold, by its first
    // bytes, a picture where a scene shows it and a sound where a scene plays it, so that no
    // other file of the machine travels with a package. Fails at the first path that cannot be
    // read or holds anything else, naming the scene and the path.
    static platform::Expected<QList<platform::ZipEntry>>
    LeeRecursos(const Quelt::Tabla& novela, const Quelt::DiccionarioOrdenado<QString>& rutas,
                const QHash<QString, QByteArray>& traidos = {});

    // The local files among the paths of rutas that lie outside carpeta (a path or a file URI)
    // once their symbolic links are resolved, in rutas' order: what a package would carry away
    // from elsewhere on the machine. Web addresses are not files.
    static QStringList ArchivosFuera(const Quelt::DiccionarioOrdenado<QString>& rutas,
                                     const QString& carpeta);

    // Writes the package at ruta. An existing file there is first copied over rutaRespaldo when
    // that is not empty (a failed copy is logged, and the package is written all the same).
    // The archive replaces the file at ruta only once complete.
    static platform::Expected<void> Escribe(const QString& ruta, const QString& rutaRespaldo,
                                            const QString& textoNovela,
                                            const QList<platform::ZipEntry>& recursos);

    // Extracts the package into a new folder of its own under directorioCache. A package that
    // is not a zip archive, lacks "_", declares more than the limits, or holds an entry that
    // could write outside the folder or expand past the limits is refused: the reason is logged
    // and returned, and the folder is removed.
    static platform::Expected<PaqueteExtraido> Extrae(const QString& rutaPaquete,
                                                      const QString& directorioCache,
                                                      const platform::ZipLimits& limites = limitesPaquete);
    // Extracts as Extrae does, on a thread of its own so that a large package leaves the window
    // alive, and calls termina with the result on the interface thread, in a later frame.
    // termina may run after its caller is gone: guard what it captures, and remove the folder
    // of a result nobody takes.
    static void ExtraeAparte(const QString& rutaPaquete, const QString& directorioCache,
                             std::function<void(platform::Expected<PaqueteExtraido>)> termina);
};

} // namespace Documento
