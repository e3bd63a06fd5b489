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
#include "player/historial.h"
#include "player/presentacion.h"
#include "player/reproduccion.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"
#include "quelt/imagenes.h"
#include "quelt/sonidos.h"

#include <QApplication>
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

QString Etiqueta(const Documento::DatosEscena& escena, size_t salida)
{
    return escena.etiquetas[salida].value_or(QString());
}

Documento::ReglasEscena::Etiquetas Etiquetas(const Documento::DatosEscena& escena)
{
    return {Etiqueta(escena, 0), Etiqueta(escena, 1), Etiqueta(escena, 2), Etiqueta(escena, 3),
            Etiqueta(escena, 4)};
}

constexpr int salidas = Documento::TablaEscena::salidas;

} // namespace

Novela::Novela(QWidget& panel) : platform::Component(panel)
{
    panel.setFocusPolicy(Qt::StrongFocus);
    panel.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) { VigilaFoco(ahora); });
    connect(&m_vistaImagen, &VistaImagen::mostrada, this, [this] { EnfocaSuperior(); });
}

Novela::~Novela() = default;

void Novela::bind(platform::Binder& binder)
{
    binder.value("segundosAnimacion", segundosAnimacion);
    binder.field("presentacion", presentacion);
    binder.field("reproduccion", reproduccion);
    binder.field("ayudaSalida", ayudaSalida);
    binder.field("historial", historial, platform::Presence::optional);
    binder.handler(QStringLiteral("Novela.LeeDeNuevo"), [this] { LeeDeNuevo(); });
    binder.handler(QStringLiteral("Novela.Retrocede"), [this] { Retrocede(); });
    binder.handler(QStringLiteral("Novela.MuestraHistorial"), [this] { MuestraHistorial(); });
    binder.handler(QStringLiteral("Novela.CierraHistorial"), [this] { CierraHistorial(); });
    binder.handler(QStringLiteral("Novela.CambiaAutomatico"), [this] { CambiaAutomatico(); });
    binder.handler(QStringLiteral("Novela.CambiaSalto"), [this] { CambiaSalto(); });
    // A panel over the reading gives the keyboard back to it as it goes.
    if (reproduccion)
        reproduccion->widget().installEventFilter(this);
    if (ayudaSalida)
        ayudaSalida->widget().installEventFilter(this);
    if (historial)
        historial->widget().installEventFilter(this);
}

void Novela::PoneModelo(Documento::ModeloNovela& modelo)
{
    m_modelo = &modelo;
}

std::optional<qint32> Novela::Actual() const
{
    return EscenaActual() ? m_actual : std::nullopt;
}

const Documento::DatosEscena* Novela::EscenaActual() const
{
    return m_modelo && m_actual ? m_modelo->DatosDe(*m_actual) : nullptr;
}

void Novela::PoneVariable(const QString& nombre, const QString& valor)
{
    variables.insert(nombre, valor);
}

QStringList Novela::ImagenesGuardadas() const
{
    return recursos.recursosCargados.keys();
}

void Novela::PoneFundido(std::optional<double> parte)
{
    tiempoAnimacion = parte ? platform::Engine::instance().time() - *parte * double(segundosAnimacion) : -1;
}

Reproduccion* Novela::Menu() const
{
    return reproduccion;
}

void Novela::PoneFondos(std::vector<QPointer<platform::ImageElement>> ranuras)
{
    fondos = std::move(ranuras);
}

void Novela::PoneReproductorSonido(platform::SoundPlayer* reproductor, std::optional<QString>* rutaCargada)
{
    reproductorSonido = reproductor;
    rutaSonido = rutaCargada;
}

void Novela::PoneFinLectura(std::function<void()> fin)
{
    saleNovela = std::move(fin);
}

QColor Novela::ColorSalida(int salida)
{
    if (salida < 0 || salida >= salidas)
        return Qt::white;
    return QColor(QRgb(Documento::ColoresSalidas::rgb[size_t(salida)]));
}

void Novela::Inicia()
{
    // The reading view's widgets are read when the first reading starts.
    if (!presentacion || !platform::DeferredContents::prepare(presentacion->widget()))
        return;
    UneTeclado();
    presentacion->OcultaCajas();
}

void Novela::PideEscena()
{
    const Documento::DatosEscena* escena = EscenaActual();
    if (!escena)
        return;
    m_leidas.Abre(m_modelo->Cabecera().identidad);
    const quint64 peticion = ++m_escenaPedida;
    m_fondoFallido.reset();
    if (fondos.empty()) {
        MuestraEscena();
        return;
    }
    const QString ruta = Ruta(escena->rutaImagen);
    if (ruta.isEmpty()) {
        CambiaFondo(nullptr);
        return;
    }
    PideFondo(ruta, peticion, Reintento::unaVez);
}

