#pragma once

#include <QString>

namespace Quelt::Android {

// Adds files to the device's media gallery, with the details the gallery lists.
class Galeria {
public:
    // r path, tm media type, t title, d description, ac width, lg height, tp date taken.
    static void AgregaImagen(const QString& r, const QString& tm, const QString& t, const QString& d,
                             qint32 ac, qint32 lg, qint32 tp);
    // As AgregaImagen, with the resolution written as width "x" height and dr the duration.
    static void AgregaVideo(const QString& r, const QString& tm, const QString& t, const QString& d,
                            qint32 ac, qint32 lg, qint32 dr, qint32 tp);
};

} // namespace Quelt::Android
