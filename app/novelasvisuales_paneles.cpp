/*
 * Connects the buttons of the information, translator, conversion and exit help panels, and the
 * links to web pages, with the methods that serve them. The screen calls a handler by name, and
 * the handler runs a short method here that shows, switches or hides one panel, or opens an
 * address. UnePanelesCerrables gives cierres a closing action for each panel that exists. Panels
 * are optional when they are joined there, but the methods that use the translator or the
 * information panel assert that it is present.
 */
#include "app/novelasvisuales.h"

#include "app/informacion.h"
#include "app/publicacion.h"
#include "app/traductor.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/screen_service.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "quelt/aplicacion.h"

#include <QUrl>

void NovelasVisuales::OfreceManejadoresPaneles(platform::Binder& binder)
{
    binder.handler(QStringLiteral("CierraConversion"), [this] { CierraConversion(); });
    binder.handler(QStringLiteral("AbreTienda"), [this] { AbreTienda(); });
    binder.handler(QStringLiteral("AbreComunidad"), [this] { AbreComunidad(); });
    binder.handler(QStringLiteral("AbrePropina"), [this] { AbrePropina(); });
    binder.handler(QStringLiteral("AbreGustar"), [this] { AbreGustar(); });
    binder.handler(QStringLiteral("Traduce"), [this] { Traduce(); });
    binder.handler(QStringLiteral("CierraTraductor"), [this] { CierraTraductor(); });
    binder.handler(QStringLiteral("MuestraInformacion"), [this] { MuestraInformacion(); });
    binder.handler(QStringLiteral("PasaGuia"), [this] { PasaGuia(); });
    binder.handler(QStringLiteral("PasaDirectorio"), [this] { PasaDirectorio(); });
    binder.handler(QStringLiteral("PasaCondicionesDirectorio"), [this] { PasaCondicionesDirectorio(); });
    binder.handler(QStringLiteral("PasaAdicionDirectorio"), [this] { PasaAdicionDirectorio(); });
    binder.handler(QStringLiteral("PasaCuenta"), [this] { PasaCuenta(); });
    binder.handler(QStringLiteral("CierraInformacion"), [this] { CierraInformacion(); });
    binder.handler(QStringLiteral("CierraAyudaSalida"), [this] { CierraAyudaSalida(); });
}

// A panel is joined only if the screen has it. Information, translator, conversion and exit help
// are closed by the same methods their buttons call, so both ways out leave the same state.
void NovelasVisuales::UnePanelesCerrables()
{
    if (informacion)
        cierres.Une(informacion->widget(), [this] { CierraInformacion(); });
    if (publicacion)
        cierres.Une(publicacion->widget(), [this] {
            // The check is repeated because this runs later, when the member may no longer hold a
            // panel.
            if (publicacion)
                publicacion->Cierra();
        });
    if (traductor)
        cierres.Une(traductor->widget(), [this] { CierraTraductor(); });
    if (conversion)
        cierres.Une(*conversion, [this] { CierraConversion(); });
    // The question is closed through m_edicion and not by hiding its widget here, so whatever
    // m_edicion does on closing happens too.
    if (descarte)
        cierres.Une(*descarte, [this] { m_edicion.CierraDescarte(); });
    UneArchivoCerrable();
    UneRevisionCerrable();
    // Esc leaves a reading as the player's exit button does; its help lies above it.
    if (novela)
        cierres.Une(novela->widget(), [this] { SaleNovela(); });
    if (novela && novela->ayudaSalida)
        cierres.Une(novela->ayudaSalida->widget(), [this] { CierraAyudaSalida(); });
}

void NovelasVisuales::CierraConversion()
{
    if (conversion)
        conversion->hide();
}

// The name serves only the log, to tell which setting to fill in. With paginaPropina empty,
// AbrePropina logs that name and returns before any address is opened.
void NovelasVisuales::Abre(const char* nombre, const QString& pagina) const
{
    if (pagina.isEmpty()) {
        platform::Log::info(QStringLiteral("No page is configured: the setting ") + QLatin1String(nombre) +
                            QStringLiteral(" is empty, so nothing is opened"));
        return;
    }
    platform::ScreenService::open_url(QUrl(pagina));
}

// The store's address belongs to the application object, not to the page settings used by the
// other links, so this one does not pass through Abre.
void NovelasVisuales::AbreTienda()
{
    if (Quelt::Aplicacion::_)
        Quelt::Aplicacion::_->AbreTienda();
}

void NovelasVisuales::AbreComunidad()
{
    Abre("paginaComunidad", paginaComunidad);
}

void NovelasVisuales::AbrePropina()
{
    Abre("paginaPropina", paginaPropina);
}

void NovelasVisuales::AbreGustar()
{
    Abre("paginaGustar", paginaGustar);
}

void NovelasVisuales::Traduce()
{
    KOLMA_ASSERT(traductor, return);
    traductor->Muestra();
}

void NovelasVisuales::CierraTraductor()
{
    KOLMA_ASSERT(traductor, return);
    traductor->Cierra();
}

void NovelasVisuales::MuestraInformacion()
{
    KOLMA_ASSERT(informacion, return);
    // Qt also reports a widget as not visible while its parent is hidden; the button then asks for
    // the panel to be shown.
    if (informacion->widget().isVisible())
        informacion->Cierra();
    else
        informacion->Muestra();
}

// This method and the four Pasa methods after it change what the information panel shows; they do
// not look at whether it is visible first.
void NovelasVisuales::PasaGuia()
{
    KOLMA_ASSERT(informacion, return);
    informacion->MuestraGuia();
}

void NovelasVisuales::PasaDirectorio()
{
    KOLMA_ASSERT(informacion, return);
    informacion->MuestraDirectorio();
}

void NovelasVisuales::PasaCondicionesDirectorio()
{
    KOLMA_ASSERT(informacion, return);
    informacion->MuestraCondicionesDirectorio();
}

void NovelasVisuales::PasaAdicionDirectorio()
{
    KOLMA_ASSERT(informacion, return);
    informacion->MuestraAdicionDirectorio();
}

void NovelasVisuales::PasaCuenta()
{
    KOLMA_ASSERT(informacion, return);
    informacion->MuestraPerfilUsuario();
}

void NovelasVisuales::CierraInformacion()
{
    KOLMA_ASSERT(informacion, return);
    informacion->Cierra();
}

void NovelasVisuales::CierraAyudaSalida()
{
    KOLMA_ASSERT(novela && novela->ayudaSalida, return);
    novela->ayudaSalida->widget().hide();
    // Hiding the widget leaves no trace of its own, so the player is told that its help was
    // closed.
    novela->ayudaSalidaCerrada = true;
}
