#pragma once

#include "platform/canvas/drag_gesture.h"
#include "platform/engine/component.h"

#include <QAbstractButton>
#include <QColor>
#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>

class EditorNovela;

// The scene action menu: a floating palette that holds the editing action and shows it by
// colour; while connecting, the connect button also shows the colour of the exit to set.
class Opciones : public platform::Component {
    Q_OBJECT
public:
    enum Accion : qint32 { editando = 0, creando = 1, quitando = 2, conectando = 3 };

    explicit Opciones(QWidget& paleta);

    void bind(platform::Binder& binder) override;

    void EligeAccion(qint32 eleccion);
    Accion AccionElegida() const { return m_accion; }
    // The editor whose connecting state and scenes the menu works on.
    void PoneEditor(EditorNovela& editor) { m_editor = &editor; }

    // Palette dragging, with the pointer in screen pixels.
    void EmpiezaArrastre(const QPointF& puntero);
    void Arrastra(const QPointF& puntero);

    // The colour a button is painted in.
    static QColor ColorDe(const QAbstractButton& boton);
    static void Pinta(QAbstractButton& boton, const QColor& color);
    // The information button shows whether the information panel is on screen.
    void PintaInformar(bool seleccionado) const;

    QPointer<QAbstractButton> editar;
    QPointer<QAbstractButton> crear;
    QPointer<QAbstractButton> quitar;
    QPointer<QAbstractButton> conectar;
    QPointer<QAbstractButton> informar;
    QColor colorOpcionDeseleccionada{58, 70, 96, 255};
    QColor colorOpcionSeleccionada{236, 196, 64, 255};

    // Where the palette stands, as a world position of its centre.
    QPointF Posicion() const;
    void PonePosicion(const QPointF& posicion);
    // Moved under the pointer by a tap on the canvas; for a moment after, presses on the
    // palette are the rest of a double click and are ignored.
    void PoneBajoPuntero(const QPointF& posicion);

    // Between the palette's first place and the foot of the canvas, in pixels.
    static constexpr int margenInicial = 16;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void PasoConexion();
    // Paints the button of the chosen action, when the palette has it.
    void Selecciona(QAbstractButton* boton) const;
    void BuscaBotones();
    // The connect button's text, with the exit to set while connecting.
    void RotulaConectar() const;
    void MueveDentro(QPoint esquina);
    // Takes the palette's own size, and its first place until the author gives it another.
    void Recoloca();
    bool IgnoraPulsacion(const QEvent& evento);

    platform::DragGesture m_gesto;
    bool m_colocada = false;
    bool m_ignorando = false;
    QElapsedTimer m_llegada;
    QString m_rotuloConectar;
    Accion m_accion = editando;
    // Where the palette stood from the pointer as a drag began.
    QPointF m_posicionInicial;
    QPointer<EditorNovela> m_editor;
};
