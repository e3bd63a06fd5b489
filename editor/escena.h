#pragma once

#include "document/datosescena.h"
#include "document/rutasnovela.h"
#include "document/tipoactividad.h"
#include "document/valor.h"
#include "editor/cambioedicion.h"
#include "editor/nodoescena.h"
#include "editor/partesedicion.h"
#include "editor/pulsacionnodo.h"
#include "editor/referenciaescena.h"
#include "editor/registroescenas.h"
#include "platform/canvas/drag_gesture.h"
#include "platform/engine/component.h"
#include "platform/widgets/image_element.h"
#include "platform/widgets/text_field.h"
#include "quelt/diccionario_ordenado.h"

#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class EditorNovela;

class QPainter;

namespace platform {
class Canvas;
}

// One scene of the novel on the editing canvas: a small record of the node, and its item, which
// paints the node from the scene's values in the model (frame, anchors, thumbnail, texts, start
// marker) and takes its presses. Only the scene being edited has widgets: a copy of the template
// made as its editing begins, shown over its item, and given back as its editing ends.
class Escena : public QObject {
    Q_OBJECT
public:
    static constexpr int salidas_por_escena = RegistroEscenas::salidas_por_escena;

    explicit Escena(EditorNovela& editorNodo);
    ~Escena() override;

    // The start marker: shown by the start scene.
    void MuestraInicio();
    void OcultaInicio();

    // The look of the scene being edited: enlarged, in `fondo`, with its widgets over its item,
    // its texts editable and its play, activity and start buttons shown; and back to the
    // painted look of every other scene, its widgets given back.
    void MuestraEdicion(const QColor& fondo);
    void OcultaEdicion(const QColor& fondo);

    // The edited node's widgets, and its play, activity and start buttons and start marker;
    // null while the scene is not being edited.
    QWidget* Widgets() const { return m_partes ? m_partes->widgets.data() : nullptr; }
    // The edited node's field of one of the three texts, and its thumbnail, into which a
    // picture chosen for the scene is loaded.
    platform::TextField* CampoEditado(CambioEdicion::Campo cual) const;
    platform::ImageElement* MiniaturaEditada() const { return m_partes ? m_partes->fondo.data() : nullptr; }
    QAbstractButton* BotonReproducir();
    QAbstractButton* BotonActividad();
    QAbstractButton* BotonInicio();
    QWidget* IconoInicio();
    // The thumbnail of the scene's picture, shared by every node that shows the same picture;
    // null for a scene without one.
    platform::ImageElement* Miniatura() const;

    // The ring that marks the scene the next connection starts from.
    void MarcaFuente(const QColor& color);
    void QuitaMarcaFuente();

    // Takes this node off the canvas; its editor destroys it with its item at the end of the frame.
    void Quita();
    // Taken out with the whole novel: its item leaves the canvas with every other at once.
    void Aparta();
    // The screen centres of the ten anchors, from the node's current placement on `lienzo`.
    void SituaAnclas(const platform::Canvas& lienzo, RegistroEscenas::Anclas& anclas) const;

    // Node dragging, with the pointer in screen pixels.
    void EmpiezaArrastre(const QPointF& puntero);
    void Arrastra(const QPointF& puntero);

    // The node's item on the canvas and its placement: the world position of its centre.
    NodoEscena* Nodo() const { return m_nodo; }
    void PoneNodo(NodoEscena& nodo) { m_nodo = &nodo; }
    // The node's widgets shown on the canvas, while the scene is being edited; null otherwise.
    QGraphicsProxyWidget* Edicion() const { return m_partes ? m_partes->edicion.data() : nullptr; }

    // What the item paints while the node is not being edited: the whole node, from the scene's
    // values and the look of the template.
    void Pinta(QPainter& pintor) const;
    // Paints the item again, as after a change of what it shows.
    void Repinta();
    // A press on the item, at a point of the node; the pointer moving while pressed; let go.
    // A press that moves drags the node; one that does not is a tap on the node, and a tap
    // that makes it the node being edited lands in the part tapped.
    void Pulsa(const QPointF& enNodo, Qt::KeyboardModifiers teclas = Qt::NoModifier);
    void MuevePulsacion();
    void SueltaPulsacion();
    QPointF Posicion() const;
    void PonePosicion(const QPointF& posicion);
    // Writes where the node stands now into the scene's record.
    void AsientaPosicion();
    void PoneEscala(double escala);
    void PintaFondo(const QColor& color);
    // The node's fill, as the last `PintaFondo` left it.
    QColor Fondo() const { return QColor::fromRgba(m_color); }

