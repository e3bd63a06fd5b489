#include "player/presentacion.h"

#include "platform/screens/binder.h"

#include <QBoxLayout>

#include <algorithm>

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

ActividadPresentacion* Presentacion::Caja(TipoActividad tipo) const
{
    switch (tipo) {
    case TipoActividad::narracion:
        return narracion;
    case TipoActividad::eleccion:
        return eleccion;
    case TipoActividad::pregunta:
        return pregunta;
    case TipoActividad::rompecabezas:
        break;
    }
    return nullptr;
}

std::vector<OpcionPresentacion*> Presentacion::Opciones(TipoActividad tipo) const
{
    std::vector<OpcionPresentacion*> opciones;
    switch (tipo) {
    case TipoActividad::narracion:
        opciones.push_back(opcionNarracion);
        break;
    case TipoActividad::eleccion:
        opciones = opcionesEleccion;
        break;
    case TipoActividad::pregunta:
        opciones.push_back(opcionPregunta);
        break;
    case TipoActividad::rompecabezas:
        break;
    }
    std::erase(opciones, nullptr);
    return opciones;
}

OpcionPresentacion* Presentacion::OpcionEleccion(int salida) const
{
    return salida >= 0 && size_t(salida) < opcionesEleccion.size() ? opcionesEleccion[size_t(salida)]
                                                                   : nullptr;
}

void Presentacion::OcultaCajas()
{
    for (ActividadPresentacion* caja : {narracion.data(), eleccion.data(), pregunta.data()})
        if (caja)
            caja->widget().hide();
}

void Presentacion::MuestraCaja(TipoActividad tipo, const QString& nombre, const QString& dialogo)
{
    ActividadPresentacion* caja = Caja(tipo);
    if (!caja)
        return;
    caja->Pone(nombre, dialogo);
    const bool conRespuesta = tipo == TipoActividad::pregunta && respuestaPregunta;
    if (conRespuesta) {
        respuestaPregunta->clear();
        respuestaPregunta->show();
    }
    caja->widget().show();
    if (conRespuesta)
        respuestaPregunta->setFocus();
}

bool Presentacion::CajaMostrada(TipoActividad tipo) const
{
    const ActividadPresentacion* caja = Caja(tipo);
    return caja && caja->widget().isVisible();
}

void Presentacion::PoneOpcion(TipoActividad tipo, int salida, const std::optional<QString>& texto,
                              const QColor& color)
{
    const std::vector<OpcionPresentacion*> opciones = Opciones(tipo);
    OpcionPresentacion* opcion =
        salida >= 0 && size_t(salida) < opciones.size() ? opciones[size_t(salida)] : nullptr;
    if (!opcion)
        return;
    if (texto) {
        opcion->Pone(*texto, color);
        opcion->Muestra();
    } else {
        opcion->PoneColor(color);
        opcion->Oculta();
    }
}

void Presentacion::OcultaOpciones(TipoActividad tipo)
{
    if (tipo == TipoActividad::pregunta && respuestaPregunta)
        respuestaPregunta->hide();
    for (OpcionPresentacion* opcion : Opciones(tipo))
        opcion->Oculta();
}

bool Presentacion::PulsaOpcion(TipoActividad tipo, int lugar)
{
    std::vector<OpcionPresentacion*> mostradas = Opciones(tipo);
    std::erase_if(mostradas, [](const OpcionPresentacion* opcion) { return !opcion->Mostrada(); });
    std::stable_sort(mostradas.begin(), mostradas.end(),
                     [this](auto* una, auto* otra) { return LugarOpcion(*una) < LugarOpcion(*otra); });
    return lugar >= 0 && size_t(lugar) < mostradas.size() && mostradas[size_t(lugar)]->Pulsa();
}

std::optional<QString> Presentacion::Respuesta() const
{
    if (!respuestaPregunta)
        return std::nullopt;
    return respuestaPregunta->text().trimmed();
}

QBoxLayout* Presentacion::ListaOpciones() const
{
    return m_listaOpciones ? qobject_cast<QBoxLayout*>(m_listaOpciones->layout()) : nullptr;
}

void Presentacion::MueveOpcionAlPrincipio(int salida)
{
    OpcionPresentacion* opcion = OpcionEleccion(salida);
    if (QBoxLayout* lista = ListaOpciones(); lista && opcion) {
        lista->removeWidget(&opcion->widget());
        lista->insertWidget(0, &opcion->widget());
    }
}

void Presentacion::MueveOpcionAlFinal(int salida)
{
    OpcionPresentacion* opcion = OpcionEleccion(salida);
    if (QBoxLayout* lista = ListaOpciones(); lista && opcion) {
        lista->removeWidget(&opcion->widget());
        lista->insertWidget(-1, &opcion->widget());
    }
}

int Presentacion::LugarOpcion(const OpcionPresentacion& opcion) const
{
    const QBoxLayout* lista = ListaOpciones();
    return lista ? lista->indexOf(&opcion.widget()) : -1;
}
