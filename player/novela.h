#pragma once

#include "document/datosescena.h"
#include "document/valor.h"
#include "platform/device/sound_player.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/widgets/image_element.h"
#include "player/ajusteslectura.h"
#include "player/escenasleidas.h"
#include "player/escrituralinea.h"
#include "player/interruptor.h"
#include "player/pasoslectura.h"
#include "player/vistaimagen.h"
#include "quelt/diccionario_ordenado.h"
#include "quelt/recursos.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class Ayuda;
class Historial;
class QKeyEvent;
class QWheelEvent;
namespace Documento {
class ModeloNovela;
} // namespace Documento
class Presentacion;
class Reproduccion;

// The scene player, a view of the novel's model: shows the scene being read over the background
// slots, cross-fades the backgrounds, plays the scene's sound, follows the exit the reader takes
// to the scene it leads to and keeps the novel's variables. Its exit-help overlay, once closed,
// stays closed for the run. What it reads of its owner (the model, the slots, the sound player
// and the path of the sound loaded in it) and the end of a reading are set by the owner.
class Novela : public platform::Component {
    Q_OBJECT
public:
    explicit Novela(QWidget& panel);
    ~Novela() override;
    void bind(platform::Binder& binder) override;
    void update() override;

    void Inicia();
    // Shows the current scene as the first of a reading: the scenes read before it are
    // forgotten.
    void ReproduceEscena();
    void MuestraEscena();
    void ReproduceEscenaSiguiente(qint32 escena);
    QString ReemplazaVariables(QString texto) const;
    void Limpia();

    // The reading position: the identity of the scene being read and the variables.
    Quelt::Tabla TomaDatos() const;
    // Puts back a reading position of the given record version: the scene whose identity it
    // names becomes current (none when no scene has it) and the variables are replaced. False
    // for none, or a record that lacks a key or holds another kind there, which changes nothing.
    bool PoneDatos(const Quelt::Tabla* tabla, qint32 version);

    // The colour of exit `salida`, as the editor draws its connectors.
    static QColor ColorSalida(int salida);

    // The novel read, which the owner keeps for longer than the player reads it.
    void PoneModelo(Documento::ModeloNovela& modelo);
    // The identity of the scene being read; none before a reading, or when it named no scene.
    std::optional<qint32> Actual() const;
    void PoneActual(std::optional<qint32> identidad) { m_actual = identidad; }

    // The novel's variables, in the order they were first stored since they were last cleared.
    const Quelt::DiccionarioOrdenado<QString>& Variables() const { return variables; }
    void PoneVariable(const QString& nombre, const QString& valor);
    // The paths of the pictures the player's cache holds, in the order they came in.
    QStringList ImagenesGuardadas() const;
    // Whether pictures of the scene's exits are still to be asked for: they are asked one a
    // frame once the scene has been shown.
    bool Precargando() const { return m_precargas > 0; }
    // The background slot of the scene shown, from 0.
    qint32 Fondo() const { return fondo; }
    // Whether the cross-fade of the backgrounds runs; it is put at `parte` (0 to 1) of its
    // way, or stopped where it stands for none.
    bool Fundiendo() const { return tiempoAnimacion > 0; }
    void PoneFundido(std::optional<double> parte);
    // The length of the cross-fade in seconds, which the screen description gives.
    void PoneSegundosAnimacion(float segundos) { segundosAnimacion = segundos; }

    // The play menu shown over the last scene; the reading positions fill its slots. It says
    // the novel has ended where the reader took an exit to nowhere or the scene offers no way
    // on, and then offers to read it again from its start.
    Reproduccion* Menu() const;
    void MuestraMenu();
    void OcultaMenu();
    // Reads the novel again from its start scene, with no variables and the sound started over.
    void LeeDeNuevo();

