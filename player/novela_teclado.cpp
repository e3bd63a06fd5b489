// The player's keyboard and the panels that lie over the reading: the exit help and the play
// menu. Only the panel on top takes keys, and the keyboard goes back to the reading as they go.
#include "document/modelonovela.h"
#include "platform/device/sound_player.h"
#include "player/ayuda.h"
#include "player/historial.h"
#include "player/novela.h"
#include "player/presentacion.h"
#include "player/reproduccion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

bool EsEntrada(int tecla)
{
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

bool EsRetroceso(int tecla)
{
    return tecla == Qt::Key_Backspace || tecla == Qt::Key_PageUp || tecla == Qt::Key_Left;
}

// The keys the reading answers to: Space or Enter goes on, Enter gives an answer, 1 to 5 take
// the options, Backspace, Page Up or Left goes back, L shows the log of what was read.
bool EsTeclaLectura(int tecla)
{
    return EsEntrada(tecla) || tecla == Qt::Key_Space || (tecla >= Qt::Key_1 && tecla <= Qt::Key_5) ||
           EsRetroceso(tecla) || tecla == Qt::Key_L;
}

// The button of `panel` that holds the keyboard, pressed as Enter presses it.
bool PulsaEnfocado(const QWidget& panel)
{
    auto* boton = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!boton || !panel.isAncestorOf(boton) || !boton->isVisible() || !boton->isEnabled())
        return false;
    boton->click();
    return true;
}

void EnfocaPrimerBoton(QWidget& panel)
{
    for (QAbstractButton* boton : panel.findChildren<QAbstractButton*>())
        if (boton->isVisible() && boton->isEnabled() && (boton->focusPolicy() & Qt::TabFocus)) {
            boton->setFocus(Qt::OtherFocusReason);
            return;
        }
    panel.setFocus(Qt::OtherFocusReason);
}

} // namespace

void Novela::MuestraMenu()
{
    if (!reproduccion)
        return;
    reproduccion->widget().show();
    UneTeclado(reproduccion->widget());
    // What was read is kept as the reader leaves the reading.
    m_leidas.Guarda();
    const Documento::DatosEscena* escena = EscenaActual();
    reproduccion->PoneMomento(m_final == Final::alcanzado || !escena || !OfreceSalida(*escena)
                                  ? Reproduccion::Momento::fin
                                  : Reproduccion::Momento::pausa);
    EnfocaSuperior();
}

void Novela::OcultaMenu()
{
    if (reproduccion)
        reproduccion->widget().hide();
}

void Novela::LeeDeNuevo()
{
    if (!m_modelo)
        return;
    OcultaMenu();
    variables.clear();
    // The first scene's sound starts as it did at the first reading.
    if (reproductorSonido)
        reproductorSonido->stop();
    if (rutaSonido)
        rutaSonido->reset();
    Inicia();
    m_actual = m_modelo->Inicio();
    ReproduceEscena();
}

void Novela::MuestraAyudaSalida()
{
    if (ayudaSalidaCerrada || !ayudaSalida)
        return;
    ayudaSalida->Muestra();
    UneTeclado(ayudaSalida->widget());
    EnfocaSuperior();
}

void Novela::CierraAyudaSalida()
{
    if (ayudaSalida)
        ayudaSalida->widget().hide();
    ayudaSalidaCerrada = true;
}

void Novela::MuestraImagen()
{
    if (presentacion && widget().isVisible() && !PanelSuperior())
        m_vistaImagen.Oculta(presentacion->widget());
}

QWidget* Novela::PanelAyudaSalida() const
{
    return ayudaSalida ? &ayudaSalida->widget() : nullptr;
}

QWidget* Novela::PanelSuperior() const
{
    if (ayudaSalida && ayudaSalida->widget().isVisible())
        return &ayudaSalida->widget();
    if (reproduccion && reproduccion->widget().isVisible())
        return &reproduccion->widget();
    if (historial && historial->widget().isVisible())
        return &historial->widget();
    return nullptr;
}

void Novela::EnfocaSuperior()
{
    if (!widget().isVisible())
        return;
    QWidget* superior = PanelSuperior();
    if (superior && reproduccion && superior == &reproduccion->widget())
        reproduccion->Enfoca();
    else if (superior && historial && superior == &historial->widget())
        historial->Enfoca();
    else if (superior)
        EnfocaPrimerBoton(*superior);
    else if (!presentacion || !presentacion->EnfocaRespuesta())
        widget().setFocus(Qt::OtherFocusReason);
}

// The keyboard stays in the panel on top: Tab or a hidden button does not hand it to the
// reading under it.
void Novela::VigilaFoco(QWidget* ahora)
{
    QWidget* superior = ahora && widget().isVisible() ? PanelSuperior() : nullptr;
    if (superior && widget().isAncestorOf(ahora) && ahora != superior && !superior->isAncestorOf(ahora))
        EnfocaSuperior();
}

