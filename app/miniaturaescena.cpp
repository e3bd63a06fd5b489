#include "app/miniaturaescena.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

QString MiniaturaEscena::ArchivoLocal(const QString& ruta)
{
    const QString recortada = ruta.trimmed();
    const QUrl direccion(recortada);
    if (direccion.isLocalFile())
        return direccion.toLocalFile();
    // A drive letter reads as a one-letter scheme; anything longer is an address elsewhere.
    if (direccion.scheme().size() > 1 || !QFileInfo(recortada).isAbsolute())
        return {};
    return recortada;
}

QImage MiniaturaEscena::Decodifica(const QString& archivo)
{
    QImageReader lector(archivo);
    lector.setAutoTransform(true);
    const QSize original = lector.size();
    // Scaled while decoding where the format allows it, so a large picture is never held whole.
    if (original.isValid())
        lector.setScaledSize(original.scaled(tamano, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage imagen = lector.read();
    if (!imagen.isNull() && (imagen.width() > tamano.width() || imagen.height() > tamano.height()))
        imagen = imagen.scaled(tamano, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return imagen;
}

void MiniaturaEscena::Pide(const QString& ruta, QObject& receptor, std::function<void(const QImage&)> listo)
{
    const QString archivo = ArchivoLocal(ruta);
    if (archivo.isEmpty() || !QCoreApplication::instance())
        return;
    QThreadPool::globalInstance()->start(
        [archivo, destino = QPointer<QObject>(&receptor), listo = std::move(listo)]() mutable {
            QImage imagen = Decodifica(archivo);
            if (imagen.isNull())
                return;
            // The receiver is looked at on the interface thread only, where it may go.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [destino, listo = std::move(listo), imagen = std::move(imagen)] {
                    if (destino)
                        listo(imagen);
                },
                Qt::QueuedConnection);
        });
}