    // Goes back to the scene read before this one, with the variables as they were when it
    // came up: its question is asked again, its choice offered again. Nothing at the first.
    void Retrocede();
    // The log of what was read, over the reading until the reader closes it.
    void MuestraHistorial();
    void CierraHistorial();
    QWidget* PanelHistorial() const;

    // The exit help: shown when a play starts until the reader closes it, then not again
    // while the application runs.
    void MuestraAyudaSalida();
    void CierraAyudaSalida();
    bool AyudaSalidaCerrada() const { return ayudaSalidaCerrada; }
    // Its panel, for the owner to hide at the start and close with Esc.
    QWidget* PanelAyudaSalida() const;

    // The picture alone: hides the text box and the buttons until the next key or click, which
    // does nothing else. H or a right click on the reading asks for it.
    void MuestraImagen();
    VistaImagen::Estado Vista() const { return m_vistaImagen.EstadoActual(); }

    // Set by the owner: the background slots, stacked.
    void PoneFondos(std::vector<QPointer<platform::ImageElement>> ranuras);
    // Set by the owner: the sound player and the path of the sound now in it, which the owner
    // keeps and outlives the player's use of it, or clears first by putting none.
    void PoneReproductorSonido(platform::SoundPlayer* reproductor, std::optional<QString>* rutaCargada);
    // Set by the owner: called when an exit leads nowhere, which ends the reading.
    void PoneFinLectura(std::function<void()> fin);
    // Set by the owner: the reader's settings, read from the next line shown on.
    void PoneAjustesLectura(const AjustesLectura& ajustes) { m_ajustes = ajustes; }
    const AjustesLectura& Ajustes() const { return m_ajustes; }

    // Auto-advance goes on by itself a while after a line is whole, and waits at a choice or a
    // question; skip goes quickly through the scenes read in an earlier reading and stops at a
    // choice, a question or a scene not read before. Both stop at an ending.
    void CambiaAutomatico();
    void CambiaSalto();
    Interruptor Automatico() const { return m_automatico; }
    Interruptor Salto() const { return m_salto; }
    // Shows at once the whole line that is still appearing; false when it was whole already.
    bool CompletaLinea();
    const EscrituraLinea& Linea() const { return m_linea; }
    // The scenes read in any reading of the novel being read.
    EscenasLeidas& Leidas() { return m_leidas; }

signals:
    // A scene is on screen: its background in place (or none to wait for) and its texts shown.
    void escenaMostrada();
    // F5 and F9 on the reading: keep the quick position, take it back.
    void guardadoRapidoPedido();
    void cargaRapidaPedida();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Whether the reader took an exit that leads nowhere in the scene shown.
    enum class Final { abierto, alcanzado };

    // The values of the scene being read; null when there is none.
    const Documento::DatosEscena* EscenaActual() const;
    // Asks for the current scene's picture and then shows it, as every change of scene does.
    void PideEscena();
    // The steps read: what the reader took to leave `escena` by exit `salida`.
    void DejaPaso(const Documento::DatosEscena& escena, qint32 salida);
    PasosLectura::Variables Instantanea() const;
    // The wheel turned up on the reading goes back, unless it scrolls the dialogue.
    bool AtiendeRueda(const QObject& objeto, const QWheelEvent& evento);
    bool DialogoPorEncima(const QPoint& punto) const;
    // Whether a scene's own picture request that comes back empty asks once more.
    enum class Reintento { unaVez, ninguno };
    void PideFondo(const QString& ruta, quint64 peticion, Reintento reintento);
    // The next slot takes the scene's picture (none clears it) and the scene is shown.
    void CambiaFondo(const std::shared_ptr<platform::Picture>& imagen);
    void PoneFondo(const std::shared_ptr<platform::Picture>& imagen);
    void IniciaFundido();
    size_t FondoAnterior() const;
    void PrecargaSiguientes(const Documento::DatosEscena& escena);
    platform::Routine Precarga(QStringList rutas, quint64 peticion);
    void ReproduceSonido(const Documento::DatosEscena& escena);
    void MuestraActividad(const Documento::DatosEscena& escena);
    // An option's button text: its label with the variables put in, or the localised omision
    // for an unlabelled one.
    QString TextoOpcion(const Documento::DatosEscena& escena, size_t salida, const char* omision) const;
    void MuestraPregunta(const Documento::DatosEscena& escena, const QString& nombre, const QString& dialogo);
    void MuestraEleccion(const Documento::DatosEscena& escena, const QString& nombre, const QString& dialogo);
    void MuestraNarracion(const Documento::DatosEscena& escena, const QString& nombre,
                          const QString& dialogo);
    void OrdenaOpciones(const Documento::DatosEscena& escena);
    void OcultaBotones(const Documento::DatosEscena& escena);
    // Whether one of the exits the scene shows leads to a scene of the novel.
    bool OfreceSalida(const Documento::DatosEscena& escena) const;

