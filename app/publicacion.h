#pragma once

#include "platform/engine/component.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

// The publication panel: its four sections and the form through which a novel is
// packaged and published. The form's texts stay from one publication to the next.
class Publicacion : public platform::Component {
    Q_OBJECT
public:
    // What the form holds for the package: the header texts and the password.
    struct Formulario {
        QString titulo;
        QString autor;
        QString version;
        QString clave;
    };

    explicit Publicacion(QWidget& panel);
    void bind(platform::Binder& binder) override;
    void update() override;

    void Inicia();
    void Muestra();
    void MuestraInicio();
    void MuestraInformacion();
    void MuestraAplicacion();
    void MuestraSubida();
    // Lists the files the package would take from outside the novel's folder, one a line, and
    // asks the author before anything is packaged.
    void MuestraAfuera(const QStringList& archivos);
    void Cierra();
    // Whether the title, the author and the version each fit on one line, as the novel file's
    // header lines hold them; the panel's line says so while one does not.
    bool CabeceraEnUnaLinea();
    // The form as typed; none when the screen lacks one of its fields.
    std::optional<Formulario> LeeFormulario() const;
    // The form's header texts, as the novel holds them when the panel opens.
    void PoneCabecera(const Formulario& cabecera);
    // The e-mail address as typed; none when the screen lacks the field.
    std::optional<QString> EmailEscrito() const;

    // The upload section through an upload: held while the upload is prepared, runs or has
    // failed, with its close control; let go once the package is uploaded.
    void MuestraSubidaEmpezada();
    void MuestraEstadoSubida(const QString& texto);
    // The service has answered, so the author may cancel.
    void MuestraCierreSubida();
    // The accept control takes the close control's place and lets the panel go.
    void MuestraSubidaTerminada();
    // The attempt failed with `texto`: closing goes back to the e-mail section, the address
    // kept, to try again.
    void MuestraSubidaFallida(const QString& texto);
    // The service refused the address: the e-mail section says so beside the field.
    void MuestraEmailRechazado(const QString& texto);
    // The upload no longer holds the panel, which closes.
    void CierraSubida();

    QPointer<QWidget> inicio;
    QPointer<QWidget> informacion;
    QPointer<QWidget> aplicacion;
    QPointer<QWidget> subida;
    QPointer<QWidget> afuera;
    QPointer<QLabel> archivosAfuera;
    QPointer<QLineEdit> titulo;
    QPointer<QLineEdit> autor;
    QPointer<QLineEdit> version;
    QPointer<QLabel> avisoCabecera;
    QPointer<QLineEdit> clave;
    QPointer<QLineEdit> email;
    QPointer<QLabel> avisoEmail;
    QPointer<QAbstractButton> aceptarAplicacion;
    QPointer<QLabel> textoSubida;
    QPointer<QAbstractButton> cerrarSubida;
    QPointer<QAbstractButton> aceptarSubida;

private:
    enum class EstadoSubida { enCurso, fallida };

    void OcultaSecciones();
    void MuestraSeccion(QPointer<QWidget> Publicacion::*seccion);

    EstadoSubida m_estadoSubida = EstadoSubida::enCurso;
};
