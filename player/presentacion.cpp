/*
 * Shows the boxes of the narration, choice and question activities and decides which mouse presses
 * on them count. Caja and Opciones turn a TipoActividad into its box and buttons, and most methods
 * go through them; a rompecabezas has neither, so calls for it change nothing. bind installs this
 * object as event filter on boxes and buttons. MuestraCaja raises m_vuelta for each scene, and
 * eventFilter compares it with the round in which a press began.
 */
#include "player/presentacion.h"

#include "platform/screens/binder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QMouseEvent>

#include <algorithm>

Presentacion::Presentacion(QWidget& panel) : platform::Component(panel) {}

void Presentacion::bind(platform::Binder& binder)
{
    binder.field("narracion", narracion);
    binder.field("opcionNarracion", opcionNarracion);
    binder.field("eleccion", eleccion);
    // One name is bound twice: as the list of buttons, indexed by exit, and as the widget whose
    // layout gives their order on screen.
    binder.list("opcionesEleccion", opcionesEleccion);
    binder.field("opcionesEleccion", m_listaOpciones);
    binder.field("pregunta", pregunta);
    binder.field("respuestaPregunta", respuestaPregunta);
    binder.field("opcionPregunta", opcionPregunta);
    binder.field("automatico", automatico, platform::Presence::optional);
    binder.field("salto", salto, platform::Presence::optional);
    if (opcionesEleccion.size() != 5)
        binder.fail(QStringLiteral("Presentacion needs five option buttons in opcionesEleccion, not %1")
                        .arg(opcionesEleccion.size()));
    if (!ListaOpciones())
        binder.fail(QStringLiteral("Presentacion needs a box layout in opcionesEleccion"));
    for (TipoActividad tipo : {TipoActividad::narracion, TipoActividad::eleccion, TipoActividad::pregunta})
        for (OpcionPresentacion* opcion : Opciones(tipo))
            opcion->widget().installEventFilter(this);
    for (ActividadPresentacion* caja : {narracion.data(), eleccion.data(), pregunta.data()})
        if (caja)
            caja->widget().installEventFilter(this);
    // What is held back while a line appears keeps its place, so the box does not jump.
    for (QWidget* retenida : RetenidasDe(TipoActividad::eleccion) + RetenidasDe(TipoActividad::pregunta)) {
        QSizePolicy politica = retenida->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        retenida->setSizePolicy(politica);
    }
}

QList<QWidget*> Presentacion::RetenidasDe(TipoActividad tipo) const
{
    QList<QWidget*> retenidas;
    if (tipo == TipoActividad::eleccion)
        retenidas = {m_listaOpciones.data()};
    if (tipo == TipoActividad::pregunta)
        retenidas = {respuestaPregunta.data(), opcionPregunta ? &opcionPregunta->widget() : nullptr};
    // Fields that were not bound are taken out, so callers can use each entry without a check.
    retenidas.removeAll(nullptr);
    return retenidas;
}

void Presentacion::RevelaDialogo(TipoActividad tipo, qsizetype mostradas)
{
    if (ActividadPresentacion* caja = Caja(tipo))
        caja->RevelaDialogo(mostradas);
}

void Presentacion::RetieneOpciones(TipoActividad tipo)
{
    // For a choice the whole list is hidden, not its buttons, so each keeps its own shown or
    // hidden state for when the list returns. Meanwhile Mostrada is false for them and PulsaOpcion
    // finds nothing to press.
    for (QWidget* retenida : RetenidasDe(tipo))
        retenida->hide();
}

void Presentacion::SueltaOpciones(TipoActividad tipo)
{
    for (QWidget* retenida : RetenidasDe(tipo))
        retenida->show();
}

void Presentacion::MarcaModos(Interruptor automatico_, Interruptor salto_)
{
    for (auto [boton, estado] : {std::pair(automatico.data(), automatico_), std::pair(salto.data(), salto_)})
        if (boton) {
            // A button that is not checkable ignores setChecked, so this comes first.
            boton->setCheckable(true);
            boton->setChecked(estado == Interruptor::encendido);
        }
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
    // The sign is tested before the cast, which would turn -1 into a huge index.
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
    // A press recorded in the current round is taken as the one that brought this scene, and its
    // time starts the double-click guard. Without such a press, as when the story moves by
    // keyboard, there is no guard. This must come before m_vuelta goes up, or the rounds would not
    // match.
    m_marcaCambio = m_pulsada && m_vueltaPulsada == m_vuelta ? std::optional(m_marcaPulsada) : std::nullopt;
    ++m_vuelta;
    caja->Pone(nombre, dialogo);
    if (tipo == TipoActividad::pregunta && respuestaPregunta) {
        respuestaPregunta->clear();
        // OcultaOpciones may have hidden the field for an earlier question.
        respuestaPregunta->show();
    }
    caja->widget().show();
}

