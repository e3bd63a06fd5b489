#include "editor/opciones.h"

#include "editor/canvasextensions.h"
#include "editor/editornovela.h"
#include "platform/binder.h"
#include "platform/soft_assert.h"

#include <QMouseEvent>

namespace {
const char* const propiedadColor = "kolma_color";
} // namespace

Opciones::Opciones(QWidget& paleta) : platform::Component(paleta)
{
    BuscaBotones();
    paleta.installEventFilter(this);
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
    if (ColorDe(boton) == color && boton.property(propiedadColor).isValid())
        return;
    boton.setProperty(propiedadColor, color);
    // Dark text on a light colour, light text on a dark one.
    const QString texto = color.lightnessF() > 0.55 ? QStringLiteral("#1d2433") : QStringLiteral("#f3f5f8");
    boton.setStyleSheet(QStringLiteral("background-color: rgba(%1, %2, %3, %4); color: %5;")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue())
                            .arg(color.alpha())
                            .arg(texto));
}

void Opciones::EligeAccion(qint32 eleccion)
{
    KOLMA_ASSERT(editor, return);
    for (QAbstractButton* boton : {editar.data(), crear.data(), quitar.data(), conectar.data()})
        if (boton)
            Pinta(*boton, colorOpcionDeseleccionada);

    if (eleccion == accion) {
        if (eleccion == conectando) {
            const qint32 cuenta = qint32(editor->materialesConectores.size());
            ++editor->materialConector;
            if (editor->materialConector >= cuenta)
                editor->materialConector = 0;
            PasoConexion();
            return;
        }
        if (eleccion == editando) {
            editor->LiberaEscena();
            Selecciona(editar);
            return;
        }
    }

    accion = Accion(eleccion);
    switch (eleccion) {
    case editando:
        Selecciona(editar);
        break;
    case creando:
    case quitando:
        editor->LiberaEscena();
        Selecciona(eleccion == creando ? crear : quitar);
        break;
    case conectando:
        PasoConexion();
        break;
    default:
        break;
    }
}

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
}

void Opciones::PasoConexion()
{
    KOLMA_ASSERT(editor, return);
    editor->LiberaEscena();
    editor->escenaElegida = nullptr;
    const size_t k = size_t(editor->materialConector);
    if (!conectar || k >= editor->materialesConectores.size() || !editor->materialesConectores[k])
        return;
    QColor color = editor->materialesConectores[k]->color;
    color.setAlpha(colorOpcionSeleccionada.alpha());
    Pinta(*conectar, color);
}

QPointF Opciones::Posicion() const
{
    const QWidget& paleta = widget();
    const QWidget* ventana = paleta.window();
    return paleta.mapTo(ventana, QPointF(paleta.width() * 0.5, paleta.height() * 0.5));
}

void Opciones::PonePosicion(const QPointF& posicion)
{
    QWidget& paleta = widget();
    const QPointF centro(paleta.width() * 0.5, paleta.height() * 0.5);
    QPointF esquina = posicion - centro;
    if (QWidget* padre = paleta.parentWidget())
        esquina = padre->mapFrom(paleta.window(), esquina);
    paleta.move(esquina.toPoint());
}

void Opciones::EmpiezaArrastre(const QPointF& puntero)
{
    KOLMA_ASSERT(editor && editor->lienzo, return);
    posicionInicial = Posicion() - CanvasExtensions::ScreenToCanvas(*editor->lienzo, puntero);
}

void Opciones::Arrastra(const QPointF& puntero)
{
    KOLMA_ASSERT(editor && editor->lienzo, return);
    PonePosicion(CanvasExtensions::ScreenToCanvas(*editor->lienzo, puntero) + posicionInicial);
}

bool Opciones::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != &widget())
        return false;
    // The palette lies over the canvas, so its own events are turned into screen pixels here.
    auto* raton = dynamic_cast<QMouseEvent*>(evento);
    if (!raton)
        return false;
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