// The picture shown stays until the next one is ready. The next goes into its slot here, not in
// the cache: one that arrives after the reader has moved on, or left, must not cover the scene
// shown now.
void Novela::PideFondo(const QString& ruta, quint64 peticion, Reintento reintento)
{
    // A fetch already in flight was asked for by an earlier scene, as a preload: what it comes
    // to says nothing of whether the picture can be loaded now that this scene needs it.
    const Reintento queda = recursos.EnCurso(ruta) ? reintento : Reintento::ninguno;
    recursos.CargaImagen(
        ruta, nullptr,
        [novela = QPointer<Novela>(this), peticion, ruta,
         queda](const std::shared_ptr<platform::Picture>& imagen) {
            if (!novela || novela->m_escenaPedida != peticion || novela->widget().isHidden())
                return;
            if (!imagen && queda == Reintento::unaVez) {
                novela->PideFondo(ruta, peticion, Reintento::ninguno);
                return;
            }
            if (!imagen)
                novela->m_fondoFallido = ruta;
            novela->CambiaFondo(imagen);
        },
        false);
}

void Novela::CambiaFondo(const std::shared_ptr<platform::Picture>& imagen)
{
    fondo = fondo + 1 >= qint32(fondos.size()) ? 0 : fondo + 1;
    PoneFondo(imagen);
    MuestraEscena();
}

void Novela::PoneFondo(const std::shared_ptr<platform::Picture>& imagen)
{
    if (fondo < 0 || size_t(fondo) >= fondos.size() || !fondos[size_t(fondo)])
        return;
    fondos[size_t(fondo)]->set_display_image(Quelt::Imagenes::CreaSprite(imagen));
}

void Novela::MuestraEscena()
{
    const Documento::DatosEscena* escena = EscenaActual();
    if (!escena)
        return;
    Inicia();
    IniciaFundido();
    PrecargaSiguientes(*escena);
    ReproduceSonido(*escena);
    if (Quelt::Aplicacion::_)
        Quelt::Aplicacion::_->PideLiberacionMemoria();
    MuestraActividad(*escena);
    emit escenaMostrada();
}

void Novela::IniciaFundido()
{
    tiempoAnimacion = platform::Engine::instance().time();
    if (fondo < 0 || size_t(fondo) >= fondos.size())
        return;
    platform::ImageElement* nueva = fondos[size_t(fondo)];
    if (nueva && nueva->display_image()) {
        nueva->set_colour(Qt::white);
        nueva->show();
    }
    // The picture shown until now fades out over the new one, also when the reader went on
    // before the last fade had ended and it does not lie on top yet.
    if (platform::ImageElement* anterior = fondos[FondoAnterior()]; anterior && anterior != nueva)
        anterior->raise();
}

size_t Novela::FondoAnterior() const
{
    return fondo == 0 ? fondos.size() - 1 : size_t(fondo - 1);
}

void Novela::PrecargaSiguientes(const Documento::DatosEscena& escena)
{
    QStringList conservadas;
    for (int salida = salidas - 1; salida >= 0; --salida) {
        const std::optional<qint32> destino = escena.siguientes[size_t(salida)];
        const Documento::DatosEscena* siguiente = destino ? m_modelo->DatosDe(*destino) : nullptr;
        if (!siguiente)
            continue;
        const QString ruta = Ruta(siguiente->rutaImagen);
        if (ruta.isEmpty() || ruta == m_fondoFallido || conservadas.contains(ruta))
            continue;
        conservadas << ruta;
    }
    // Nothing kept empties the whole cache, as it should: no exit leads to a picture.
    if (conservadas.isEmpty())
        recursos.Limpia();
    else
        recursos.Limpia(conservadas);
    if (!conservadas.isEmpty())
        start_routine(Precarga(conservadas, m_escenaPedida));
}

// One picture a frame, from the frame after the scene was shown: decoded all in the frame that
// shows the scene, they held back its first picture and the start of its cross-fade.
platform::Routine Novela::Precarga(QStringList rutas, quint64 peticion)
{
    // Counted down only by the routine's own end: one dropped with the player touches nothing.
    ++m_precargas;
    for (const QString& ruta : rutas) {
        co_await platform::NextFrame{};
        if (m_escenaPedida != peticion || widget().isHidden())
            break;
        recursos.CargaImagen(ruta, nullptr, nullptr, false);
    }
    --m_precargas;
}

