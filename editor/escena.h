#pragma once

#include "document/rutasnovela.h"
#include "document/texto.h"
#include "document/tipoactividad.h"
#include "document/valor.h"
#include "editor/referenciaescena.h"
#include "editor/registroescenas.h"
#include "platform/component.h"
#include "platform/drag_gesture.h"
#include "platform/image_element.h"
#include "platform/text_field.h"
#include "quelt/diccionario_ordenado.h"

#include <QAbstractButton>
#include <QPointF>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>

class EditorNovela;
class QGraphicsProxyWidget;

namespace platform {
class Canvas;
}

// One scene of the novel: its data, and its node on the editing canvas with the title,
// speaker and dialogue fields, a thumbnail, the buttons, the start marker and the five
// exit and five entry anchors.
class Escena : public platform::Component {
    Q_OBJECT
public:
    static constexpr int salidas_por_escena = RegistroEscenas::salidas_por_escena;

    explicit Escena(QWidget& nodo);

    void wake() override;
    void start() override;
    void on_destroyed() override;

    // The start marker: its icon and the button beside it.
    void MuestraInicio();
    void OcultaInicio();

    // The look of the scene being edited: enlarged, in `fondo`, its texts editable and its
    // play, activity and start buttons shown; and back to the look of every other scene.
    void MuestraEdicion(const QColor& fondo);
    void OcultaEdicion(const QColor& fondo);

    // The play, activity and start buttons and the start marker. Most nodes never show them,
    // so a node makes each from its template the first time it is asked for it.
    QAbstractButton* BotonReproducir();
    QAbstractButton* BotonActividad();
    QAbstractButton* BotonInicio();
    QWidget* IconoInicio();

    // The ring that marks the scene the next connection starts from.
    void MarcaFuente(const QColor& color);
    void QuitaMarcaFuente();

    // Takes this node off the canvas; it is destroyed at the end of the frame.
    void Quita();
    // What a copy takes from the scene it was copied from: where the anchors lie, where the
    // node itself has no widgets for them, and which parts the node paints itself.
    void TomaDeModelo(const Escena& modelo);
    // The screen centres of the ten anchors, from the node's current placement on `lienzo`.
    void SituaAnclas(const platform::Canvas& lienzo, RegistroEscenas::Anclas& anclas) const;

    // Node dragging, with the pointer in screen pixels.
    void EmpiezaArrastre(const QPointF& puntero);
    void Arrastra(const QPointF& puntero);

    // The node's item on the canvas and its placement: the world position of its centre.
    QGraphicsProxyWidget* Nodo() const { return m_nodo; }
    void PoneNodo(QGraphicsProxyWidget& nodo) { m_nodo = &nodo; }
    QPointF Posicion() const;
    void PonePosicion(const QPointF& posicion);
    void PoneEscala(double escala);
    void PintaFondo(const QColor& color);

    // Taken out of the editor: every reference to it reads as empty from now on.
    bool EstaQuitada() const { return m_quitada; }
    // This scene's place in its editor's record, which references read.
    quint32 Lugar() const { return m_lugar; }
    void PoneLugar(quint32 lugar) { m_lugar = lugar; }

    // The scene as its table inside the novel table: resource paths relative to the novel file
    // at ruta, or named by their package entries when rutas collects them. Exit targets are
    // written from the scenes' `indice`; relativas keeps the relative forms for the next scene.
    Quelt::Tabla TomaDatos(const QString& ruta, Quelt::DiccionarioOrdenado<QString>* rutas,
                           Quelt::RutasNovela::Relativas* relativas = nullptr) const;
    // Fills the scene from its table read from a file at ruta: pass 1 its own values, pass 2
    // its exits, once every scene of the novel exists. False when the table lacks a key or
    // holds another kind there; a table of none leaves the scene as made.
    bool PoneDatos(const Quelt::Tabla* tabla, const QString& ruta, qint32 version, qint32 paso);

    qint32 identidad = -1;
    TipoActividad actividad = TipoActividad::narracion;
    std::array<ReferenciaEscena, salidas_por_escena> siguientes;
    std::array<QString, salidas_por_escena> etiquetas;
    bool aleatorizandoSeleccion = false;
    QString variablePregunta;
    float retrasoSonido = 0;
    bool ciclandoSonido = true;
    QPointer<platform::TextField> titulo;
    QPointer<platform::ImageElement> fondo;
    QPointer<platform::TextField> nombre;
    QPointer<platform::TextField> dialogo;
    QPointer<QAbstractButton> botonEscena;
    qint32 indice = 0;
    std::shared_ptr<Texto> rutaImagen = std::make_shared<Texto>();
    std::shared_ptr<Texto> rutaSonido = std::make_shared<Texto>();
    QPointF posicionInicial;

    // The editor this node belongs to.
    QPointer<EditorNovela> editor;

    // What the node's own buttons ask for: a tap on the node, make it the start scene, play
    // from it, open its activity.
    enum class Pedido { accion, inicio, reproduccion, actividad };

signals:
    // One signal for all of the node's buttons, so that a node costs its owner one connection.
    void pedido(Escena::Pedido pedido);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool PoneValores(const Quelt::Tabla& tabla, const QString& ruta, qint32 version);
    bool PoneSalidas(const Quelt::Tabla& tabla);
    void BuscaPartes();
    void ConectaBotones();
    // The part of the node called nombre: the one it has, or else a copy of the template's,
    // placed in the template's drawing order; null when neither has it.
    template <typename Parte> Parte* PideParte(QPointer<Parte>& parte, const QString& nombre);
    // The same for a button, which asks for cual when it is pressed.
    QAbstractButton* PideBoton(QPointer<QAbstractButton>& boton, const QString& nombre, Pedido cual);
    void PoneEditable(bool editable);
    // The thumbnail and the three fields, which the node paints itself while it is not being
    // edited: shown as widgets, every node would keep their show and accessibility records.
    std::array<QWidget*, 4> PartesPintadas() const;
    void OcultaPartesPintadas();
    void MuestraPartesPintadas();
    void PintaNodo();
    void PintaMarco();
    void PintaPartes();
    // Answers the node's request to repaint, which goes to its item.
    void SincronizaNodo(QEvent& peticion);

    QPointer<QAbstractButton> m_botonReproducir;
    QPointer<QAbstractButton> m_botonActividad;
    QPointer<QAbstractButton> m_botonInicio;
    QPointer<QWidget> m_iconoInicio;
    QGraphicsProxyWidget* m_nodo = nullptr;
    const QObject* m_cubierta = nullptr;
    // Where the anchors lie within the node: fixed by the template's description, read once
    // and shared by its copies; empty where not known.
    struct LugaresAnclas {
        std::array<QRectF, salidas_por_escena> entradas;
        std::array<QRectF, salidas_por_escena> salidas;
        bool Alguna() const;
    };
    static std::shared_ptr<const LugaresAnclas> SinAnclas();
    std::shared_ptr<const LugaresAnclas> m_anclas = SinAnclas();
    // Which of `PartesPintadas` the node paints while they are hidden, one bit each: those the
    // description shows.
    quint8 m_partesPintadas = 0;
    bool m_quitada = false;
    // While the node's own repaint request is being answered.
    bool m_sincronizando = false;
    quint32 m_lugar = 0;
    QColor m_color{236, 239, 244};
    std::optional<QColor> m_marcaFuente;
    platform::DragGesture m_gesto;
};
