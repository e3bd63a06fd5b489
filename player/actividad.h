#pragma once

#include "document/datosescena.h"
#include "document/texto.h"
#include "document/tipoactividad.h"
#include "platform/device/sound_player.h"
#include "platform/engine/component.h"
#include "platform/widgets/image_element.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

// The editor's dialog for what a scene does when it is played: its activity type on one
// page; the labels of its five exits, the question's variable, the random order of a
// choice and the scene's sound with its delay and loop on the other. It edits a copy of
// the scene, which goes back into the scene only when accepted.
class Actividad : public platform::Component {
    Q_OBJECT
public:
    using Tipo = TipoActividad;
    enum class Pagina : qint32 { actividad = 0, configuracion = 1 };
    static constexpr int cuentaSalidas = 5;

    explicit Actividad(QWidget& panel);
    void bind(platform::Binder& binder) override;

    // Copies the scene's values into the controls and opens on the page last shown.
    void Abre(const Documento::DatosEscena& escena);
    // The scene's values with those of the controls in their place.
    [[nodiscard]] Documento::DatosEscena Acepta(Documento::DatosEscena escena) const;
    void MuestraPagina(Pagina pagina1);

    // The delay as the field shows it: the number in the device's format, empty for 0 or less.
    static QString TextoRetraso(float segundos, const QLocale& formato);

    // Makes `tipo1` the scene's activity and shows the open page again for it.
    void EligeTipo(Tipo tipo1);
    // The sound path the panel edits, which the file panel fills in when the author picks one.
    std::shared_ptr<Texto> RutaSonido() const { return rutaSonido; }
    // Shows the sound path the panel holds now, after the file panel wrote it.
    void MuestraSonido();
    // The scene goes without a sound once the panel is accepted.
    void QuitaSonido();
    // A line of the translation sheet's `clave` shown in the panel until it is opened again.
    void MuestraAviso(const QString& clave);

    // Set by the owner: the sound player that a preview uses, the exit colours, and the
    // device's number format for the delay.
    void PoneReproductorSonido(platform::SoundPlayer* reproductor);
    void PoneColorSalida(std::function<QColor(int)> color);
    void PoneFormatoNumeros(const QLocale& formato);

private:
    Tipo tipo = Tipo::narracion;
    Pagina pagina = Pagina::actividad;
    QPointer<QWidget> marcaActividad;
    QPointer<QWidget> marcaConfiguracion;
    QPointer<QWidget> paginaActividad;
    QPointer<QWidget> paginaConfiguracion;
    QPointer<QWidget> marcadorNarracion;
    QPointer<QWidget> marcadorEleccion;
    QPointer<QWidget> marcadorPregunta;
    QPointer<QWidget> marcadorRompecabezas;
    QPointer<QWidget> configuracionAcciones;
    std::array<QPointer<QLineEdit>, cuentaSalidas> etiquetas;
    std::array<QPointer<QLabel>, cuentaSalidas> acciones;
    std::array<QPointer<platform::ImageElement>, cuentaSalidas> salidas;
    QPointer<QWidget> configuracionPregunta;
    QPointer<QLineEdit> variablePregunta;
    QPointer<QWidget> configuracionSeleccion;
    QPointer<QAbstractButton> aleatorizandoSeleccion;
    QPointer<QWidget> configuracionSonido;
    QPointer<QLineEdit> retrasoSonido;
    QPointer<QAbstractButton> repitiendoSonido;
    // The file name of the sound being edited, or the line that says there is none.
    QPointer<QLabel> nombreSonido;
    // One line about what went wrong with the scene's picture.
    QPointer<QLabel> avisoActividad;
    std::shared_ptr<Texto> rutaSonido = std::make_shared<Texto>();

    QPointer<platform::SoundPlayer> reproductorSonido;
    std::function<QColor(int)> colorSalida;
    QLocale formatoNumeros;

    void MuestraConfiguracion();
    void MuestraActividad();
    void IgualaPaginas();
};
