#pragma once

#include "app/ajustesaplicacion.h"
#include "app/archivo.h"
#include "document/subidanovela.h"
#include "document/texto.h"
#include "platform/engine/expected.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class EditorNovela;
class Publicacion;

namespace platform {
class Binder;
class CloudStorage;
} // namespace platform

// Publishing a novel: the publication form, the package file it writes and the upload of
// that package to the publisher. It asks the publication panel to show each step and keeps
// the user key the form gives until the next novel-file operation.
class Publicador : public QObject {
public:
    // What publishing works on, as the controller keeps it. Read when used, since the screen
    // binds the panels and the settings after the controller is made.
    struct Partes {
        const QPointer<EditorNovela>& editor;
        const QPointer<Archivo>& archivo;
        const QPointer<Publicacion>& publicacion;
        // The publishing service's address and the cipher key parts.
        const AjustesAplicacion& ajustes;
        platform::CloudStorage& nube;
    };

    explicit Publicador(Partes partes);

    void OfreceManejadores(platform::Binder& binder);

    // The handlers of the publication panel and of the editor's publish button.
    void PublicaNovela();
    // Packages the novel, once the author has agreed to the files it takes from outside the
    // novel's folder when there are any.
    void PreparaPaquete();
    void EmpaquetaNovela();
    void SubeNovela();
    void CancelaSubidaNovela();

    // The file panel has accepted a path for a package action: the package is written there,
    // or the package there is uploaded.
    void AceptaPaquete(const Archivo::Aceptado& aceptada);
    // The upload steps for the package file at rutaLocal.
    void SubePaquete(const QString& rutaLocal);
    // The upload steps, once the first upload has made them.
    const SubidaNovela* Subida() const;
    // The package path that packaging and uploading share, as the file panel last took it.
    const Texto& RutaPublicacion() const;

    // The password of the publication form, kept from packaging until the next novel-file
    // operation, which forgets it.
    const QString& LlaveUsuario() const;
    void OlvidaLlaveUsuario();

private:
    void AbreArchivo(Archivo::Accion accion);
    void EscribePaquete(const Archivo::Aceptado& aceptada);
    void TerminaPaquete(const platform::Expected<void>& escrito, const QString& llave);
    SubidaNovela& HazSubida();
    // The panel says how the attempt ended, in the author's language.
    void TerminaSubida(SubidaNovela::Resultado resultado);

    Partes m_partes;
    std::shared_ptr<Texto> m_rutaPublicacion = std::make_shared<Texto>();
    QString m_llaveUsuario;
    // Made at the first upload; they keep the newest upload's cancellation source.
    QPointer<SubidaNovela> m_subida;
};
