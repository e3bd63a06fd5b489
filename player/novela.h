#pragma once

#include "document/datosescena.h"
#include "document/valor.h"
#include "platform/device/sound_player.h"
#include "platform/engine/component.h"
#include "platform/widgets/image_element.h"
#include "quelt/diccionario_ordenado.h"
#include "quelt/recursos.h"

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class Ayuda;
class ModeloNovela;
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
    void PoneModelo(ModeloNovela& modelo);
    // The identity of the scene being read; none before a reading, or when it named no scene.
    std::optional<qint32> Actual() const;
    void PoneActual(std::optional<qint32> identidad) { m_actual = identidad; }

    float segundosAnimacion = 1;
    QPointer<Presentacion> presentacion;
    QPointer<Reproduccion> reproduccion;
    QPointer<Ayuda> ayudaSalida;
    bool ayudaSalidaCerrada = false;
    Quelt::Recursos recursos;
    Quelt::DiccionarioOrdenado<QString> variables;
    qint32 fondo = 0;
    double tiempoAnimacion = -1;

    // Set by the owner.
    std::vector<QPointer<platform::ImageElement>> fondos;
    QPointer<platform::SoundPlayer> reproductorSonido;
    // The path of the sound now in the sound player; the owner keeps it and outlives the
    // player's use of it, or clears this first.
    std::optional<QString>* rutaSonido = nullptr;
    // Called when an exit leads nowhere: the reading ends.
    std::function<void()> saleNovela;

signals:
    // A scene is on screen: its background in place (or none to wait for) and its texts shown.
    void escenaMostrada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The values of the scene being read; null when there is none.
    const DatosEscena* EscenaActual() const;
    void PoneFondo(const std::shared_ptr<platform::Picture>& imagen);
    void PrecargaSiguientes(const DatosEscena& escena);
    void ReproduceSonido(const DatosEscena& escena);
    void MuestraActividad(const DatosEscena& escena);
    void MuestraPregunta(const DatosEscena& escena, const QString& nombre, const QString& dialogo);
    void MuestraEleccion(const DatosEscena& escena, const QString& nombre, const QString& dialogo);
    void MuestraNarracion(const DatosEscena& escena, const QString& nombre, const QString& dialogo);
    void OrdenaOpciones(const DatosEscena& escena);
    void OcultaBotones(const DatosEscena& escena);
    bool AtiendeTecla(int tecla);

    QPointer<ModeloNovela> m_modelo;
    std::optional<qint32> m_actual;
    // Counts the background requests, so that a picture arriving for a scene the reader
    // has left is dropped.
    quint64 m_peticionFondo = 0;
    // Paths that failed to load in this reading: tried and logged once, then shown as none.
    QSet<QString> m_fallidas;
};
