/*
 * Adds image and video entries to Android's media store. Both public methods start from the shared
 * columns of Valores, add their own, and pass the set to Inserta with the address of the
 * collection it belongs to.
 */
#include "quelt/android/galeria.h"

#include "platform/device/android_names.h"
#include "platform/device/android_runtime.h"
#include "quelt/android/aplicacion.h"

namespace Quelt::Android {

using platform::android::MediaColumns;
using platform::android::MediaStore;

namespace {

// The columns every gallery entry has, in the order they are put.
platform::AndroidValues Valores(const QString& r, const QString& tm, const QString& t, const QString& d)
{
    platform::AndroidValues valores;
    valores.put(MediaColumns::DATA, r);
    valores.put(MediaColumns::MIME_TYPE, tm);
    valores.put(MediaColumns::TITLE, t);
    valores.put(MediaColumns::DESCRIPTION, d);
    return valores;
}

void Inserta(QLatin1String direccion, const platform::AndroidValues& valores)
{
    // The resolver used below is empty until Inicia has found it; later calls return at once.
    Aplicacion::Inicia();
    platform::AndroidRuntime::current().insert(Aplicacion::contenido, direccion, valores);
}

} // namespace

void Galeria::AgregaImagen(const QString& r, const QString& tm, const QString& t, const QString& d, qint32 ac,
                           qint32 lg, qint32 tp)
{
    platform::AndroidValues valores = Valores(r, tm, t, d);
    // Numbers are put as decimal text: a width of 640 goes in as "640".
    valores.put(MediaColumns::WIDTH, QString::number(ac));
    valores.put(MediaColumns::HEIGHT, QString::number(lg));
    valores.put(MediaColumns::DATE_TAKEN, QString::number(tp));
    Inserta(MediaStore::Images_EXTERNAL_CONTENT_URI, valores);
}

void Galeria::AgregaVideo(const QString& r, const QString& tm, const QString& t, const QString& d, qint32 ac,
                          qint32 lg, qint32 dr, qint32 tp)
{
    platform::AndroidValues valores = Valores(r, tm, t, d);
    // Where an image has two columns, a video has one: width 1280 and height 720 give "1280x720".
    valores.put(MediaColumns::RESOLUTION, QString::number(ac) + QLatin1Char('x') + QString::number(lg));
    valores.put(MediaColumns::DURATION, QString::number(dr));
    valores.put(MediaColumns::DATE_TAKEN, QString::number(tp));
    Inserta(MediaStore::Video_EXTERNAL_CONTENT_URI, valores);
}

} // namespace Quelt::Android