void Novela::ReproduceSonido(const Documento::DatosEscena& escena)
{
    const std::optional<QString> ruta = escena.rutaSonido;
    std::optional<QString> sinRuta;
    std::optional<QString>& cargada = rutaSonido ? *rutaSonido : sinRuta;
    if (reproductorSonido && reproductorSonido->loop() && cargada == ruta)
        return;
    cargada = ruta;
    const QString recortada = ruta.value_or(QString()).trimmed();
    if (recortada.isEmpty()) {
        if (reproductorSonido)
            reproductorSonido->stop();
        return;
    }
    const float retraso = escena.retrasoSonido;
    const bool ciclando = escena.ciclandoSonido;
    Quelt::Archivos::CargaRed(
        recortada,
        [novela = QPointer<Novela>(this), peticion = m_escenaPedida, retraso,
         ciclando](std::shared_ptr<platform::ResourceRequest> respuesta) {
            // A sound for a scene the reader has left, or a play that has ended, plays nothing:
            // what the scene shown now asked for is what plays. At the end of the novel the
            // play menu lies over the scene, which the reader has left all the same.
            if (!novela || novela->m_escenaPedida != peticion || !novela->reproductorSonido ||
                novela->widget().isHidden() || novela->m_final == Final::alcanzado)
                return;
            auto sonido = respuesta && respuesta->error().isEmpty() ? respuesta->sound() : nullptr;
            novela->reproductorSonido->set_sound(sonido);
            if (!novela->reproductorSonido->sound())
                return;
            Quelt::Sonidos::Inicia(novela->reproductorSonido, true, retraso, ciclando);
            // The play menu paused the reading: the sound waits with it for Continue.
            if (novela->reproduccion && novela->reproduccion->widget().isVisible())
                novela->reproductorSonido->pause();
        },
        false);
}

void Novela::MuestraActividad(const Documento::DatosEscena& escena)
{
    if (!presentacion || !platform::DeferredContents::prepare(presentacion->widget()))
        return;
    const QString nombre = ReemplazaVariables(escena.nombre);
    const QString dialogo = Documento::ReglasEscena::DialogoMostrado(escena.dialogo, variables);
    m_pasos.Muestra(escena.identidad, nombre, dialogo);
    m_final = Final::abierto;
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
        // A puzzle has no button of its own, but its narrator and dialogue are read.
        presentacion->PoneOpcion(TipoActividad::narracion, 0, std::nullopt, ColorSalida(0));
        presentacion->MuestraCaja(TipoActividad::narracion, nombre, dialogo);
        break;
    }
    EmpiezaLinea(escena.actividad == TipoActividad::rompecabezas ? TipoActividad::narracion
                                                                 : escena.actividad,
                 dialogo);
    // A position restored under the menu is titled by where it stands.
    if (reproduccion && reproduccion->widget().isVisible())
        reproduccion->PoneMomento(OfreceSalida(escena) ? Reproduccion::Momento::pausa
                                                       : Reproduccion::Momento::fin);
    EnfocaSuperior();
}

bool Novela::OfreceSalida(const Documento::DatosEscena& escena) const
{
    const std::vector<qint32> ofrecidas =
        Documento::ReglasEscena::SalidasOfrecidas(escena.actividad, Etiquetas(escena));
    return std::any_of(ofrecidas.begin(), ofrecidas.end(), [&](qint32 salida) {
        const std::optional<qint32> destino = escena.siguientes[size_t(salida)];
        return destino && m_modelo && m_modelo->DatosDe(*destino);
    });
}

QString Novela::TextoOpcion(const Documento::DatosEscena& escena, size_t salida, const char* omision) const
{
    const QString etiqueta = Etiqueta(escena, salida);
    return etiqueta.isEmpty() ? Localizado(omision) : ReemplazaVariables(etiqueta);
}

void Novela::MuestraPregunta(const Documento::DatosEscena& escena, const QString& nombre,
                             const QString& dialogo)
{
    presentacion->PoneOpcion(TipoActividad::pregunta, 0, TextoOpcion(escena, 0, "Answer"), ColorSalida(0));
    presentacion->MuestraCaja(TipoActividad::pregunta, nombre, dialogo);
}

