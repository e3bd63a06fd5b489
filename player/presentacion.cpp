#include "player/presentacion.h"

#include "platform/screens/binder.h"

#include <QBoxLayout>

Presentacion::Presentacion(QWidget& panel) : platform::Component(panel) {}

void Presentacion::bind(platform::Binder& binder)
{
    binder.field("narracion", narracion);
    binder.field("opcionNarracion", opcionNarracion);
    binder.field("eleccion", eleccion);
    binder.list("opcionesEleccion", opcionesEleccion);
    binder.field("opcionesEleccion", m_listaOpciones);
    binder.field("pregunta", pregunta);
    binder.field("respuestaPregunta", respuestaPregunta);
    binder.field("opcionPregunta", opcionPregunta);
    if (opcionesEleccion.size() != 5)
        binder.fail(QStringLiteral("Presentacion needs five option buttons in opcionesEleccion, not %1")
                        .arg(opcionesEleccion.size()));
    if (!ListaOpciones())
        binder.fail(QStringLiteral("Presentacion needs a box layout in opcionesEleccion"));
}

QBoxLayout* Presentacion::ListaOpciones() const
{
    return m_listaOpciones ? qobject_cast<QBoxLayout*>(m_listaOpciones->layout()) : nullptr;
}

void Presentacion::MueveOpcionAlPrincipio(OpcionPresentacion& opcion)
{
    if (QBoxLayout* lista = ListaOpciones()) {
        lista->removeWidget(&opcion.widget());
        lista->insertWidget(0, &opcion.widget());
    }
}

void Presentacion::MueveOpcionAlFinal(OpcionPresentacion& opcion)
{
    if (QBoxLayout* lista = ListaOpciones()) {
        lista->removeWidget(&opcion.widget());
        lista->insertWidget(-1, &opcion.widget());
    }
}

int Presentacion::LugarOpcion(const OpcionPresentacion& opcion) const
{
    const QBoxLayout* lista = ListaOpciones();
    return lista ? lista->indexOf(&opcion.widget()) : -1;
}
