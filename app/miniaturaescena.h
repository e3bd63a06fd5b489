#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

// A small picture of a scene's background for a slot of the play menu, decoded at its small
// size away from the interface thread, so the menu shows at once and the picture follows.
// Thumbnails are made each time and never stored.
class MiniaturaEscena {
public:
    static constexpr QSize tamano{96, 54};

    // Decodes the picture at `ruta` (a path or a file address) to fit `tamano` and gives it to
    // `listo` on the interface thread, unless `receptor` has gone by then. A picture elsewhere,
    // missing or unreadable gives nothing.
    static void Pide(const QString& ruta, QObject& receptor, std::function<void(const QImage&)> listo);
    // The local file a scene's picture path names; empty for one elsewhere.
    static QString ArchivoLocal(const QString& ruta);
    // Decodes at once, on the calling thread.
    static QImage Decodifica(const QString& archivo);
};
