#include "player/novela.h"

#include "document/coloressalidas.h"
#include "document/modelonovela.h"
#include "document/reglasescena.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/resources/resource_request.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "player/ayuda.h"
#include "player/presentacion.h"
#include "player/reproduccion.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"
#include "quelt/imagenes.h"
#include "quelt/sonidos.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QRandomGenerator>

#include <algorithm>

namespace {

QString Localizado(const char* llave)
{
    return platform::Localization::instance().text(QString::fromLatin1(llave));
}

QString Ruta(const std::optional<QString>& ruta)
{
    return ruta ? ruta->trimmed() : QString();
}

QString Etiqueta(const DatosEscena& escena, size_t salida)
{
    return escena.etiquetas[salida].value_or(QString());
}

constexpr int salidas = Quelt::TablaEscena::salidas;

void Muestra(OpcionPresentacion* opcion, bool visible)
{
    if (opcion)
        opcion->widget().setVisible(visible);
}

} // namespace

Novela::Novela(QWidget& panel) : platform::Component(panel)
{
    panel.setFocusPolicy(Qt::StrongFocus);
    panel.installEventFilter(this);
}

Novela::~Novela() = default;

void Novela::bind(platform::Binder& binder)
{
    binder.value("segundosAnimacion", segundosAnimacion);
    binder.field("presentacion", presentacion);
    binder.field("reproduccion", reproduccion);
    binder.field("ayudaSalida", ayudaSalida);
}

void Novela::PoneModelo(ModeloNovela& modelo)
{
    m_modelo = &modelo;
}

std::optional<qint32> Novela::Actual() const
{
    return EscenaActual() ? m_actual : std::nullopt;
}

const DatosEscena* Novela::EscenaActual() const
{
    return m_modelo && m_actual ? m_modelo->DatosDe(*m_actual) : nullptr;
}

QColor Novela::ColorSalida(int salida)
{
    if (salida < 0 || salida >= salidas)
        return Qt::white;
    return QColor(QRgb(ColoresSalidas::rgb[size_t(salida)]));
}

void Novela::Inicia()
{
    // The reading view's widgets are read when the first reading starts.
    if (!presentacion || !platform::DeferredContents::prepare(presentacion->widget()))
        return;
    for (ActividadPresentacion* panel :
         {presentacion->narracion.data(), presentacion->eleccion.data(), presentacion->pregunta.data()})
        if (panel)
            panel->widget().hide();
}

void Novela::ReproduceEscena()
{
    const DatosEscena* escena = EscenaActual();
    if (!escena)
        return;
    const quint64 peticion = ++m_peticionFondo;
    if (fondos.empty()) {
        MuestraEscena();
        return;
    }
    fondo = fondo + 1 >= qint32(fondos.size()) ? 0 : fondo + 1;
    const QString ruta = Ruta(escena->rutaImagen);
    if (ruta.isEmpty() || m_fallidas.contains(ruta)) {
        PoneFondo(nullptr);
        MuestraEscena();
        return;
    }
    // The picture goes into the slot here, not in the cache: one that arrives after the
    // reader has moved on, or left, must not cover the scene shown now.
    recursos.CargaImagen(
        ruta, nullptr,
        [novela = QPointer<Novela>(this), peticion, ruta](const std::shared_ptr<platform::Picture>& imagen) {
            if (!novela)
                return;
            if (!imagen)
                novela->m_fallidas.insert(ruta);
            if (novela->m_peticionFondo != peticion || novela->widget().isHidden())
                return;
            novela->PoneFondo(imagen);
            novela->MuestraEscena();
        },
        false);
}

void Novela::PoneFondo(const std::shared_ptr<platform::Picture>& imagen)
{
    if (fondo < 0 || size_t(fondo) >= fondos.size() || !fondos[size_t(fondo)])
        return;
    fondos[size_t(fondo)]->set_display_image(Quelt::Imagenes::CreaSprite(imagen));
}

