#pragma once

#include "document/datosescena.h"
#include "document/texto.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class Actividad;
class Archivo;
class EditorNovela;
class Novela;

namespace platform {
class Binder;
class Picture;
class SoundPlayer;
} // namespace platform

// Editing the activity of the scene being edited: the handlers of the activity panel, which
// the editor holds, with the choice of the scene's picture and of its sound in the file panel,
// and the sound's preview.
class EdicionActividad : public QObject {
public:
    // What the activity's editing works on, as the controller keeps it. Read when used, since
    // the screen binds the panels after the controller is made.
    struct Partes {
        const QPointer<EditorNovela>& editor;
        // The player, whose exit colours the panel shows.
        const QPointer<Novela>& novela;
        const QPointer<Archivo>& archivo;
        // The sound player the panel previews with; made when the screen starts.
        const QPointer<platform::SoundPlayer>& reproductorSonido;
    };

    explicit EdicionActividad(Partes partes);

    // Offers the handlers of the activity panel's buttons.
    void Une(platform::Binder& binder);
    // Once the screen has started: gives the panel what it reads of the application.
    void Prepara();

    void MuestraActividad();
    void AceptaActividad();
    void CierraActividad();
    void PasaActividad();
    void PasaConfiguracion();
    void EligeNarracion();
    void EligeEleccion();
    void EligePregunta();
    void EligeRompecabezas();
    // Opens the file panel on the picture of the scene being edited; the picture accepted
    // at rutaImagen goes into that scene.
    void CargaFondo();
    void AceptaImagen(const QString& rutaImagen);
    // Opens the file panel on the path of the panel's sound.
    void CargaSonido();
    // The file panel wrote the chosen sound into the panel's holder.
    void AceptaSonido();
    void QuitaSonido();
    void PreveSonido();

private:
    // The activity panel, while the editor holds one.
    Actividad* Panel() const;
    void EligeTipo(qint32 tipo);
    // The picture accepted for a scene arrived, or did not: a picture that cannot be shown is
    // said in the activity panel, which stays open.
    void LlegaImagen(const std::shared_ptr<platform::Picture>& imagen, const QString& ruta);

    Partes m_partes;
    // A scene's values as the picture panel opened for it, until the chosen picture is accepted.
    std::optional<Documento::DatosEscena> m_imagenAntes;
    // The picture path the file panel chooses for the scene being edited.
    std::shared_ptr<Texto> m_imagenElegida = std::make_shared<Texto>();
};
