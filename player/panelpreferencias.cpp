/*
 * Carries reading settings between AjustesLectura and the panel's sliders and check boxes, in both
 * directions. Settings from the owner enter through PoneAjustes, which sets m_origen so that the
 * signals its own writes cause are ignored. Changes by the reader arrive in LeeControles, which
 * rebuilds m_ajustes from the controls and emits ajustesCambiados. Muestra has to prepare the
 * deferred widgets before it connects and fills them; until then settings and save result are only
 * stored.
 */
#include "player/panelpreferencias.h"

#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"

#include <QLocale>

#include <algorithm>

namespace {

// The speed slider steps by ten letters a second; the wait slider by half a second.
constexpr int letrasPorPaso = 10;
constexpr int milisegundosPorPaso = 500;

} // namespace

PanelPreferencias::PanelPreferencias(QWidget& panel) : platform::Component(panel) {}

void PanelPreferencias::bind(platform::Binder& binder)
{
    binder.field("letrasPorSegundo", letrasPorSegundo);
    binder.field("valorVelocidad", valorVelocidad);
    binder.field("textoInmediato", textoInmediato);
    binder.field("esperaAutomatica", esperaAutomatica);
    binder.field("valorEspera", valorEspera);
    binder.field("volumen", volumen);
    binder.field("valorVolumen", valorVolumen);
    binder.field("silencio", silencio);
    binder.field("pantallaCompleta", pantallaCompleta);
    binder.field("avisoAjustes", avisoAjustes);
}

void PanelPreferencias::Muestra(const AjustesLectura& ajustes)
{
    // The panel's widgets are read when it is first shown, not at the start.
    if (!platform::DeferredContents::prepare(widget()))
        return;
    Une();
    PoneAjustes(ajustes);
    // The notice may not have existed when the result of the last save came in, so the stored
    // result is applied again here.
    PoneGuardado(m_guardado);
    widget().show();
    widget().raise();
    if (letrasPorSegundo)
        letrasPorSegundo->setFocus(Qt::OtherFocusReason);
}

void PanelPreferencias::Cierra()
{
    widget().hide();
}

void PanelPreferencias::PoneAjustes(const AjustesLectura& ajustes)
{
    // Stored before the early return, so Ajustes() answers with these settings even while there
    // are no controls to fill.
    m_ajustes = ajustes;
    if (platform::DeferredContents::waiting(widget()) || !letrasPorSegundo)
        return;
    // setValue and setChecked emit their signals at once, straight into LeeControles. Without this
    // mark the first write would read controls still half filled, overwrite m_ajustes and announce
    // it.
    m_origen = Origen::propietario;
    const bool inmediato = ajustes.letrasPorSegundo <= 0;
    textoInmediato->setChecked(inmediato);
    // Rounds to the nearest step: 47 letters give (47 + 5) / 10 = 5, shown as 50. m_ajustes keeps
    // 47 until the reader changes a control. With immediate text the slider stays where it was.
    if (!inmediato)
        letrasPorSegundo->setValue((ajustes.letrasPorSegundo + letrasPorPaso / 2) / letrasPorPaso);
    letrasPorSegundo->setEnabled(!inmediato);
    // 1700 ms give (1700 + 250) / 500 = 3, which is 1.5 s.
    esperaAutomatica->setValue((ajustes.esperaAutomatica + milisegundosPorPaso / 2) / milisegundosPorPaso);
    volumen->setValue(ajustes.volumen);
    silencio->setChecked(ajustes.sonido == AjustesLectura::Sonido::silenciado);
    pantallaCompleta->setChecked(ajustes.ventana == AjustesLectura::Ventana::completa);
    m_origen = Origen::lector;
    MuestraValores();
}

void PanelPreferencias::PoneGuardado(Guardado guardado)
{
    m_guardado = guardado;
    if (avisoAjustes)
        avisoAjustes->setVisible(guardado == Guardado::fallido);
}

void PanelPreferencias::Une()
{
    // The value labels may be absent, but these six controls are all needed. m_unido keeps a
    // second showing from connecting them again, which would announce each change twice.
    if (m_unido || !letrasPorSegundo || !textoInmediato || !esperaAutomatica || !volumen || !silencio ||
        !pantallaCompleta)
        return;
    m_unido = true;
    for (QSlider* deslizador : {letrasPorSegundo.data(), esperaAutomatica.data(), volumen.data()}) {
        connect(deslizador, &QSlider::valueChanged, this, [this] { LeeControles(); });
        // The figure beside a slider follows it while it is dragged; the value is taken as it
        // is let go.
        connect(deslizador, &QSlider::sliderMoved, this, [this] { MuestraValores(); });
    }
    for (QCheckBox* marca : {textoInmediato.data(), silencio.data(), pantallaCompleta.data()})
        connect(marca, &QCheckBox::toggled, this, [this] { LeeControles(); });
}

void PanelPreferencias::LeeControles()
{
    if (m_origen == Origen::propietario)
        return;
    const bool inmediato = textoInmediato->isChecked();
    letrasPorSegundo->setEnabled(!inmediato);
    // 0 stands for the whole line at once. The slider keeps its position meanwhile, so clearing
    // the box brings the former speed back.
    m_ajustes.letrasPorSegundo = inmediato ? 0 : letrasPorSegundo->value() * letrasPorPaso;
    m_ajustes.esperaAutomatica = esperaAutomatica->value() * milisegundosPorPaso;
    m_ajustes.volumen = std::clamp(volumen->value(), 0, 100);
    m_ajustes.sonido =
        silencio->isChecked() ? AjustesLectura::Sonido::silenciado : AjustesLectura::Sonido::activo;
    m_ajustes.ventana =
        pantallaCompleta->isChecked() ? AjustesLectura::Ventana::completa : AjustesLectura::Ventana::normal;
    MuestraValores();
    emit ajustesCambiados(m_ajustes);
}

void PanelPreferencias::MuestraValores()
{
    // The figures come from sliderPosition, which follows the handle during a drag even when
    // value() waits for the release.
    const QLocale local;
    if (valorVelocidad)
        valorVelocidad->setText(local.toString(letrasPorSegundo->sliderPosition() * letrasPorPaso));
    if (valorEspera)
        valorEspera->setText(
            local.toString(esperaAutomatica->sliderPosition() * milisegundosPorPaso / 1000.0, 'f', 1) +
            QStringLiteral(" s"));
    if (valorVolumen)
        valorVolumen->setText(local.toString(volumen->sliderPosition()) + QStringLiteral(" %"));
}