void Novela::MuestraEscena()
{
    const DatosEscena* escena = EscenaActual();
    if (!escena)
        return;
    Inicia();
    tiempoAnimacion = platform::Engine::instance().time();
    if (fondo >= 0 && size_t(fondo) < fondos.size())
        if (platform::ImageElement* ranura = fondos[size_t(fondo)]; ranura && ranura->display_image()) {
            ranura->set_colour(Qt::white);
            ranura->show();
        }
    PrecargaSiguientes(*escena);
    ReproduceSonido(*escena);
    if (Quelt::Aplicacion::_)
        Quelt::Aplicacion::_->PideLiberacionMemoria();
    MuestraActividad(*escena);
    emit escenaMostrada();
}

void Novela::PrecargaSiguientes(const DatosEscena& escena)
{
    QStringList conservadas;
    for (int salida = salidas - 1; salida >= 0; --salida) {
        const std::optional<qint32> destino = escena.siguientes[size_t(salida)];
        const DatosEscena* siguiente = destino ? m_modelo->DatosDe(*destino) : nullptr;
        if (!siguiente)
            continue;
        const QString ruta = Ruta(siguiente->rutaImagen);
        if (ruta.isEmpty() || m_fallidas.contains(ruta))
            continue;
        recursos.CargaImagen(
            ruta, nullptr,
            [novela = QPointer<Novela>(this), ruta](const std::shared_ptr<platform::Picture>& imagen) {
                if (novela && !imagen)
                    novela->m_fallidas.insert(ruta);
            },
            false);
        conservadas << ruta;
    }
    // Nothing kept empties the whole cache, as it should: no exit leads to a picture.
    if (conservadas.isEmpty())
        recursos.Limpia();
    else
        recursos.Limpia(conservadas);
}

void Novela::ReproduceSonido(const DatosEscena& escena)
{
    const std::optional<QString> ruta = escena.rutaSonido;
    std::optional<QString> sinRuta;
    std::optional<QString>& cargada = rutaSonido ? *rutaSonido : sinRuta;
    if (reproductorSonido && reproductorSonido->loop() && cargada == ruta)
        return;
    cargada = ruta;
    const QString recortada = ruta.value_or(QString()).trimmed();
    if (recortada.isEmpty() || m_fallidas.contains(recortada)) {
        if (reproductorSonido)
            reproductorSonido->stop();
        return;
    }
    const float retraso = escena.retrasoSonido;
    const bool ciclando = escena.ciclandoSonido;
    Quelt::Archivos::CargaRed(
        recortada,
        [novela = QPointer<Novela>(this), recortada, retraso,
         ciclando](std::shared_ptr<platform::ResourceRequest> peticion) {
            if (!novela)
                return;
            auto sonido = peticion && peticion->error().isEmpty() ? peticion->sound() : nullptr;
            if (!sonido)
                novela->m_fallidas.insert(recortada);
            // A play that has ended keeps the silence its end made.
            if (!novela->reproductorSonido || novela->widget().isHidden())
                return;
            novela->reproductorSonido->set_sound(sonido);
            if (novela->reproductorSonido->sound())
                Quelt::Sonidos::Inicia(novela->reproductorSonido, true, retraso, ciclando);
        },
        false);
}

void Novela::MuestraActividad(const DatosEscena& escena)
{
    if (!presentacion || !platform::DeferredContents::prepare(presentacion->widget()))
        return;
    const QString nombre = ReemplazaVariables(escena.nombre);
    const QString dialogo = Quelt::ReglasEscena::DialogoMostrado(escena.dialogo, variables);
    switch (escena.actividad) {
    case TipoActividad::pregunta:
        MuestraPregunta(escena, nombre, dialogo);
        break;
    case TipoActividad::eleccion:
        MuestraEleccion(escena, nombre, dialogo);
        break;
    case TipoActividad::narracion:
        MuestraNarracion(escena, nombre, dialogo);
        break;
    case TipoActividad::rompecabezas:
        break;
    }
}

