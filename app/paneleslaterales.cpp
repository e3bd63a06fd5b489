/*
 * Runs the side panels and outside links of a screen, and chooses the language of its texts. The
 * panels, the settings and the closing register are handed in, and a panel may be missing. Handler
 * names tie the parts together: OfreceManejadores binds them to methods, and MuestraEnlaces reads
 * them from the buttons to hide links that lead nowhere. TieneDestino and the methods that open
 * pages look at the same page settings.
 */
#include "app/paneleslaterales.h"

#include "app/ajustesaplicacion.h"
#include "app/cierres.h"
#include "app/informacion.h"
#include "app/traductor.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_service.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "quelt/aplicacion.h"

#include <QAbstractButton>
#include <QUrl>

// Nothing is connected on construction: the handlers, the closing actions, the language and the
// links each wait for their own call.
PanelesLaterales::PanelesLaterales(Paneles paneles, const AjustesAplicacion& ajustes, Cierres& cierres)
    : m_paneles(std::move(paneles)), m_ajustes(ajustes), m_cierres(cierres)
{
}

// All names are offered whether or not their panel exists, which is why the methods check for it.
// The names beginning with Abre are also compared as text in TieneDestino, so a change of name
// must be made in both places. The handlers hold this object's address and must not be called
// after it is gone.
void PanelesLaterales::OfreceManejadores(platform::Binder& binder)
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

void PanelesLaterales::UneCerrables()
{
    if (m_paneles.informacion)
        m_cierres.Une(m_paneles.informacion->widget(), [this] { CierraInformacion(); });
    if (m_paneles.traductor)
        m_cierres.Une(m_paneles.traductor->widget(), [this] { CierraTraductor(); });
    if (m_paneles.conversion)
        m_cierres.Une(*m_paneles.conversion, [this] { CierraConversion(); });
    // The exit help lies above the player, so it takes Esc before the reading does.
    if (QWidget* ayudaSalida = m_paneles.novela ? m_paneles.novela->PanelAyudaSalida() : nullptr)
        m_cierres.Une(*ayudaSalida, [this] { CierraAyudaSalida(); });
}

// Gives the name by which Localization is asked for a language. The three Chinese codes share one
// name.
QString PanelesLaterales::IdiomaDeCodigo(int codigo)
{
    using platform::SystemLanguage;
    switch (SystemLanguage(codigo)) {
    case SystemLanguage::chinese:
    case SystemLanguage::chinese_simplified:
    case SystemLanguage::chinese_traditional:
        return QStringLiteral("Chinese");
    case SystemLanguage::czech:
        return QStringLiteral("Czech");
    case SystemLanguage::french:
        return QStringLiteral("French");
    case SystemLanguage::japanese:
        return QStringLiteral("Japanese");
    case SystemLanguage::polish:
        return QStringLiteral("Polish");
    case SystemLanguage::portuguese:
        return QStringLiteral("Portuguese");
    case SystemLanguage::russian:
        return QStringLiteral("Russian");
    case SystemLanguage::spanish:
        return QStringLiteral("Spanish");
    case SystemLanguage::thai:
        return QStringLiteral("Thai");
    // Any other code ends here, including unknown and numbers with no enumerator: a system in
    // German gets English.
    default:
        return QStringLiteral("English");
    }
}

// The test language wins over the system's unless it is unknown. Set to Polish, it gives Polish on
// a French system; left unknown, it gives French there. A name that Localization refuses is only
// logged.
void PanelesLaterales::EligeIdioma() const
{
    const int codigo = m_ajustes.idiomaPrueba == qint32(platform::SystemLanguage::unknown)
                           ? platform::ScreenService::system_language()
                           : m_ajustes.idiomaPrueba;
    const QString nombre = IdiomaDeCodigo(codigo);
    if (!platform::Localization::instance().set_language(nombre))
        platform::Log::error(QStringLiteral("The translation sheet has no language ") + nombre);
}

// Tells whether a link would open something, so that its button can be hidden beforehand. An empty
// page setting here is the same case in which Abre only logs.
bool PanelesLaterales::TieneDestino(const QString& manejador) const
{
    if (manejador == u"AbreTienda")
        // The store's address is an Android store's; elsewhere it opens nothing.
        return platform::ScreenService::platform() == platform::RunningPlatform::android &&
               Quelt::Aplicacion::_ && !Quelt::Aplicacion::_->paginaTiendaAndroid.isEmpty();
    if (manejador == u"AbreComunidad")
        return !m_ajustes.paginaComunidad.isEmpty();
    if (manejador == u"AbrePropina")
        return !m_ajustes.paginaPropina.isEmpty();
    if (manejador == u"AbreGustar")
        return !m_ajustes.paginaGustar.isEmpty();
    // A handler not named above counts as having a destination. A new link that depends on a
    // setting needs its own case here, or its button stays visible while the setting is empty.
    return true;
}

