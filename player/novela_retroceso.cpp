// Going back through the scenes read, and the log of what was read.
#include "document/modelonovela.h"
#include "player/historial.h"
#include "player/novela.h"
#include "player/presentacion.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int muesca = 120;

} // namespace

void Novela::ReproduceEscena()
{
    if (EscenaActual())
        m_pasos.Inicia(*m_actual, Instantanea());
    else
        m_pasos.Limpia();
    PideEscena();
}

PasosLectura::Variables Novela::Instantanea() const
{
    PasosLectura::Variables instantanea;
    instantanea.reserve(size_t(variables.size()));
    for (const QString& nombre : variables.keys())
        instantanea.emplace_back(nombre, *variables.find(nombre));
    return instantanea;
}

void Novela::DejaPaso(const Documento::DatosEscena& escena, qint32 salida)
{
    switch (escena.actividad) {
    case TipoActividad::pregunta:
        m_pasos.Deja(PasosLectura::Toma::respuesta,
                     presentacion ? presentacion->Respuesta().value_or(QString()) : QString());
        break;
    case TipoActividad::eleccion:
        m_pasos.Deja(PasosLectura::Toma::opcion, TextoOpcion(escena, size_t(salida), "Continue"));
        break;
    case TipoActividad::narracion:
    case TipoActividad::rompecabezas:
        m_pasos.Deja(PasosLectura::Toma::ninguna, QString());
        break;
    }
}

void Novela::Retrocede()
{
    const Documento::DatosEscena* leida = EscenaActual();
    const PasosLectura::Paso* anterior = m_pasos.Anterior();
    // A scene the author removed since it was read cannot be read again.
    if (!leida || !anterior || !m_modelo->DatosDe(anterior->escena))
        return;
    OcultaBotones(*leida);
    m_actual = anterior->escena;
    variables.clear();
    for (const auto& [nombre, valor] : anterior->variables)
        variables.insert(nombre, valor);
    m_pasos.Retrocede();
    PideEscena();
}

void Novela::MuestraHistorial()
{
    if (!historial || PanelSuperior() || !widget().isVisible())
        return;
    historial->Muestra(m_pasos);
    UneTeclado(historial->widget());
    EnfocaSuperior();
}

void Novela::CierraHistorial()
{
    if (historial)
        historial->Oculta();
}

QWidget* Novela::PanelHistorial() const
{
    return historial ? &historial->widget() : nullptr;
}

// The wheel comes here from the reading's widgets that did not take it: a dialogue that scrolls
// takes it until it stands at its top.
bool Novela::AtiendeRueda(const QObject& objeto, const QWheelEvent& evento)
{
    if (&objeto != &widget() || PanelSuperior() || !presentacion)
        return false;
    const int giro = evento.angleDelta().y();
    if (giro <= 0 || DialogoPorEncima(evento.position().toPoint())) {
        m_rueda = 0;
        return false;
    }
    // A touchpad turns it in small steps: a notch's worth goes back once.
    m_rueda += giro;
    if (m_rueda < muesca)
        return true;
    m_rueda %= muesca;
    Retrocede();
    return true;
}

// Whether the pointer lies on a dialogue scrolled down from its top, which the wheel scrolls up.
bool Novela::DialogoPorEncima(const QPoint& punto) const
{
    for (QWidget* debajo = widget().childAt(punto); debajo && debajo != &widget();
         debajo = debajo->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(debajo))
            if (area->verticalScrollBar()->value() > area->verticalScrollBar()->minimum())
                return true;
    return false;
}
