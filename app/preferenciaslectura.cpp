/*
 * Keeps the reader's settings in memory and takes each change through one path: compare with the
 * current settings, keep, apply, store. Prepara comes first, since it loads the settings and
 * connects the panel and the F11 filter that lead into Cambia. The panel and the other partners
 * are looked up again at each use, so one that is absent only drops its own step.
 */
#include "app/preferenciaslectura.h"

#include "app/cierres.h"
#include "app/preferencias.h"
#include "app/tablaajusteslectura.h"
#include "platform/device/sound_player.h"
#include "platform/screens/binder.h"
#include "player/novela.h"
#include "player/panelpreferencias.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

PreferenciasLectura::PreferenciasLectura(Partes partes) : m_partes(std::move(partes)) {}

void PreferenciasLectura::OfreceManejadores(platform::Binder& binder)
{
    binder.handler(QStringLiteral("MuestraPreferencias"), [this] { MuestraPreferencias(); });
    binder.handler(QStringLiteral("CierraPreferencias"), [this] { CierraPreferencias(); });
    binder.handler(QStringLiteral("AlternaPantallaCompleta"), [this] { AlternaPantallaCompleta(); });
}

void PreferenciasLectura::Prepara()
{
    // Contenido is the table in memory, so Preferencias::Carga has to run before this; without it
    // Lee sees only the new table that object starts with.
    m_ajustes = TablaAjustesLectura::Lee(m_partes.preferencias.Contenido());
    Aplica();
    if (PanelPreferencias* panel = m_partes.panel) {
        panel->widget().hide();
        connect(panel, &PanelPreferencias::ajustesCambiados, this,
                [this](const AjustesLectura& ajustes) { Cambia(ajustes); });
        m_partes.cierres.Une(panel->widget(), [this] { CierraPreferencias(); });
    }
    // F11 is the window's, whatever holds the keyboard.
    qApp->installEventFilter(this);
}

void PreferenciasLectura::MuestraPreferencias()
{
    if (!m_partes.panel)
        return;
    // Taken before the panel is shown, while the focus is still where the reader left it.
    m_focoAnterior = QApplication::focusWidget();
    m_partes.panel->Muestra(m_ajustes);
}

void PreferenciasLectura::CierraPreferencias()
{
    if (!m_partes.panel)
        return;
    m_partes.panel->Cierra();
    if (m_focoAnterior && m_focoAnterior->isVisible())
        m_focoAnterior->setFocus(Qt::OtherFocusReason);
}

void PreferenciasLectura::AlternaPantallaCompleta()
{
    // The change is made on a copy: altering m_ajustes itself would make Cambia find no difference
    // and neither apply nor store it.
    AjustesLectura ajustes = m_ajustes;
    ajustes.ventana = ajustes.ventana == AjustesLectura::Ventana::completa
                          ? AjustesLectura::Ventana::normal
                          : AjustesLectura::Ventana::completa;
    Cambia(ajustes);
    if (m_partes.panel)
        m_partes.panel->PoneAjustes(m_ajustes);
}

void PreferenciasLectura::Cambia(const AjustesLectura& ajustes)
{
    // Equal settings stop here, which spares the lock and the rewriting of the settings file.
    if (ajustes == m_ajustes)
        return;
    m_ajustes = ajustes;
    Aplica();
    Guarda();
}

void PreferenciasLectura::Aplica()
{
    if (m_partes.novela)
        m_partes.novela->PoneAjustesLectura(m_ajustes);
    // The volume is a percentage: 40 gives 0.4. Silence sends 0 but leaves volumen alone, so the
    // earlier level returns with the sound.
    if (m_partes.reproductorSonido)
        m_partes.reproductorSonido->set_volume(m_ajustes.sonido == AjustesLectura::Sonido::silenciado
                                                   ? 0.0F
                                                   : float(m_ajustes.volumen) / 100.0F);
    QWidget* ventana = m_partes.ventana ? m_partes.ventana() : nullptr;
    if (!ventana)
        return;
    // Only the full-screen flag is changed. A maximized window becomes maximized plus full screen,
    // and is maximized again when the flag is removed.
    const Qt::WindowStates estado = ventana->windowState();
    const Qt::WindowStates pedido = m_ajustes.ventana == AjustesLectura::Ventana::completa
                                        ? estado | Qt::WindowFullScreen
                                        : estado & ~Qt::WindowFullScreen;
    if (pedido != estado)
        ventana->setWindowState(pedido);
}

void PreferenciasLectura::Guarda()
{
    const AjustesLectura ajustes = m_ajustes;
    const platform::Expected<bool> guardado = m_partes.preferencias.Cambia([&ajustes](Quelt::Tabla& tabla) {
        TablaAjustesLectura::Pon(tabla, ajustes);
        return true;
    });
    // The writer has logged why; the reader is told the change holds only for this run.
    if (m_partes.panel)
        m_partes.panel->PoneGuardado(guardado ? PanelPreferencias::Guardado::hecho
                                              : PanelPreferencias::Guardado::fallido);
}

bool PreferenciasLectura::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto& tecla = static_cast<const QKeyEvent&>(*evento);
    if (tecla.key() != Qt::Key_F11)
        return false;
    QWidget* ventana = m_partes.ventana ? m_partes.ventana() : nullptr;
    // A filter on the application sees the events of every object, and Qt can deliver a key to the
    // native window before the focused widget, so either form of this window is accepted.
    const auto* widget = qobject_cast<const QWidget*>(objeto);
    const auto* superficie = qobject_cast<const QWindow*>(objeto);
    const bool nuestra = ventana && ((widget && widget->window() == ventana) ||
                                     (superficie && superficie == ventana->windowHandle()));
    if (!nuestra)
        return false;
    // A held key repeats its press; the repeats are consumed below without toggling again.
    if (!tecla.isAutoRepeat())
        AlternaPantallaCompleta();
    return true;
}
