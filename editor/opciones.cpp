/*
 * Keeps the chosen scene action, shows it in the colours and text of the palette's buttons, and
 * lets the palette be dragged about its parent. EligeAccion drives the first part and needs
 * PoneEditor called beforehand; PasoConexion and Selecciona finish each choice by painting a
 * button and renewing the connect label. The second part runs through eventFilter, which turns
 * mouse events into a drag, and resizes into a new placement by Recoloca. Positions given and
 * returned are the palette's centre in window coordinates.
 */
#include "editor/opciones.h"

#include "editor/canvasextensions.h"
#include "editor/editornovela.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>

#include <algorithm>

namespace {
// Dynamic property in which Pinta records a button's colour and from which ColorDe reads it back.
const char* const propiedadColor = "kolma_color";
} // namespace

Opciones::Opciones(QWidget& paleta) : platform::Component(paleta)
{
    // Has to come first: the connect button found here gives its text below. Filters go only on
    // the buttons present now, so one added later would not have its stray presses ignored.
    BuscaBotones();
    paleta.installEventFilter(this);
    for (QAbstractButton* boton : paleta.findChildren<QAbstractButton*>())
        boton->installEventFilter(this);
    // The palette lies outside any layout: it keeps its own size and its place on the canvas.
    if (QWidget* padre = paleta.parentWidget())
        padre->installEventFilter(this);
    if (conectar)
        m_rotuloConectar = conectar->text();
    connect(&platform::Localization::instance(), &platform::Localization::language_changed, this,
            [this] { RotulaConectar(); });
}

// Builds the text from the localization key, or from the text kept at construction, and not from
// what the button shows, so repeated calls do not pile up numbers. With exit 0 chosen, "Connect"
// becomes "Connect · 1".
void Opciones::RotulaConectar() const
{
    if (!conectar)
        return;
    const QString clave = conectar->property(platform::Localization::key_property).toString();
    QString rotulo = clave.isEmpty() ? m_rotuloConectar : platform::Localization::instance().text(clave);
    // While connecting the button also says which exit the next link sets, counted from one.
    if (m_accion == conectando && m_editor)
        rotulo += QStringLiteral(" · ") + QString::number(m_editor->SalidaConexion() + 1);
    conectar->setText(rotulo);
}

void Opciones::bind(platform::Binder& binder)
{
    binder.field("editar", editar);
    binder.field("crear", crear);
    binder.field("quitar", quitar);
    binder.field("conectar", conectar);
    binder.field("informar", informar);
    binder.value("colorOpcionDeseleccionada", colorOpcionDeseleccionada);
    binder.value("colorOpcionSeleccionada", colorOpcionSeleccionada);
}

// Buttons are found by object name at any depth. A palette may lack some of them: the pointer is
// then null, and the code that uses it skips that button.
void Opciones::BuscaBotones()
{
    QWidget& paleta = widget();
    editar = paleta.findChild<QAbstractButton*>(QStringLiteral("editar"));
    crear = paleta.findChild<QAbstractButton*>(QStringLiteral("crear"));
    quitar = paleta.findChild<QAbstractButton*>(QStringLiteral("quitar"));
    conectar = paleta.findChild<QAbstractButton*>(QStringLiteral("conectar"));
    informar = paleta.findChild<QAbstractButton*>(QStringLiteral("informar"));
}

QColor Opciones::ColorDe(const QAbstractButton& boton)
{
    return boton.property(propiedadColor).value<QColor>();
}

void Opciones::Pinta(QAbstractButton& boton, const QColor& color)
{
    // Setting a style sheet makes Qt restyle the widget, so an unchanged colour is skipped. The
    // isValid test tells a button not yet painted, whose property is missing, from one painted
    // with an invalid colour.
    if (ColorDe(boton) == color && boton.property(propiedadColor).isValid())
        return;
    boton.setProperty(propiedadColor, color);
    // Dark text on a light colour, light text on a dark one.
    const QString texto = color.lightnessF() > 0.55 ? QStringLiteral("#1d2433") : QStringLiteral("#f3f5f8");
    // With the default colours, the selected one (236, 196, 64) has lightness 150/255, about 0.59,
    // and gets dark text; the deselected one (58, 70, 96) has 77/255, about 0.30, and gets light
    // text.
    boton.setStyleSheet(QStringLiteral("background-color: rgba(%1, %2, %3, %4); color: %5;")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue())
                            .arg(color.alpha())
                            .arg(texto));
}

