#pragma once

#include "player/ajusteslectura.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class Cierres;
class Novela;
class PanelPreferencias;
class Preferencias;

namespace platform {
class Binder;
class SoundPlayer;
} // namespace platform

// The reader's settings for reading, kept in the settings file under a key of their own:
// read at the start, changed in the preferences panel, or by F11 and the reading's full-screen
// button, each change stored under the settings' lock and applied at once to the player, the
// sound and the window. A change that cannot be stored still holds for the run, and the
// panel says so.
class PreferenciasLectura : public QObject {
    Q_OBJECT
public:
    struct Partes {
        QPointer<Novela>& novela;
        QPointer<PanelPreferencias>& panel;
        QPointer<platform::SoundPlayer>& reproductorSonido;
        Preferencias& preferencias;
        Cierres& cierres;
        // The window the settings' full screen applies to.
        std::function<QWidget*()> ventana;
    };

    explicit PreferenciasLectura(Partes partes);

    void OfreceManejadores(platform::Binder& binder);
    // Reads the stored settings and applies them; joins the panel and F11.
    void Prepara();

    void MuestraPreferencias();
    void CierraPreferencias();
    void AlternaPantallaCompleta();
    // Keeps the settings and applies them.
    void Cambia(const AjustesLectura& ajustes);
    const AjustesLectura& Ajustes() const { return m_ajustes; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Aplica();
    void Guarda();

    Partes m_partes;
    AjustesLectura m_ajustes;
    // Where the keyboard was when the panel opened, to give it back as it closes.
    QPointer<QWidget> m_focoAnterior;
};
