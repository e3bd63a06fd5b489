#pragma once

#include "platform/engine/component.h"
#include "player/actividadpresentacion.h"
#include "player/opcionpresentacion.h"

#include <QLineEdit>
#include <QPointer>

#include <vector>

class QBoxLayout;

// The activity widgets of the player: the narration box with its continue button, the
// choice box with one option button per exit, the question box with its answer field.
class Presentacion : public platform::Component {
    Q_OBJECT
public:
    explicit Presentacion(QWidget& panel);
    void bind(platform::Binder& binder) override;

    // The option buttons lie in one list that lays them out in its order; a button moves
    // to the first or the last place of it.
    void MueveOpcionAlPrincipio(OpcionPresentacion& opcion);
    void MueveOpcionAlFinal(OpcionPresentacion& opcion);
    // Where an option button is laid out now, 0 the first.
    int LugarOpcion(const OpcionPresentacion& opcion) const;

    QPointer<ActividadPresentacion> narracion;
    QPointer<OpcionPresentacion> opcionNarracion;
    QPointer<ActividadPresentacion> eleccion;
    std::vector<OpcionPresentacion*> opcionesEleccion;
    QPointer<ActividadPresentacion> pregunta;
    QPointer<QLineEdit> respuestaPregunta;
    QPointer<OpcionPresentacion> opcionPregunta;

private:
    QBoxLayout* ListaOpciones() const;

    QPointer<QWidget> m_listaOpciones;
};