// All four action buttons are first painted as deselected, then the chosen one is painted over.
// Choosing the current action again is not idle: connecting moves on to another exit, and editing
// lets go of the scene. As the action starts out as editing, a first choice of editing takes that
// same path.
void Opciones::EligeAccion(qint32 eleccion)
{
    KOLMA_ASSERT(m_editor, return);
    for (QAbstractButton* boton : {editar.data(), crear.data(), quitar.data(), conectar.data()})
        if (boton)
            Pinta(*boton, colorOpcionDeseleccionada);

    if (eleccion == m_accion) {
        if (eleccion == conectando) {
            m_editor->PasaSalidaConexion();
            PasoConexion();
            return;
        }
        if (eleccion == editando) {
            m_editor->LiberaEscena();
            Selecciona(editar);
            return;
        }
    }

    // Stored before the switch because RotulaConectar, reached through Selecciona and
    // PasoConexion, reads it to decide whether the label carries an exit number.
    m_accion = Accion(eleccion);
    // The source means something only while connecting: its mark goes with the action.
    if (m_accion != conectando)
        if (Escena* fuente = m_editor->EscenaElegida())
            fuente->QuitaMarcaFuente();
    switch (eleccion) {
    case editando:
        Selecciona(editar);
        break;
    case creando:
    case quitando:
        m_editor->LiberaEscena();
        Selecciona(eleccion == creando ? crear : quitar);
        break;
    case conectando:
        PasoConexion();
        break;
    default:
        break;
    }
}

// This button stands apart from the actions: EligeAccion does not repaint it, and its colour is
// not recorded for ColorDe. HexArgb keeps the alpha, so the default selected colour is written as
// #ffecc440.
void Opciones::PintaInformar(bool seleccionado) const
{
    if (!informar)
        return;
    const QColor color = seleccionado ? colorOpcionSeleccionada : colorOpcionDeseleccionada;
    informar->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name(QColor::HexArgb)));
}

void Opciones::Selecciona(QAbstractButton* boton) const
{
    if (boton)
        Pinta(*boton, colorOpcionSeleccionada);
    // Also needed when connecting ends, to take the exit number off the connect button.
    RotulaConectar();
}

// Starts a connection afresh, with no source scene, for the exit the editor now has. If that exit
// has no material, the button stays in the deselected colour EligeAccion gave it.
void Opciones::PasoConexion()
{
    KOLMA_ASSERT(m_editor, return);
    m_editor->LiberaEscena();
    m_editor->PoneEscenaElegida(nullptr);
    RotulaConectar();
    const size_t k = size_t(m_editor->SalidaConexion());
    if (!conectar || !m_editor->MaterialSalida(k))
        return;
    QColor color = m_editor->MaterialSalida(k)->color;
    // The exit gives the hue, the selected colour the opacity, so the palette's buttons stay
    // equally opaque.
    color.setAlpha(colorOpcionSeleccionada.alpha());
    Pinta(*conectar, color);
}

QPointF Opciones::Posicion() const
{
    const QWidget& paleta = widget();
    const QWidget* ventana = paleta.window();
    return paleta.mapTo(ventana, QPointF(paleta.width() * 0.5, paleta.height() * 0.5));
}

// Undoes Posicion: from the centre in the window to the corner in the parent, which is what move
// expects. A 300 by 40 palette centred at (400, 300) has its corner at (250, 280); in a parent
// that starts at (0, 50) it moves to (250, 230). From here on Recoloca keeps the centre and no
// longer uses the first place.
void Opciones::PonePosicion(const QPointF& posicion)
{
    m_colocada = true;
    QWidget& paleta = widget();
    const QPointF centro(paleta.width() * 0.5, paleta.height() * 0.5);
    QPointF esquina = posicion - centro;
    if (QWidget* padre = paleta.parentWidget())
        esquina = padre->mapFrom(paleta.window(), esquina);
    paleta.move(esquina.toPoint());
}

void Opciones::PoneBajoPuntero(const QPointF& posicion)
{
    PonePosicion(posicion);
    m_llegada.start();
}