void Novela::MuestraPregunta(const DatosEscena& escena, const QString& nombre, const QString& dialogo)
{
    ActividadPresentacion* panel = presentacion->pregunta;
    if (!panel)
        return;
    panel->Pone(nombre, dialogo);
    QLineEdit* respuesta = presentacion->respuestaPregunta;
    if (respuesta)
        respuesta->clear();
    const QString etiqueta = Etiqueta(escena, 0);
    if (OpcionPresentacion* boton = presentacion->opcionPregunta)
        boton->Pone(etiqueta.isEmpty() ? Localizado("Answer") : ReemplazaVariables(etiqueta), ColorSalida(0));
    if (respuesta)
        respuesta->show();
    Muestra(presentacion->opcionPregunta, true);
    panel->widget().show();
    if (respuesta)
        respuesta->setFocus();
}

void Novela::MuestraEleccion(const DatosEscena& escena, const QString& nombre, const QString& dialogo)
{
    ActividadPresentacion* panel = presentacion->eleccion;
    if (!panel)
        return;
    panel->Pone(nombre, dialogo);
    const std::vector<qint32> ofrecidas = Quelt::ReglasEscena::SalidasOfrecidas(
        escena.actividad, {Etiqueta(escena, 0), Etiqueta(escena, 1), Etiqueta(escena, 2), Etiqueta(escena, 3),
                           Etiqueta(escena, 4)});
    const int cuenta = std::min<int>(int(presentacion->opcionesEleccion.size()), salidas);
    for (int salida = cuenta - 1; salida >= 0; --salida) {
        OpcionPresentacion* boton = presentacion->opcionesEleccion[size_t(salida)];
        const QString etiqueta = Etiqueta(escena, size_t(salida));
        if (boton->salida)
            boton->salida->set_colour(ColorSalida(salida));
        if (std::find(ofrecidas.begin(), ofrecidas.end(), salida) == ofrecidas.end()) {
            Muestra(boton, false);
            continue;
        }
        // Only an unlabelled choice offers an exit without a label: its one "Continue".
        boton->Pone(etiqueta.isEmpty() ? Localizado("Continue") : ReemplazaVariables(etiqueta),
                    ColorSalida(salida));
        Muestra(boton, true);
    }
    OrdenaOpciones(escena);
    panel->widget().show();
    widget().setFocus();
}

void Novela::OrdenaOpciones(const DatosEscena& escena)
{
    const auto& opciones = presentacion->opcionesEleccion;
    for (auto boton = opciones.rbegin(); boton != opciones.rend(); ++boton) {
        switch (
            Quelt::ReglasEscena::MueveOpcion(escena.aleatorizandoSeleccion, *QRandomGenerator::global())) {
        case Quelt::ReglasEscena::Movimiento::alPrincipio:
            presentacion->MueveOpcionAlPrincipio(**boton);
            break;
        case Quelt::ReglasEscena::Movimiento::alFinal:
            presentacion->MueveOpcionAlFinal(**boton);
            break;
        case Quelt::ReglasEscena::Movimiento::quieto:
            break;
        }
    }
}

void Novela::MuestraNarracion(const DatosEscena& escena, const QString& nombre, const QString& dialogo)
{
    ActividadPresentacion* panel = presentacion->narracion;
    if (!panel)
        return;
    panel->Pone(nombre, dialogo);
    const QString etiqueta = Etiqueta(escena, 0);
    if (OpcionPresentacion* boton = presentacion->opcionNarracion)
        boton->Pone(etiqueta.isEmpty() ? Localizado("Continue") : ReemplazaVariables(etiqueta),
                    ColorSalida(0));
    Muestra(presentacion->opcionNarracion, true);
    panel->widget().show();
    widget().setFocus();
}

void Novela::ReproduceEscenaSiguiente(qint32 escena)
{
    const DatosEscena* leida = EscenaActual();
    if (!leida)
        return;
    if (escena < 0 || escena >= salidas) {
        platform::Log::error(QStringLiteral("No exit ") + QString::number(escena));
        return;
    }
    // A copy: the end of the reading may empty the model.
    const DatosEscena actual = *leida;
    const std::optional<QString> variable = actual.variablePregunta;
    if (actual.actividad == TipoActividad::pregunta && variable && !variable->isEmpty() && presentacion &&
        presentacion->respuestaPregunta)
        variables.insert(*variable, presentacion->respuestaPregunta->text().trimmed());
    const std::optional<qint32> siguiente = actual.siguientes[size_t(escena)];
    if (!siguiente || !m_modelo->DatosDe(*siguiente)) {
        if (saleNovela)
            saleNovela();
        return;
    }
    OcultaBotones(actual);
    m_actual = siguiente;
    ReproduceEscena();
}

