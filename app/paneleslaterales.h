#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

struct AjustesAplicacion;
class Cierres;
class Informacion;
class Novela;
class Traductor;

namespace platform {
class Binder;
}

// The panels that open beside the screens: the information and guide panel, the language
// panel, the conversion panel, the player's exit help, and the store and community links.
// Each panel shows and hides its own parts; this routes the screens' buttons to them.
class PanelesLaterales {
public:
    // The panels, as the screen description names them; the conversion panel may be left out.
    struct Paneles {
        QPointer<Informacion> informacion;
        QPointer<Traductor> traductor;
        QPointer<QWidget> conversion;
        // The player, whose exit help lies above it.
        QPointer<Novela> novela;
    };
    // The settings are the controller's, read once as the screen is loaded: the language to start
    // in and the links' pages.
    PanelesLaterales(Paneles paneles, const AjustesAplicacion& ajustes, Cierres& cierres);

    // Registers the panels' handlers under the names the screens call them by.
    void OfreceManejadores(platform::Binder& binder);
    // The panels that Esc closes join with their own close operations.
    void UneCerrables();
    // The interface language for a system language code.
    static QString IdiomaDeCodigo(int codigo);
    // Sets the interface language the run starts in.
    void EligeIdioma() const;

    // Every link of the screen shows only where it has somewhere to go: the store on the
    // platform its address is for, the other links when their page is configured.
    void MuestraEnlaces(QWidget& pantalla) const;

    void CierraConversion();
    void Traduce();
    void CierraTraductor();
    // Closes the information panel when it is on screen, and shows it otherwise.
    void MuestraInformacion();
    void PasaDirectorio();
    void PasaCondicionesDirectorio();
    void PasaAdicionDirectorio();
    void CierraInformacion();
    // The exit help stays closed for the rest of the run.
    void CierraAyudaSalida();

private:
    // The links and the panel pages that only their buttons reach.
    void AbreTienda() const;
    void AbreComunidad() const;
    void AbrePropina() const;
    void AbreGustar() const;
    void PasaGuia();
    void PasaCuenta();

    static void Abre(const char* nombre, const QString& pagina);
    // Whether the link that calls this handler leads anywhere.
    bool TieneDestino(const QString& manejador) const;

    Paneles m_paneles;
    const AjustesAplicacion& m_ajustes;
    Cierres& m_cierres;
};