    // The dialogue of the box shown appears letter by letter; its options wait for the line.
    void EmpiezaLinea(TipoActividad caja, const QString& dialogo);
    void AvanzaLinea();
    void TerminaLinea();
    // Auto-advance and skip, once a frame.
    void AvanzaSolo();
    bool SaltaEscena(const Documento::DatosEscena& escena);
    void MarcaModos();
    void AvanzaFundido();
    // A press on the dialogue: shows the line whole, else goes on from a narration.
    void PulsaTexto();

    // Only the panel on top takes the keyboard: the exit help, else the play menu, else the
    // reading. None when the reading is on top.
    QWidget* PanelSuperior() const;
    // Gives the keyboard to the panel on top: its first button, a question's answer field, or
    // the reading itself.
    void EnfocaSuperior();
    void VigilaFoco(QWidget* ahora);
    void UneTeclado();
    void UneTeclado(QWidget& panel);
    bool AtiendeTecla(const QKeyEvent& evento);
    // A, S and Ctrl held: the reading's pace. True when the key was one of them.
    bool TeclaRitmo(const QKeyEvent& evento);
    void TeclaLectura(int tecla);

    float segundosAnimacion = 1;
    QPointer<Presentacion> presentacion;
    QPointer<Reproduccion> reproduccion;
    QPointer<Ayuda> ayudaSalida;
    QPointer<Historial> historial;
    bool ayudaSalidaCerrada = false;
    Quelt::Recursos recursos;
    Quelt::DiccionarioOrdenado<QString> variables;
    qint32 fondo = 0;
    double tiempoAnimacion = -1;
    std::vector<QPointer<platform::ImageElement>> fondos;
    QPointer<platform::SoundPlayer> reproductorSonido;
    std::optional<QString>* rutaSonido = nullptr;
    std::function<void()> saleNovela;
    Final m_final = Final::abierto;
    // The reading's buttons pass their keys to the reading; they are joined once.
    bool m_tecladoUnido = false;

    AjustesLectura m_ajustes;
    // The preload routines still running.
    int m_precargas = 0;
    VistaImagen m_vistaImagen;
    EscrituraLinea m_linea;
    TipoActividad m_cajaLinea = TipoActividad::narracion;
    Interruptor m_automatico = Interruptor::apagado;
    Interruptor m_salto = Interruptor::apagado;
    // Ctrl held skips while it is held.
    Interruptor m_saltoSostenido = Interruptor::apagado;
    EscenasLeidas m_leidas;
    QPointer<Documento::ModeloNovela> m_modelo;
    std::optional<qint32> m_actual;
    // Counts the scenes asked for, so that a picture or sound arriving for a scene the reader
    // has left, or a reading left, is dropped.
    quint64 m_escenaPedida = 0;
    // The picture of the scene asked for, when it could not be loaded: its exits' preload does
    // not ask for it again, the next scene that needs it does.
    std::optional<QString> m_fondoFallido;
    PasosLectura m_pasos;
    // The turn of the wheel not yet taken as a step back, in eighths of a degree.
    int m_rueda = 0;
};
