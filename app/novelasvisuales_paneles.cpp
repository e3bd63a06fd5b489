#include "app/novelasvisuales.h"

#include "app/ayuda.h"
#include "app/informacion.h"
#include "app/publicacion.h"
#include "app/traductor.h"
#include "editor/opciones.h"
#include "platform/binder.h"
#include "platform/log.h"
#include "platform/screen_service.h"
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
    binder.handler(QStringLiteral("PublicaNovela"), [this] { PublicaNovela(); });
}

void NovelasVisuales::UnePanelesCerrables()
{
    if (informacion)
        cierres.Une(informacion->widget(), [this] { CierraInformacion(); });
    if (publicacion)
        cierres.Une(publicacion->widget(), [this] {
            if (publicacion)
                publicacion->Cierra();
        });
    if (traductor)
        cierres.Une(traductor->widget(), [this] { CierraTraductor(); });
    if (conversion)
        cierres.Une(*conversion, [this] { CierraConversion(); });
}

void NovelasVisuales::CierraConversion()
{
    if (conversion)
        conversion->hide();
}

void NovelasVisuales::Abre(const char* nombre, const QString& pagina) const
{
    if (pagina.isEmpty()) {
        platform::Log::info(QStringLiteral("No page is configured: the setting ") + QLatin1String(nombre) +
                            QStringLiteral(" is empty, so nothing is opened"));
        return;
    }
    platform::ScreenService::open_url(QUrl(pagina));
}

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
    if (traductor)
        traductor->Muestra();
}

void NovelasVisuales::CierraTraductor()
{
    if (traductor)
        traductor->Cierra();
}

void NovelasVisuales::MuestraInformacion()
{
    if (!informacion)
        return;
    if (informacion->widget().isVisible())
        informacion->Cierra();
    else
        informacion->Muestra();
}

void NovelasVisuales::PasaGuia()
{
    if (informacion)
        informacion->MuestraGuia();
}

void NovelasVisuales::PasaDirectorio()
{
    if (informacion)
        informacion->MuestraDirectorio();
}

void NovelasVisuales::PasaCondicionesDirectorio()
{
    if (informacion)
        informacion->MuestraCondicionesDirectorio();
}

void NovelasVisuales::PasaAdicionDirectorio()
{
    if (informacion)
        informacion->MuestraAdicionDirectorio();
}

void NovelasVisuales::PasaCuenta()
{
    if (informacion)
        informacion->MuestraPerfilUsuario();
}

void NovelasVisuales::CierraInformacion()
{
    if (informacion)
        informacion->Cierra();
}

void NovelasVisuales::CierraAyudaSalida()
{
    if (!novela)
        return;
    if (novela->ayudaSalida)
        novela->ayudaSalida->widget().hide();
    novela->ayudaSalidaCerrada = true;
}

void NovelasVisuales::PublicaNovela()
{
    EligeAccion(Opciones::editando);
    if (!publicacion)
        return;
    publicacion->Inicia();
    publicacion->Muestra();
}
