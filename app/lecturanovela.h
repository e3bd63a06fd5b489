#pragma once

#include "app/ajustesaplicacion.h"
#include "app/apertura.h"
#include "app/lecturaanticipada.h"
#include "document/estado.h"
#include "document/paquetenovela.h"
#include "platform/engine/expected.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class EditorNovela;
class Inicio;
namespace Documento {
class ModeloNovela;
} // namespace Documento
class Novela;

namespace platform {
class Binder;
class ImageElement;
class ResourceRequest;
class SoundPlayer;
} // namespace platform

// Reading a novel or package file in the player, and playing from the scene being edited.
// A package is read from a folder of its own, which goes when the reading ends. It offers the
// handlers of the play controls.
class LecturaNovela : public QObject {
public:
    // What reading works on, as the controller keeps it. Read when used, since the screen binds
    // the panels and the settings after the controller is made.
    struct Partes {
        Documento::ModeloNovela& modelo;
        const QPointer<Inicio>& inicio;
        const QPointer<EditorNovela>& editor;
        const QPointer<Novela>& novela;
        const std::vector<platform::ImageElement*>& fondos;
        const QPointer<platform::SoundPlayer>& reproductorSonido;
        const AjustesAplicacion& ajustes;
    };
    // What reading asks of the application, and what it tells it.
    struct Entorno {
        std::function<Estado()> estado;
        // A reading begins: the application is reading.
        std::function<void(Estado)> cambiaEstado;
        // The password of the publication form, which a reading uses once and forgets.
        std::function<QString()> llaveUsuario;
        std::function<void()> olvidaLlaveUsuario;
        // The reader leaves the player.
        std::function<void()> saleNovela;
        // The opening of a file to read ended; its first scene shows later, when the player says so.
        std::function<void(Apertura)> terminada;
        // The player comes on screen: the panels beside it close, so nothing covers the story.
        std::function<void()> muestraLectura;
    };

    LecturaNovela(Partes partes, Entorno entorno);
    ~LecturaNovela() override;

    // Takes the start screen's line that says why a file could not be read, and offers the
    // handlers.
    void OfreceManejadores(platform::Binder& binder);
    // Once the screen has started: gives the player what it reads of the application.
    void Prepara();

    // Reads the novel or package file at rutaLeida in the player, from its start scene.
    void Lee(const QString& rutaLeida);
    // The reading is over: the folder of its package goes.
    void Termina();
    // Plays from the scene being edited, or from the scene of that identity.
    void ReproduceEscena();
    void ReproduceDesde(std::optional<qint32> identidad);
    void ContinuaEscena(qint32 indice);
    // Back in the editor after a play from it, the scene being read is the one edited.
    void VuelveAEscenaLeida();
    // The path of the sound loaded for the reading, which a new reading forgets.
    const std::optional<QString>& RutaSonido() const;
    void OlvidaSonido();
    // The path of the file being read, as it was given: a package's own, not its folder's.
    const QString& RutaLeida() const { return m_rutaLeida; }
    // The folder of the package being read; empty while none is.
    const QString& CarpetaPaquete() const;

private:
    void TerminaExtraccion(quint64 empezada, platform::Expected<Documento::PaqueteExtraido> extraido);
    // Shows the player and fetches the novel text at nombre into it.
    void MuestraLectura(const QString& nombre);
    void MuestraJugador();
    void PideTexto(const QString& nombre);
    void TerminaCargaLectura(const QString& nombre, const platform::ResourceRequest* respuesta);
    void TerminaAnticipada(const QString& nombre, LecturaAnticipada::Leida& leida);
    // The reading of the text, when `leida`, goes on to the start scene; else the start screen
    // says why there is none.
    void TerminaLectura(bool leida, const std::optional<QString>& texto);
    // Reads the novel text into the model alone: a reading makes no editor node.
    bool CargaLectura(const QString& texto, const QString& nombre);
    // Empties the player and the model for the novel about to be put in.
    bool PreparaCarga();
    // Back on the start screen after a file that could not be read, with one line that says why.
    void Fracasa(const QString& clave);

    Partes m_partes;
    Entorno m_entorno;
    std::optional<QString> m_rutaSonido;
    QString m_carpetaPaquete;
    // The start screen's line that says why the last file could not be read.
    QPointer<QLabel> m_aviso;
    // The path of the file being read, as it was given.
    QString m_rutaLeida;
    // Counts the readings ended, so that a package extracted for one that has ended is dropped.
    quint64 m_lectura = 0;
};