void Novela::OcultaBotones(const DatosEscena& escena)
{
    if (!presentacion)
        return;
    switch (escena.actividad) {
    case TipoActividad::pregunta:
        if (presentacion->respuestaPregunta)
            presentacion->respuestaPregunta->hide();
        Muestra(presentacion->opcionPregunta, false);
        break;
    case TipoActividad::eleccion:
        for (OpcionPresentacion* boton : presentacion->opcionesEleccion)
            Muestra(boton, false);
        break;
    case TipoActividad::narracion:
        Muestra(presentacion->opcionNarracion, false);
        break;
    case TipoActividad::rompecabezas:
        break;
    }
}

QString Novela::ReemplazaVariables(QString texto) const
{
    return Quelt::ReglasEscena::ReemplazaVariables(std::move(texto), variables);
}

void Novela::Limpia()
{
    m_actual.reset();
    recursos.Limpia();
    variables.clear();
    m_fallidas.clear();
    // What the last reading showed is no longer needed.
    if (Quelt::Aplicacion::_)
        Quelt::Aplicacion::_->PideLiberacionMemoria();
}

void Novela::update()
{
    if (tiempoAnimacion <= 0 || fondos.empty())
        return;
    const double transcurrido = platform::Engine::instance().time() - tiempoAnimacion;
    const size_t anterior = fondo == 0 ? fondos.size() - 1 : size_t(fondo - 1);
    const double opacidad =
        segundosAnimacion > 0 ? std::clamp(1.0 - transcurrido / double(segundosAnimacion), 0.0, 1.0) : 1.0;
    if (platform::ImageElement* ranura = fondos[anterior]) {
        QColor color(Qt::white);
        color.setAlphaF(float(opacidad));
        ranura->set_colour(color);
    }
    if (transcurrido > double(segundosAnimacion)) {
        tiempoAnimacion = -1;
        if (size_t(fondo) < fondos.size() && fondos[size_t(fondo)])
            fondos[size_t(fondo)]->raise();
    }
}

bool Novela::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (AtiendeTecla(tecla->key()))
            return true;
    }
    return platform::Component::eventFilter(objeto, evento);
}

// A person at a keyboard: Space or Enter goes on from a narration, Enter gives a question's
// answer, 1 to 5 take the options in the order they are shown, Esc leaves.
bool Novela::AtiendeTecla(int tecla)
{
    if (!presentacion)
        return false;
    const auto pulsa = [](OpcionPresentacion* opcion) {
        auto* boton = opcion ? qobject_cast<QAbstractButton*>(&opcion->widget()) : nullptr;
        if (!boton || !boton->isVisible())
            return false;
        boton->click();
        return true;
    };
    if (tecla == Qt::Key_Escape) {
        if (saleNovela)
            saleNovela();
        return true;
    }
    const bool entra = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (tecla == Qt::Key_Space || entra) {
        if (presentacion->narracion && presentacion->narracion->widget().isVisible())
            return pulsa(presentacion->opcionNarracion);
        // Enter in the answer field gives the answer; a space there is part of it.
        if (entra && presentacion->pregunta && presentacion->pregunta->widget().isVisible())
            return pulsa(presentacion->opcionPregunta);
        return false;
    }
    if (tecla >= Qt::Key_1 && tecla <= Qt::Key_5 && presentacion->eleccion &&
        presentacion->eleccion->widget().isVisible()) {
        std::vector<OpcionPresentacion*> mostradas;
        for (OpcionPresentacion* opcion : presentacion->opcionesEleccion)
            if (opcion->widget().isVisible())
                mostradas.push_back(opcion);
        std::sort(mostradas.begin(), mostradas.end(), [this](auto* una, auto* otra) {
            return presentacion->LugarOpcion(*una) < presentacion->LugarOpcion(*otra);
        });
        const size_t elegida = size_t(tecla - Qt::Key_1);
        return elegida < mostradas.size() && pulsa(mostradas[elegida]);
    }
    return false;
}
