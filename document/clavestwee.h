#pragma once

#include "document/tipoactividad.h"

#include <QString>
#include <QStringList>

#include <array>

namespace Documento {

// The names a story in Twee 3 is written with: the passages and tags a story format keeps for
// itself, and the keys that carry what a scene holds beyond a passage's name, text and links.
class ClavesTwee {
public:
    // The passage that holds the story's title, and the one that holds its data as JSON.
    static inline const QString pasajeTitulo = QStringLiteral("StoryTitle");
    static inline const QString pasajeDatos = QStringLiteral("StoryData");
    // Passages a story format runs or shows on its own, never as a place in the story.
    static inline const QStringList pasajesEspeciales = {
        QStringLiteral("StoryTitle"),        QStringLiteral("StoryData"),     QStringLiteral("StoryInit"),
        QStringLiteral("StoryMenu"),         QStringLiteral("StoryCaption"),  QStringLiteral("StoryBanner"),
        QStringLiteral("StoryAuthor"),       QStringLiteral("StorySubtitle"), QStringLiteral("StoryShare"),
        QStringLiteral("StoryInterface"),    QStringLiteral("StoryIncludes"), QStringLiteral("StorySettings"),
        QStringLiteral("StoryDisplayTitle"), QStringLiteral("PassageReady"),  QStringLiteral("PassageDone"),
        QStringLiteral("PassageHeader"),     QStringLiteral("PassageFooter")};
    // Tags of passages that hold code for a story format.
    static inline const QStringList etiquetasCodigo = {QStringLiteral("script"), QStringLiteral("stylesheet"),
                                                       QStringLiteral("widget")};

    // StoryData's own keys, then the novel's header texts.
    static inline const QString ifid = QStringLiteral("ifid");
    static inline const QString inicio = QStringLiteral("start");
    static inline const QString novela = QStringLiteral("id");
    static inline const QString autor = QStringLiteral("author");
    static inline const QString version = QStringLiteral("version");
    static inline const QString creacion = QStringLiteral("created");
    static inline const QString actualizacion = QStringLiteral("updated");

    // A passage's metadata: its place, then the scene's values named as in Novel JSON.
    static inline const QString posicion = QStringLiteral("position");
    static inline const QString identidad = QStringLiteral("id");
    static inline const QString titulo = QStringLiteral("title");
    static inline const QString narrador = QStringLiteral("narrator");
    static inline const QString variable = QStringLiteral("variable");
    static inline const QString imagen = QStringLiteral("picture");
    static inline const QString sonido = QStringLiteral("sound");
    static inline const QString retraso = QStringLiteral("soundDelay");
    static inline const QString ciclo = QStringLiteral("soundLoop");
    static inline const QString aleatorio = QStringLiteral("randomOrder");
    static inline const QString dialogo = QStringLiteral("dialogue");
    // The five exits' labels, where the links' texts do not give them.
    static inline const QString etiquetas = QStringLiteral("labels");
    // The exit each link stands for, in the links' order.
    static inline const QString salidas = QStringLiteral("exits");

    // The tag of each activity, in the order of its stored value.
    static inline const std::array<QString, 4> actividades = {
        QStringLiteral("narration"), QStringLiteral("choice"), QStringLiteral("question"),
        QStringLiteral("puzzle")};
    static QString Actividad(TipoActividad actividad) { return actividades[size_t(actividad)]; }
};

} // namespace Documento
