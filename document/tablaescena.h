#pragma once

#include <QString>
#include <QtGlobal>

namespace Documento {

// The scene table inside the novel table: its keys in the order they are written.
class TablaEscena {
public:
    // Every scene has this many exits, and its exit targets and labels as many entries.
    static constexpr qsizetype salidas = 5;
    // An exit target that leads nowhere.
    static constexpr qint32 sinSiguiente = -1;

    // 32-bit integer: the scene's identity, unique within the novel (read from version 2 on).
    static inline const QString identidad = QStringLiteral("i");
    // List of two singles: x and y of the node.
    static inline const QString posicion = QStringLiteral("p");
    // 32-bit integer: the activity kind.
    static inline const QString actividad = QStringLiteral("a");
    // Texts: title, narrator name and dialogue.
    static inline const QString titulo = QStringLiteral("t");
    static inline const QString nombre = QStringLiteral("n");
    static inline const QString dialogo = QStringLiteral("d");
    // Boolean: a choice shows its options in random order.
    static inline const QString aleatorizandoSeleccion = QStringLiteral("as");
    // Text or none: the variable a question fills.
    static inline const QString variablePregunta = QStringLiteral("vp");
    // Text or none: the picture and the sound path, in the form of the file's use.
    static inline const QString rutaImagen = QStringLiteral("ri");
    static inline const QString rutaSonido = QStringLiteral("rs");
    // Single: seconds before the sound starts.
    static inline const QString retrasoSonido = QStringLiteral("rts");
    // Boolean: the sound loops.
    static inline const QString ciclandoSonido = QStringLiteral("cs");
    // List of five 32-bit integers: each exit's target as a position in the scene list, or -1.
    static inline const QString siguientes = QStringLiteral("ls");
    // List of five texts or nones: each exit's label.
    static inline const QString etiquetas = QStringLiteral("le");
};

} // namespace Documento
