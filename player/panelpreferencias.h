#pragma once

#include "platform/engine/component.h"
#include "player/ajusteslectura.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>

// The preferences panel: the speed of the letters (or the whole line at once), the wait of
// auto-advance, the volume, mute and full screen. Its widgets are read when it is first
// shown. Each change the reader makes is announced at once, for the owner to keep and apply.
class PanelPreferencias : public platform::Component {
    Q_OBJECT
public:
    // Whether the settings last changed could be kept in the settings file.
    enum class Guardado { hecho, fallido };

    explicit PanelPreferencias(QWidget& panel);
    void bind(platform::Binder& binder) override;

    // Shows the panel with these settings in its controls.
    void Muestra(const AjustesLectura& ajustes);
    void Cierra();
    // Puts these settings in the controls without announcing them, as a change made elsewhere
    // (full screen from its key) shows here.
    void PoneAjustes(const AjustesLectura& ajustes);
    void PoneGuardado(Guardado guardado);
    const AjustesLectura& Ajustes() const { return m_ajustes; }

signals:
    void ajustesCambiados(const AjustesLectura& ajustes);

private:
    // Whether a change of the controls comes from the reader or from PoneAjustes.
    enum class Origen { lector, propietario };

    void Une();
    void LeeControles();
    void MuestraValores();

    QPointer<QSlider> letrasPorSegundo;
    QPointer<QLabel> valorVelocidad;
    QPointer<QCheckBox> textoInmediato;
    QPointer<QSlider> esperaAutomatica;
    QPointer<QLabel> valorEspera;
    QPointer<QSlider> volumen;
    QPointer<QLabel> valorVolumen;
    QPointer<QCheckBox> silencio;
    QPointer<QCheckBox> pantallaCompleta;
    QPointer<QLabel> avisoAjustes;

    AjustesLectura m_ajustes;
    // Said as the panel shows, also of a change made while it was closed (F11).
    Guardado m_guardado = Guardado::hecho;
    Origen m_origen = Origen::lector;
    bool m_unido = false;
};
