#pragma once

#include "app/ajustesaplicacion.h"
#include "app/apertura.h"
#include "app/archivo.h"
#include "app/guardado.h"
#include "document/estado.h"
#include "document/texto.h"
#include "platform/engine/expected.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Cierres;
class EditorNovela;
class Recuperacion;

namespace platform {
class Binder;
class ResourceRequest;
} // namespace platform

// The file actions: the operations that open the file panel for a novel file, and what a path
// the panel accepts starts. It offers the file panel's handlers and those of the novel-file
// buttons; a picture, a sound or a package path accepted goes to its owner.
class ArchivosNovela : public QObject {
public:
    // What the file actions work on, as the controller keeps it. Read when used, since the
    // screen binds the panels and the settings after the controller is made.
    struct Partes {
        const QPointer<EditorNovela>& editor;
        const QPointer<Archivo>& archivo;
        // The novel path remembered between the file panel's showings.
        std::shared_ptr<Texto> ruta;
        Recuperacion& recuperacion;
        Cierres& cierres;
        const AjustesAplicacion& ajustes;
    };
    // What the file actions ask of the application, and what they tell it.
    struct Entorno {
        std::function<Estado()> estado;
        // Runs an action that throws the novel being edited away, once the author allows it.
        std::function<void(std::function<void()>)> pideDescarte;
        // The editor opens, offering the copies left.
        std::function<void()> editaNovela;
        // The reader is to read the file at a path; the sound loaded before is forgotten first.
        std::function<void()> olvidaSonido;
        std::function<void(const QString&)> lee;
        // The file panel accepted a picture for the scene being edited, or a package action.
        std::function<void(const QString&)> imagenAceptada;
        // A sound chosen for the activity panel, already in its holder.
        std::function<void()> sonidoAceptado;
        std::function<void(const Archivo::Aceptado&)> paqueteAceptado;
        // The password of the publication form, which a novel-file operation uses once and forgets.
        std::function<QString()> llaveUsuario;
        std::function<void()> olvidaLlaveUsuario;
        // The opening of a file to edit ended.
        std::function<void(Apertura)> terminada;
    };

    ArchivosNovela(Partes partes, Entorno entorno);

    void OfreceManejadores(platform::Binder& binder);
    // Hears the paths the file panel accepts and what the editor says of the novel it holds.
    void Escucha();
    // Esc closes the file panel.
    void UneCerrable();
    // Shows the file panel, emptied, for an action whose path goes into holder.
    void AbreArchivo(Archivo::Accion accion, std::shared_ptr<Texto> holder);

    // The handlers of the play, load and save buttons.
    void ReproduceNovela();
    void CargaNovela();
    void GuardaNovela();
    // Saves to the novel's own file, asking for one through the file panel the first time;
    // `hecho` hears how the save went. Without it a failed save opens the panel, which says so.
    void GuardaEnSuArchivo(std::function<void(Guardado)> hecho = {});
    // A file opened from outside, as a desktop opens it: read as the play button reads it, or
    // loaded into the editor.
    void ReproduceArchivo(const QString& rutaArchivo);
    void EditaArchivo(const QString& rutaArchivo);

    // The folder the file panel offers after a novel file at rutaArchivo; empty for none.
    static QString CarpetaDe(const QString& rutaArchivo);
    // The path of the novel file last read, loaded or saved; none before the first.
    const std::optional<QString>& RutaNovela() const { return m_partes.ruta->texto; }
    void PoneRutaNovela(std::optional<QString> ruta) { m_partes.ruta->texto = std::move(ruta); }

private:
    void EmpiezaAccion(const Archivo::Aceptado& aceptada);
    void CargaEnEditor();
    void TerminaCargaEnEditor(const platform::ResourceRequest* respuesta);
    void GuardaArchivoNovela(const Archivo::Aceptado& aceptada);
    // Writes the novel file; only a written file marks the novel saved.
    [[nodiscard]] platform::Expected<void> EscribeNovela(const QString& ruta, const QString& rutaRespaldo);
    void AbreGuardado();
    // The cipher key text of a novel-file operation.
    QString LlaveCifrado() const;
    // The action menu goes back to editing.
    void VuelveAEditar();

    Partes m_partes;
    Entorno m_entorno;
    // Who waits on the file panel's save, asked for where the novel had no file yet.
    std::function<void(Guardado)> m_trasGuardar;
};