void Novela::MuestraEleccion(const Documento::DatosEscena& escena, const QString& nombre,
                             const QString& dialogo)
{
    const std::vector<qint32> ofrecidas =
        Documento::ReglasEscena::SalidasOfrecidas(escena.actividad, Etiquetas(escena));
    for (int salida = salidas - 1; salida >= 0; --salida) {
        std::optional<QString> texto;
        // Only an unlabelled choice offers an exit without a label: its one "Continue".
        if (std::find(ofrecidas.begin(), ofrecidas.end(), salida) != ofrecidas.end())
            texto = TextoOpcion(escena, size_t(salida), "Continue");
        presentacion->PoneOpcion(TipoActividad::eleccion, salida, texto, ColorSalida(salida));
    }
    OrdenaOpciones(escena);
    presentacion->MuestraCaja(TipoActividad::eleccion, nombre, dialogo);
}

void Novela::OrdenaOpciones(const Documento::DatosEscena& escena)
{
    for (int salida = salidas - 1; salida >= 0; --salida) {
        switch (Documento::ReglasEscena::MueveOpcion(escena.aleatorizandoSeleccion,
                                                     *QRandomGenerator::global())) {
        case Documento::ReglasEscena::Movimiento::alPrincipio:
            presentacion->MueveOpcionAlPrincipio(salida);
            break;
        case Documento::ReglasEscena::Movimiento::alFinal:
            presentacion->MueveOpcionAlFinal(salida);
            break;
        case Documento::ReglasEscena::Movimiento::quieto:
            break;
        }
    }
}

void Novela::MuestraNarracion(const Documento::DatosEscena& escena, const QString& nombre,
                              const QString& dialogo)
{
    presentacion->PoneOpcion(TipoActividad::narracion, 0, TextoOpcion(escena, 0, "Continue"), ColorSalida(0));
    presentacion->MuestraCaja(TipoActividad::narracion, nombre, dialogo);
}

void Novela::ReproduceEscenaSiguiente(qint32 escena)
{
    const Documento::DatosEscena* leida = EscenaActual();
    if (!leida)
        return;
    if (escena < 0 || escena >= salidas) {
        platform::Log::error(QStringLiteral("No exit ") + QString::number(escena));
        return;
    }
    // A press while the line appears shows it whole; the next one goes on.
    if (CompletaLinea())
        return;
    m_leidas.Marca(*m_actual);
    // A copy: the end of the reading may empty the model.
    const Documento::DatosEscena actual = *leida;
    const std::optional<QString> variable = actual.variablePregunta;
    if (actual.actividad == TipoActividad::pregunta && variable && !variable->isEmpty() && presentacion)
        if (const std::optional<QString> respuesta = presentacion->Respuesta())
            variables.insert(*variable, *respuesta);
    DejaPaso(actual, escena);
    const std::optional<qint32> siguiente = actual.siguientes[size_t(escena)];
    if (!siguiente || !m_modelo->DatosDe(*siguiente)) {
        m_final = Final::alcanzado;
        if (saleNovela)
            saleNovela();
        return;
    }
    OcultaBotones(actual);
    TerminaLinea();
    m_actual = siguiente;
    m_pasos.Avanza(*siguiente, Instantanea());
    PideEscena();
}

void Novela::OcultaBotones(const Documento::DatosEscena& escena)
{
    if (presentacion)
        presentacion->OcultaOpciones(escena.actividad);
}

QString Novela::ReemplazaVariables(QString texto) const
{
    return Documento::ReglasEscena::ReemplazaVariables(std::move(texto), variables);
}

void Novela::Limpia()
{
    m_actual.reset();
    // What the last reading asked for and has not come yet shows and plays nothing.
    ++m_escenaPedida;
    m_fondoFallido.reset();
    recursos.Limpia();
    variables.clear();
    m_pasos.Limpia();
    // The next reading starts at the reader's own pace, and what this one read is kept.
    TerminaLinea();
    m_automatico = Interruptor::apagado;
    m_salto = Interruptor::apagado;
    MarcaModos();
    m_leidas.Guarda();
    // What the last reading showed is no longer needed.
    if (Quelt::Aplicacion::_)
        Quelt::Aplicacion::_->PideLiberacionMemoria();
}

void Novela::update()
{
    AvanzaLinea();
    AvanzaSolo();
    m_leidas.GuardaSiToca(platform::Engine::instance().time());
    AvanzaFundido();
}

void Novela::AvanzaFundido()
{
    if (tiempoAnimacion <= 0 || fondos.empty())
        return;
    const double transcurrido = platform::Engine::instance().time() - tiempoAnimacion;
    const size_t anterior = FondoAnterior();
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
