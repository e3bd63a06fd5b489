#pragma once

#include "document/valor.h"
#include "platform/component.h"
#include "platform/image_element.h"
#include "platform/sound_player.h"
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
class EditorNovela;
class Escena;
class Presentacion;
class Reproduccion;

// The scene player: shows the editor's current scene over the background slots,
// cross-fades the backgrounds, plays the scene's sound, follows the exit the reader takes
// and keeps the novel's variables. Its exit-help overlay, once closed, stays closed for
// the run. What it reads of its owner (the editor, the slots, the sound player and the
// path of the sound loaded in it) and the end of a reading are set by the owner.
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

    // The colour of exit `salida`: the editor's connector material of that exit.
    QColor ColorSalida(int salida) const;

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
    QPointer<EditorNovela> editor;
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
    Escena* EscenaActual() const;
    void PoneFondo(const std::shared_ptr<platform::Picture>& imagen);
    void PrecargaSiguientes(const Escena& escena);
    void ReproduceSonido(const Escena& escena);
    void MuestraActividad(const Escena& escena);
    void MuestraPregunta(const Escena& escena, const QString& nombre, const QString& dialogo);
    void MuestraEleccion(const Escena& escena, const QString& nombre, const QString& dialogo);
    void MuestraNarracion(const Escena& escena, const QString& nombre, const QString& dialogo);
    void OrdenaOpciones(const Escena& escena);
    void OcultaBotones(const Escena& escena);
    bool AtiendeTecla(int tecla);

    // Counts the background requests, so that a picture arriving for a scene the reader
    // has left is dropped.
    quint64 m_peticionFondo = 0;
    // Paths that failed to load in this reading: tried and logged once, then shown as none.
    QSet<QString> m_fallidas;
};