// A focused button would take Space itself: on the reading it would leave the novel when it is
// the exit button, over it a reader going on with Space would press what just came up. Their
// reading keys come here first.
void Novela::UneTeclado()
{
    if (m_tecladoUnido || !presentacion)
        return;
    for (QWidget* enfocable : presentacion->Enfocables())
        enfocable->installEventFilter(this);
    connect(presentacion, &Presentacion::textoPulsado, this, [this] { PulsaTexto(); });
    m_tecladoUnido = true;
}

void Novela::UneTeclado(QWidget& panel)
{
    // Joining again changes nothing: a widget keeps one filter of each object.
    for (QAbstractButton* boton : panel.findChildren<QAbstractButton*>())
        boton->installEventFilter(this);
}

bool Novela::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress:
        if (AtiendeTecla(*static_cast<QKeyEvent*>(evento)))
            return true;
        break;
    case QEvent::MouseButtonPress:
        // A right click anywhere on the reading, once the widgets under it have let it pass.
        if (objeto == &widget() && static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton &&
            !PanelSuperior()) {
            MuestraImagen();
            return true;
        }
        break;
    case QEvent::KeyRelease:
        if (TeclaRitmo(*static_cast<QKeyEvent*>(evento)))
            return true;
        break;
    case QEvent::Hide:
        // A reading left with its text hidden comes back with it, and what was read is kept as
        // the reader leaves the reading.
        if (objeto == &widget()) {
            m_vistaImagen.Muestra();
            m_leidas.Guarda();
        }
        if (reproduccion && objeto == &reproduccion->widget())
            m_final = Final::abierto;
        if ((reproduccion && objeto == &reproduccion->widget()) ||
            (ayudaSalida && objeto == &ayudaSalida->widget()) ||
            (historial && objeto == &historial->widget()))
            EnfocaSuperior();
        break;
    case QEvent::Wheel:
        if (AtiendeRueda(*objeto, *static_cast<QWheelEvent*>(evento)))
            return true;
        break;
    default:
        break;
    }
    return platform::Component::eventFilter(objeto, evento);
}

// Under the exit help or the play menu the story takes no key: Enter presses the focused button
// there (a slot's key field saves it) and the other reading keys stop. On the reading, Space or
// Enter goes on from a narration, Enter gives a question's answer, 1 to 5 take the options in
// the order they are shown, H hides the text to show the picture, Esc leaves, F5 and F9 keep and
// take back the quick position. A key held down moves the story once.
bool Novela::AtiendeTecla(const QKeyEvent& evento)
{
    const int tecla = evento.key();
    QWidget* superior = PanelSuperior();
    if (tecla == Qt::Key_Escape && !superior) {
        if (saleNovela)
            saleNovela();
        return true;
    }
    if ((tecla == Qt::Key_F5 || tecla == Qt::Key_F9) && !superior) {
        if (!evento.isAutoRepeat())
            tecla == Qt::Key_F5 ? emit guardadoRapidoPedido() : emit cargaRapidaPedida();
        return true;
    }
    if (tecla == Qt::Key_H && !superior && !evento.isAutoRepeat()) {
        MuestraImagen();
        return true;
    }
    if (!superior && TeclaRitmo(evento))
        return true;
    if (!EsTeclaLectura(tecla) || !presentacion)
        return false;
    if (evento.isAutoRepeat())
        return true;
    if (superior) {
        if (EsEntrada(tecla) &&
            !(reproduccion && superior == &reproduccion->widget() && reproduccion->GuardaConEntrada()))
            PulsaEnfocado(*superior);
        return true;
    }
    TeclaLectura(tecla);
    return true;
}

void Novela::TeclaLectura(int tecla)
{
    // The keys a text field types arrive here only when no text field has the keyboard.
    if (EsRetroceso(tecla)) {
        Retrocede();
        return;
    }
    if (tecla == Qt::Key_L) {
        MuestraHistorial();
        return;
    }
    const bool numero = tecla >= Qt::Key_1 && tecla <= Qt::Key_5;
    if (!numero && CompletaLinea())
        return;
    if (tecla >= Qt::Key_1 && tecla <= Qt::Key_5) {
        if (presentacion->CajaMostrada(TipoActividad::eleccion))
            presentacion->PulsaOpcion(TipoActividad::eleccion, tecla - Qt::Key_1);
        return;
    }
    if (presentacion->CajaMostrada(TipoActividad::narracion) &&
        presentacion->PulsaOpcion(TipoActividad::narracion, 0))
        return;
    if (EsEntrada(tecla) && presentacion->CajaMostrada(TipoActividad::pregunta))
        presentacion->PulsaOpcion(TipoActividad::pregunta, 0);
}
