#pragma once

#include "document/texto.h"
#include "platform/engine/component.h"
#include "platform/widgets/image_element.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// The file panel: every file the user chooses passes through it. It shows a title, a
// description and the path field for one action, offers the file-browser dialog and, for
// pictures and sounds on phones, the gallery, and writes the accepted path into the holder
// of the operation that opened it. What the accepted path starts is the owner's.
class Archivo : public platform::Component {
    Q_OBJECT
public:
    enum Accion : qint32 {
        reproduciendoNovela = 0,
        cargandoNovela = 1,
        cargandoImagen = 2,
        cargandoSonido = 3,
        guardandoNovela = 4,
        publicandoNovela = 5,
        subiendoNovela = 6,
    };

    // What an accepted path starts: the path normalised in the holder, and the backup path.
    struct Aceptado {
        Accion accion = reproduciendoNovela;
        QString ruta;
        QString rutaRespaldo;
    };

    explicit Archivo(QWidget& panel);
    void bind(platform::Binder& binder) override;

    void Inicia();
    // Shows the panel for an action; propuesta, when not empty, is offered in place of the
    // holder's path.
    void Muestra(Accion accion1, std::shared_ptr<Texto> ruta1, const QString& propuesta = {});
    // Shows one line under the path field, in the current language, and keeps the panel open
    // (the acceptance under way included) so that the path can be mended.
    void MuestraAviso(const QString& clave);
    void EligeGaleria();
    void EligeArchivo();
    void AceptaArchivo();
    void CierraArchivo();

    static bool EsAccionNovela(Accion accion);
    static bool EsAccionPaquete(Accion accion);

    // The action the panel was last shown for.
    Accion AccionActual() const { return m_accion; }
    // The folder a relative picture or sound path is read from, and a package's files are
    // looked for in.
    const QString& RutaBase() const { return m_rutaBase; }
    void PoneRutaBase(QString rutaBase);
    // The picture a chosen picture loads into, with the largest side it may have (none at or
    // below zero); both are forgotten as the panel starts again.
    void PoneImagen(platform::ImageElement* imagen, qint32 tamannoMaximo);
    platform::ImageElement* Imagen() const { return m_imagen; }
    // The owner starts the action of an accepted path; the panel closes after it.
    void PoneAceptado(std::function<void(const Aceptado&)> aceptado);

    QPointer<QLabel> titulo;
    QPointer<QLineEdit> ruta;
    QPointer<QLabel> descripcion;
    QPointer<QAbstractButton> elegirGaleria;
    QPointer<QAbstractButton> aceptar;
    QPointer<QLabel> aviso;

protected:
    // Enter pressed anywhere in the panel accepts it, as the accept button does.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Accion m_accion = reproduciendoNovela;
    QString m_rutaBase;
    QPointer<platform::ImageElement> m_imagen;
    qint32 m_tamannoMaximoImagen = -1;
    std::shared_ptr<Texto> m_rutaArchivo;
    // The novel or package path last accepted, whose folder the dialog opens in when the
    // path field names none.
    QString m_rutaUltimaNovela;
    std::function<void(const Aceptado&)> m_aceptado;
    // A line was shown during the acceptance under way.
    bool m_avisado = false;
};
