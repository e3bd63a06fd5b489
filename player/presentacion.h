#pragma once

#include "document/tipoactividad.h"
#include "platform/engine/component.h"
#include "player/actividadpresentacion.h"
#include "player/interruptor.h"
#include "player/opcionpresentacion.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

#include <optional>
#include <vector>

class QBoxLayout;
class QMouseEvent;

// The activity widgets of the player: the narration box with its continue button, the
// choice box with one option button per exit, the question box with its answer field.
// A narration and a question have exit 0 only; a choice has one button per exit.
class Presentacion : public platform::Component {
    Q_OBJECT
public:
    explicit Presentacion(QWidget& panel);
    void bind(platform::Binder& binder) override;

    // Hides the narration, choice and question boxes.
    void OcultaCajas();
    // Fills the activity's box with the narrator's name and the dialogue and shows it; a
    // question's box comes with an empty answer field. The buttons shown until now count as
    // gone: a press begun on them, and the second click of a double click that moved the
    // story on, press nothing here.
    void MuestraCaja(TipoActividad tipo, const QString& nombre, const QString& dialogo);
    bool CajaMostrada(TipoActividad tipo) const;
    // The button of exit `salida` in the activity's box: its marker in `color`; with a label
    // it is labelled and shown, without one hidden.
    void PoneOpcion(TipoActividad tipo, int salida, const std::optional<QString>& texto, const QColor& color);
    // Hides the buttons of the activity's box, and a question's answer field.
    void OcultaOpciones(TipoActividad tipo);
    // Presses the button shown at place `lugar` (0 the first) of the activity's box, as a
    // reader would; false when none is shown there.
    bool PulsaOpcion(TipoActividad tipo, int lugar);
    // The option buttons of a choice lie in one list that lays them out in its order; the
    // button of exit `salida` moves to the first or the last place of it.
    void MueveOpcionAlPrincipio(int salida);
    void MueveOpcionAlFinal(int salida);
    // The answer typed into the question's field, without the spaces around it.
    std::optional<QString> Respuesta() const;
    // Gives the keyboard to the question's answer field; false when none is on screen.
    bool EnfocaRespuesta();
    // The widgets of the reading that take the keyboard, apart from its text fields.
    std::vector<QWidget*> Enfocables() const;
    // How much of the dialogue of the activity's box shows so far, in 16-bit units.
    void RevelaDialogo(TipoActividad tipo, qsizetype mostradas);
    // While a line appears a choice's options and a question's answer are held back, their
    // place kept, so that nothing is chosen or typed unread; then they come.
    void RetieneOpciones(TipoActividad tipo);
    void SueltaOpciones(TipoActividad tipo);
    // The Auto and Skip buttons show whether they are on.
    void MarcaModos(Interruptor automatico, Interruptor salto);

signals:
    // The reader pressed the dialogue of the box shown.
    void textoPulsado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QBoxLayout* ListaOpciones() const;
    ActividadPresentacion* Caja(TipoActividad tipo) const;
    // The buttons of the activity's box, in exit order.
    std::vector<OpcionPresentacion*> Opciones(TipoActividad tipo) const;
    OpcionPresentacion* OpcionEleccion(int salida) const;
    // Where an option button is laid out now, 0 the first.
    int LugarOpcion(const OpcionPresentacion& opcion) const;
    bool EsOpcion(const QObject* objeto) const;
    bool EsCaja(const QObject* objeto) const;
    // What a line of the activity's box holds back while it appears.
    QList<QWidget*> RetenidasDe(TipoActividad tipo) const;
    // Whether a press on an option counts: it comes late enough after the press that
    // moved the story to the scene shown.
    bool AceptaPulsacion(const QMouseEvent& evento) const;

    QPointer<ActividadPresentacion> narracion;
    QPointer<OpcionPresentacion> opcionNarracion;
    QPointer<ActividadPresentacion> eleccion;
    std::vector<OpcionPresentacion*> opcionesEleccion;
    QPointer<ActividadPresentacion> pregunta;
    QPointer<QLineEdit> respuestaPregunta;
    QPointer<OpcionPresentacion> opcionPregunta;
    QPointer<QWidget> m_listaOpciones;
    QPointer<QAbstractButton> automatico;
    QPointer<QAbstractButton> salto;

    // Counts the scenes whose buttons were shown, so a press is tied to the scene it began on.
    quint64 m_vuelta = 0;
    const QObject* m_pulsada = nullptr;
    quint64 m_vueltaPulsada = 0;
    quint64 m_marcaPulsada = 0;
    // When the press that brought the scene shown began, in the time of the input events.
    std::optional<quint64> m_marcaCambio;
};