bool Presentacion::EnfocaRespuesta()
{
    if (!respuestaPregunta || !respuestaPregunta->isVisible())
        return false;
    respuestaPregunta->setFocus(Qt::OtherFocusReason);
    return true;
}

std::vector<QWidget*> Presentacion::Enfocables() const
{
    std::vector<QWidget*> enfocables;
    // Searches the whole tree under the panel, hidden widgets included; only the Tab bit of the
    // focus policy is tested.
    for (QWidget* hijo : widget().findChildren<QWidget*>())
        if ((hijo->focusPolicy() & Qt::TabFocus) && !qobject_cast<QLineEdit*>(hijo))
            enfocables.push_back(hijo);
    return enfocables;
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
        // The marker is coloured even though the button stays hidden.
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
    // lugar counts the buttons on screen in layout order, not exits. If the list is laid out as 3,
    // 0, 1, 2, 4 and exits 2 and 4 are hidden, place 0 presses exit 3 and place 1 exit 0. Without
    // a list each place is -1 and the stable sort keeps exit order.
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
    // An empty text is still an answer; nullopt means that there is no field.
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
        // Leaving the layout changes neither the button's parent nor whether it is shown, so only
        // its place moves.
        lista->removeWidget(&opcion->widget());
        lista->insertWidget(0, &opcion->widget());
    }
}

void Presentacion::MueveOpcionAlFinal(int salida)
{
    OpcionPresentacion* opcion = OpcionEleccion(salida);
    if (QBoxLayout* lista = ListaOpciones(); lista && opcion) {
        lista->removeWidget(&opcion->widget());
        // Index -1 appends.
        lista->insertWidget(-1, &opcion->widget());
    }
}

int Presentacion::LugarOpcion(const OpcionPresentacion& opcion) const
{
    const QBoxLayout* lista = ListaOpciones();
    return lista ? lista->indexOf(&opcion.widget()) : -1;
}

bool Presentacion::EsCaja(const QObject* objeto) const
{
    for (TipoActividad tipo : {TipoActividad::narracion, TipoActividad::eleccion, TipoActividad::pregunta})
        if (const ActividadPresentacion* caja = Caja(tipo); caja && &caja->widget() == objeto)
            return true;
    return false;
}

bool Presentacion::EsOpcion(const QObject* objeto) const
{
    for (TipoActividad tipo : {TipoActividad::narracion, TipoActividad::eleccion, TipoActividad::pregunta})
        for (const OpcionPresentacion* opcion : Opciones(tipo))
            if (&opcion->widget() == objeto)
                return true;
    return false;
}

bool Presentacion::AceptaPulsacion(const QMouseEvent& evento) const
{
    const quint64 marca = evento.timestamp();
    // Times are unsigned, so an earlier mark is let through before the subtraction could wrap.
    // With a double-click interval of 400 ms and a scene brought by a press at 1000, a press at
    // 1250 is refused and one at 1400 counts.
    return !m_marcaCambio || marca < *m_marcaCambio ||
           marca - *m_marcaCambio >= quint64(QApplication::doubleClickInterval());
}

// A reader who double-clicks to go on must not make a choice in the scene that came up under
// the pointer, nor take an exit with a press begun before the button was shown for this scene.
bool Presentacion::eventFilter(QObject* objeto, QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // On a box only the left button matters; on an option a press of any mouse button is
        // checked.
        if (!EsOpcion(objeto) &&
            !(EsCaja(objeto) && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton))
            break;
        // A refused press is not recorded, so its release will not match the current round either
        // and is stopped below.
        if (!AceptaPulsacion(*static_cast<QMouseEvent*>(evento))) {
            evento->accept();
            return true;
        }
        // A press on the text counts as one on the buttons: the scene it brings is guarded alike.
        m_pulsada = objeto;
        m_vueltaPulsada = m_vuelta;
        m_marcaPulsada = static_cast<QMouseEvent*>(evento)->timestamp();
        // Emitted after the press is recorded, because a listener may call MuestraCaja at once,
        // and that reads the record.
        if (EsCaja(objeto))
            emit textoPulsado();
        break;
    case QEvent::MouseButtonRelease:
        if (EsCaja(objeto))
            break;
        // A release goes through to an option only if the press began on the same button in the
        // same round; otherwise the button could click for a scene the reader has not chosen in.
        if (!EsOpcion(objeto) || (m_pulsada == objeto && m_vueltaPulsada == m_vuelta))
            break;
        // The button will not see this release, so it is raised by hand; setDown(false) does so
        // without a click.
        if (auto* boton = qobject_cast<QAbstractButton*>(objeto))
            boton->setDown(false);
        evento->accept();
        return true;
    default:
        break;
    }
    return platform::Component::eventFilter(objeto, evento);
}