// Buttons are only hidden here, never shown again, so the settings must be filled in before the
// call; a page configured later does not bring its button back.
void PanelesLaterales::MuestraEnlaces(QWidget& pantalla) const
{
    // A link is known by the handler its button calls, wherever the screen places it.
    for (QAbstractButton* boton : pantalla.findChildren<QAbstractButton*>()) {
        const QString manejador = boton->property("handler").toString();
        // With paginaPropina empty, the AbrePropina button is hidden. Traduce fails the prefix
        // test and is left alone, as is a button without the property, whose name reads as empty.
        if (manejador.startsWith(u"Abre") && !TieneDestino(manejador))
            boton->hide();
    }
}

// Unlike the translator's closing, this accepts a missing panel and does nothing.
void PanelesLaterales::CierraConversion()
{
    if (m_paneles.conversion)
        m_paneles.conversion->hide();
}

// The name must match the setting as the reader of the log knows it, since nothing ties the text
// to the member passed beside it.
void PanelesLaterales::Abre(const char* nombre, const QString& pagina)
{
    if (pagina.isEmpty()) {
        platform::Log::info(QStringLiteral("No page is configured: the setting ") + QLatin1String(nombre) +
                            QStringLiteral(" is empty, so nothing is opened"));
        return;
    }
    platform::ScreenService::open_url(QUrl(pagina));
}

// Platform and address are not checked here; TieneDestino does that when the buttons are prepared.
// Without an application object the call does nothing and logs nothing.
void PanelesLaterales::AbreTienda() const
{
    if (Quelt::Aplicacion::_)
        Quelt::Aplicacion::_->AbreTienda();
}

void PanelesLaterales::AbreComunidad() const
{
    Abre("paginaComunidad", m_ajustes.paginaComunidad);
}

void PanelesLaterales::AbrePropina() const
{
    Abre("paginaPropina", m_ajustes.paginaPropina);
}

void PanelesLaterales::AbreGustar() const
{
    Abre("paginaGustar", m_ajustes.paginaGustar);
}

// The handler exists even on a screen without a translator, so a button there would end in this
// assertion and return.
void PanelesLaterales::Traduce()
{
    KOLMA_ASSERT(m_paneles.traductor, return);
    m_paneles.traductor->Muestra();
}

void PanelesLaterales::CierraTraductor()
{
    KOLMA_ASSERT(m_paneles.traductor, return);
    m_paneles.traductor->Cierra();
}

// One handler serves for opening and closing, as the panel itself decides which from its present
// state.
void PanelesLaterales::MuestraInformacion()
{
    KOLMA_ASSERT(m_paneles.informacion, return);
    m_paneles.informacion->Alterna();
}

// The panel chooses how to present each of its pages; this method and the next four only pass the
// request on, and need the panel to exist.
void PanelesLaterales::PasaGuia()
{
    KOLMA_ASSERT(m_paneles.informacion, return);
    m_paneles.informacion->MuestraGuia();
}

void PanelesLaterales::PasaDirectorio()
{
    KOLMA_ASSERT(m_paneles.informacion, return);
    m_paneles.informacion->MuestraDirectorio();
}

void PanelesLaterales::PasaCondicionesDirectorio()
{
    KOLMA_ASSERT(m_paneles.informacion, return);
    m_paneles.informacion->MuestraCondicionesDirectorio();
}

void PanelesLaterales::PasaAdicionDirectorio()
{
    KOLMA_ASSERT(m_paneles.informacion, return);
    m_paneles.informacion->MuestraAdicionDirectorio();
}

void PanelesLaterales::PasaCuenta()
{
    KOLMA_ASSERT(m_paneles.informacion, return);
    m_paneles.informacion->MuestraPerfilUsuario();
}

void PanelesLaterales::CierraInformacion()
{
    KOLMA_ASSERT(m_paneles.informacion, return);
    m_paneles.informacion->Cierra();
}

// The player closes its own help, so any state it keeps about it stays in its hands. Both the
// button and the closing action joined in UneCerrables come through here.
void PanelesLaterales::CierraAyudaSalida()
{
    KOLMA_ASSERT(m_paneles.novela && m_paneles.novela->PanelAyudaSalida(), return);
    m_paneles.novela->CierraAyudaSalida();
}