void Opciones::MueveDentro(QPoint esquina)
{
    QWidget& paleta = widget();
    // However the window shrank, the palette stays on it.
    if (const QWidget* padre = paleta.parentWidget()) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // does not allow. A 300 wide palette in an 800 wide parent may stand at x from 0 to 500;
        // in a 200 wide parent it stays at 0.
        esquina.setX(std::clamp(esquina.x(), 0, std::max(0, padre->width() - paleta.width())));
        esquina.setY(std::clamp(esquina.y(), 0, std::max(0, padre->height() - paleta.height())));
    }
    paleta.move(esquina);
}

void Opciones::Recoloca()
{
    QWidget& paleta = widget();
    const QWidget* padre = paleta.parentWidget();
    if (!padre)
        return;
    // Read before the resize below, which keeps the corner and so shifts the centre.
    const QPointF centro = QRectF(paleta.geometry()).center();
    // In a window narrower than one row of buttons, the row wraps.
    QSize tamano = paleta.sizeHint();
    if (tamano.width() > padre->width() && paleta.layout() && paleta.layout()->hasHeightForWidth()) {
        tamano.setWidth(padre->width());
        tamano.setHeight(paleta.layout()->totalHeightForWidth(padre->width()));
    }
    paleta.resize(tamano);
    if (m_colocada) {
        MueveDentro((centro - QPointF(paleta.width() * 0.5, paleta.height() * 0.5)).toPoint());
        return;
    }
    // Until the author moves it, the palette waits at the foot of the canvas, centred.
    MueveDentro(
        QPoint((padre->width() - paleta.width()) / 2, padre->height() - paleta.height() - margenInicial));
}

// Tells whether an event belongs to a press to be swallowed. The verdict on a press is kept until
// its release, so that a button or the palette does not get one without the other.
bool Opciones::IgnoraPulsacion(const QEvent& evento)
{
    switch (evento.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The second press of a double click that moved the palette here is not meant for it.
        m_ignorando = m_llegada.isValid() && m_llegada.elapsed() < QApplication::doubleClickInterval();
        return m_ignorando;
    case QEvent::MouseButtonRelease: {
        const bool ignorada = m_ignorando;
        m_ignorando = false;
        return ignorada;
    }
    default:
        return false;
    }
}

void Opciones::EmpiezaArrastre(const QPointF& puntero)
{
    KOLMA_ASSERT(m_editor && m_editor->Lienzo(), return);
    // Arrastra adds this offset back, so the palette does not jump to centre itself on the
    // pointer. With the centre at (400, 300) and the pointer at (380, 290) the offset is (20, 10);
    // a pointer moved to (480, 290) puts the centre at (500, 300).
    m_posicionInicial = Posicion() - CanvasExtensions::ScreenToCanvas(*m_editor->Lienzo(), puntero);
}

void Opciones::Arrastra(const QPointF& puntero)
{
    KOLMA_ASSERT(m_editor && m_editor->Lienzo(), return);
    PonePosicion(CanvasExtensions::ScreenToCanvas(*m_editor->Lienzo(), puntero) + m_posicionInicial);
}

bool Opciones::eventFilter(QObject* objeto, QEvent* evento)
{
    // The parent is only watched: returning false lets it handle its own resize.
    if (objeto == widget().parentWidget()) {
        if (evento->type() == QEvent::Resize)
            Recoloca();
        return false;
    }
    // For a button only the stray presses are stopped; its other events reach it untouched.
    if (objeto != &widget())
        return qobject_cast<QAbstractButton*>(objeto) && IgnoraPulsacion(*evento);
    // Its texts changed (another language): it takes its new size about the same centre.
    if (evento->type() == QEvent::LayoutRequest) {
        Recoloca();
        return false;
    }
    if (IgnoraPulsacion(*evento))
        return true;
    // The palette lies over the canvas, so its own events are turned into screen pixels here.
    auto* raton = dynamic_cast<QMouseEvent*>(evento);
    if (!raton)
        return false;
    // Window coordinates are used because the palette moves during the drag, and a point measured
    // from its own corner would shift with it.
    const QPointF puntero = widget().mapTo(widget().window(), raton->position());
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
        m_gesto.press(puntero);
        return true;
    case QEvent::MouseMove:
        // Presses on the palette itself are the palette's, moving or not.
        return platform::follow_drag(
                   m_gesto, puntero, [this](QPointF inicio) { EmpiezaArrastre(inicio); },
                   [this](QPointF punto) { Arrastra(punto); }) ||
               m_gesto.is_pressed();
    case QEvent::MouseButtonRelease:
        m_gesto.release();
        return true;
    default:
        return false;
    }
}
