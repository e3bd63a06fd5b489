/*
 * Holds the application's identity texts, measures the frame rate and drives the delayed memory
 * release. bind offers the fields to the binder, wake publishes the object through the static
 * pointer, and update does both per-frame jobs. The page methods fill in an address's placeholders
 * before opening it.
 */
#include "quelt/aplicacion.h"

#include "platform/engine/engine.h"
#include "platform/engine/housekeeping.h"
#include "platform/screens/binder.h"
#include "platform/screens/screen_service.h"

#include <QUrl>

#include <cmath>

namespace Quelt {

Aplicacion::Aplicacion(QWidget& widget) : platform::Component(widget) {}

Aplicacion::~Aplicacion()
{
    // A later instance may have taken the pointer in its wake; only the object it points at clears
    // it.
    if (_ == this)
        _ = nullptr;
}

void Aplicacion::bind(platform::Binder& binder)
{
    binder.value("identidad", identidad);
    binder.value("identidadPaga", identidadPaga);
    binder.value("desarrollador", desarrollador);
    binder.value("publicador", publicador);
    binder.value("version", version);
    binder.value("anno", anno);
    binder.value("paginaAplicacionAndroid", paginaAplicacionAndroid);
    binder.value("paginaTiendaAndroid", paginaTiendaAndroid);
    binder.value("paginaPublicadorAndroid", paginaPublicadorAndroid);
}

void Aplicacion::wake()
{
    _ = this;
    // Starts with a full window; from 0, the first frame would close a window of its own.
    tiempoRestanteMedicion = ventanaMedicion;
}

void Aplicacion::update()
{
    MideCuadros();
    m_liberacion.Cuadro();
}

void Aplicacion::MideCuadros()
{
    const auto& engine = platform::Engine::instance();
    const double tiempoCuadro = engine.frame_time();
    // A frame of no duration (a paused clock) has no rate to add.
    if (tiempoCuadro <= 0)
        return;
    // This sums rates, not times: at time scale 1, a frame of 0.02 s adds 50 and one of 0.04 s
    // adds 25.
    tiempoMedido += static_cast<float>(engine.time_scale() / tiempoCuadro);
    cuadrosMedidos += 1;
    tiempoRestanteMedicion -= static_cast<float>(tiempoCuadro);
    if (tiempoRestanteMedicion > 0)
        return;
    // nearbyint rounds a value halfway between two integers to the even one.
    const float promedioDecimas = tiempoMedido * 10.0f / static_cast<float>(cuadrosMedidos);
    // Keeps one decimal: a sum of 175 over 3 frames gives 583.33 tenths, rounded to 583, so about
    // 58.3.
    cuadrosPorSegundo = std::nearbyint(promedioDecimas) * 0.1f;
    tiempoMedido = 0;
    cuadrosMedidos = 0;
    tiempoRestanteMedicion = ventanaMedicion;
}

QString Aplicacion::ReemplazaTextos(const QString& texto) const
{
    QString resultado = texto;
    // The closing $ keeps this from matching the start of $IDENTIDAD_PAGA$. Replacements run in
    // turn, so an inserted text that contains a later placeholder has it replaced as well.
    resultado.replace(QStringLiteral("$IDENTIDAD$"), identidad, Qt::CaseSensitive);
    resultado.replace(QStringLiteral("$IDENTIDAD_PAGA$"), identidadPaga, Qt::CaseSensitive);
    resultado.replace(QStringLiteral("$PUBLICADOR$"), publicador, Qt::CaseSensitive);
    return resultado;
}

void Aplicacion::Abre(const QString& pagina) const
{
    platform::ScreenService::open_url(QUrl(ReemplazaTextos(pagina)));
}

void Aplicacion::AbreAplicacion() const
{
    Abre(paginaAplicacionAndroid);
}

void Aplicacion::AbreTienda() const
{
    Abre(paginaTiendaAndroid);
}

void Aplicacion::AbrePublicador() const
{
    Abre(paginaPublicadorAndroid);
}

void Aplicacion::CargaEscena(qint32 indice) const
{
    platform::Housekeeping::flush_preferences();
    platform::Housekeeping::load_screen(indice);
}

} // namespace Quelt
