// The pace of a reading: the dialogue appearing letter by letter, auto-advance and skip, all
// moved on by the frame loop.
#include "document/modelonovela.h"
#include "platform/engine/engine.h"
#include "player/novela.h"
#include "player/presentacion.h"

#include <QKeyEvent>

namespace {

double Ahora()
{
    return platform::Engine::instance().time();
}

} // namespace

void Novela::EmpiezaLinea(TipoActividad caja, const QString& dialogo)
{
    m_cajaLinea = caja;
    m_linea.Empieza(dialogo, m_ajustes.letrasPorSegundo, Ahora());
    if (m_linea.EstadoLinea() != EscrituraLinea::Estado::apareciendo)
        return;
    // Options and an answer come once the question is read; their place is kept meanwhile.
    presentacion->RetieneOpciones(caja);
    presentacion->RevelaDialogo(caja, m_linea.Mostradas());
}

void Novela::AvanzaLinea()
{
    if (!presentacion)
        return;
    const std::optional<qsizetype> mostradas = m_linea.Avanza(Ahora());
    if (!mostradas)
        return;
    presentacion->RevelaDialogo(m_cajaLinea, *mostradas);
    if (m_linea.EstadoLinea() == EscrituraLinea::Estado::entera)
        presentacion->SueltaOpciones(m_cajaLinea);
    if (m_linea.EstadoLinea() == EscrituraLinea::Estado::entera && m_cajaLinea == TipoActividad::pregunta)
        EnfocaSuperior();
}

bool Novela::CompletaLinea()
{
    if (!m_linea.Completa(Ahora()) || !presentacion)
        return false;
    presentacion->RevelaDialogo(m_cajaLinea, m_linea.Mostradas());
    presentacion->SueltaOpciones(m_cajaLinea);
    if (m_cajaLinea == TipoActividad::pregunta)
        EnfocaSuperior();
    return true;
}

void Novela::PulsaTexto()
{
    if (PanelSuperior() || CompletaLinea())
        return;
    if (presentacion->CajaMostrada(TipoActividad::narracion))
        presentacion->PulsaOpcion(TipoActividad::narracion, 0);
}

void Novela::TerminaLinea()
{
    m_linea.Termina();
}

void Novela::CambiaAutomatico()
{
    m_automatico = m_automatico == Interruptor::apagado ? Interruptor::encendido : Interruptor::apagado;
    MarcaModos();
}

void Novela::CambiaSalto()
{
    m_salto = m_salto == Interruptor::apagado ? Interruptor::encendido : Interruptor::apagado;
    MarcaModos();
}

void Novela::MarcaModos()
{
    if (presentacion)
        presentacion->MarcaModos(m_automatico, m_salto);
}

// Goes on by itself from a narration whose line is on screen and nothing lies over it: at once
// while skipping a scene read before, after the reader's wait with auto-advance.
void Novela::AvanzaSolo()
{
    const bool saltando = m_salto == Interruptor::encendido || m_saltoSostenido == Interruptor::encendido;
    if ((!saltando && m_automatico == Interruptor::apagado) || !widget().isVisible() || PanelSuperior())
        return;
    const Documento::DatosEscena* escena = EscenaActual();
    if (!escena || m_linea.EstadoLinea() == EscrituraLinea::Estado::ninguna)
        return;
    if (saltando && SaltaEscena(*escena))
        return;
    const std::optional<double> entera = m_linea.EnteraDesde(Ahora());
    if (m_automatico == Interruptor::apagado || escena->actividad != TipoActividad::narracion || !entera ||
        *entera * 1000 < m_ajustes.esperaAutomatica)
        return;
    // An ending is for the reader to reach: the menu does not open by itself.
    if (!OfreceSalida(*escena)) {
        m_automatico = Interruptor::apagado;
        MarcaModos();
        return;
    }
    ReproduceEscenaSiguiente(0);
}

// Skips the scene when it was read before and only goes on; else skip stops there.
bool Novela::SaltaEscena(const Documento::DatosEscena& escena)
{
    if (escena.actividad == TipoActividad::narracion && m_actual && m_leidas.Leida(*m_actual) &&
        OfreceSalida(escena)) {
        CompletaLinea();
        ReproduceEscenaSiguiente(0);
        return true;
    }
    if (m_salto == Interruptor::encendido) {
        m_salto = Interruptor::apagado;
        MarcaModos();
    }
    return false;
}

bool Novela::TeclaRitmo(const QKeyEvent& evento)
{
    const bool pulsada = evento.type() == QEvent::KeyPress;
    switch (evento.key()) {
    case Qt::Key_Control:
        m_saltoSostenido = pulsada ? Interruptor::encendido : Interruptor::apagado;
        return false;
    case Qt::Key_A:
    case Qt::Key_S:
        break;
    default:
        return false;
    }
    if (evento.modifiers() != Qt::NoModifier)
        return false;
    // A key held down turns the toggle once.
    if (pulsada && !evento.isAutoRepeat())
        evento.key() == Qt::Key_A ? CambiaAutomatico() : CambiaSalto();
    return true;
}