    // Taken out of the editor: every reference to it reads as empty from now on.
    bool EstaQuitada() const { return m_quitada; }
    // This scene's place in its editor's record, which references read.
    quint32 Lugar() const { return m_lugar; }
    void PoneLugar(quint32 lugar) { m_lugar = lugar; }

    // The scene as its table inside the novel table, as the novel's model writes it: resource
    // paths relative to the novel file at ruta, or named by their package entries when rutas
    // collects them; exit targets by their place in the model's order.
    Quelt::Tabla TomaDatos(const QString& ruta, Quelt::DiccionarioOrdenado<QString>* rutas,
                           Documento::RutasNovela::Relativas* relativas = nullptr) const;
    // Fills the scene in the model from its table read from a file at ruta: pass 1 its own values,
    // pass 2 its exits, once every scene of the novel exists. False when the table lacks a key or
    // holds another kind there; a table of none leaves the scene as made.
    bool PoneDatos(const Quelt::Tabla* tabla, const QString& ruta, qint32 version, qint32 paso);

    // The scene's record in its editor's model; an empty record for a node no scene has.
    const Documento::DatosEscena& Valores() const;
    // Writes the record back to the model, which tells every view.
    void CambiaValores(const Documento::DatosEscena& nuevos);
    // The three texts typed in the node, from the record; and the node's place.
    void MuestraValores();

    // The editor this node belongs to; null once it is gone.
    EditorNovela* Editor() const { return m_editor; }
    // The identity of the scene this node shows, set by the editor from the model.
    qint32 Identidad() const { return m_identidad; }
    void PoneIdentidad(qint32 identidad) { m_identidad = identidad; }
    // The scene's place in the model's order, counting from 0.
    qint32 Indice() const;

    // The values callers set one at a time, each written through the model. A null text
    // written as an exit's label is none.
    void PoneActividad(TipoActividad actividad);
    void PoneTitulo(const QString& titulo);
    void PoneNombre(const QString& nombre);
    void PoneDialogo(const QString& dialogo);
    void PoneEtiqueta(size_t salida, const QString& etiqueta);
    void PoneImagen(const std::optional<QString>& ruta);
    void PoneSonido(const std::optional<QString>& ruta);
    // The node of the scene exit `salida` leads to; none for an exit that leads nowhere.
    Escena* Siguiente(size_t salida) const;
    // Leads exit `salida` to `destino`; none, or a scene taken out of the novel, leads nowhere.
    void Conecta(size_t salida, Escena* destino);

    // What the node's own buttons ask for: a tap on the node, make it the start scene, play
    // from it, open its activity.
    // A tap with Shift picks the scene out, or lets it go.
    enum class Pedido { accion, inicio, reproduccion, actividad, seleccion };

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The edited node's widgets: a copy of the template, its parts found and wired to the scene.
    bool HazWidgets();
    // The edited node's widgets show the scene's values.
    void MuestraEnPartes(const Documento::DatosEscena& datos);
    void DejaWidgets();
    void BuscaPartes();
    void ConectaPartes();
    // The part of the edited node called nombre: the one it has, or else a copy of the
    // template's, placed in the template's drawing order; null when neither has it.
    template <typename Parte> Parte* PideParte(QPointer<Parte>& parte, const QString& nombre);
    // The same for a button, which asks for cual when it is pressed.
    QAbstractButton* PideBoton(QPointer<QAbstractButton>& boton, const QString& nombre, Pedido cual);
    bool EsInicio() const;
    // Writes one value of the scene's record through the model.
    template <typename Valor> void Pone(Valor Documento::DatosEscena::*miembro, const Valor& valor);
    // What the node's buttons and taps ask of its editor: thousands of nodes keep no connection.
    void Pide(Pedido cual);
    void PintaNodo();
    // The frame and anchors, and the scene's identity in its corner, on every node alike.
    void PintaMarco(QPainter& pintor) const;
    void PintaIdentidad(QPainter& pintor) const;
    void PintaPartes(QPainter& pintor) const;
    // Hands a tap at a point of the node to the widget there, as though it had been its own.
    void ReenviaToque(const QPointF& enNodo);
    // Answers the edited node's request to repaint, which goes to its item.
    void SincronizaNodo(QEvent& peticion);

    // Only the node being edited holds its widgets, and only the node pressed its press.
    std::unique_ptr<PartesEdicion> m_partes;
    std::unique_ptr<PulsacionNodo> m_pulsacion;
    QPointer<NodoEscena> m_nodo;
    bool m_quitada = false;
    // While the edited node's own repaint request is being answered.
    bool m_sincronizando = false;
    quint32 m_lugar = 0;
    QRgb m_color = qRgb(236, 239, 244);
    std::optional<QRgb> m_marcaFuente;
    QPointer<EditorNovela> m_editor;
    qint32 m_identidad = -1;
};
