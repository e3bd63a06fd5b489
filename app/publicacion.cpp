/*
 * Shows one section of the publication panel at a time and passes the form's texts in and out. The
 * panel's widgets may be read late, so switching sections and filling the header first prepare
 * them, and pointers are checked before use. During an upload, the visibility of aceptarSubida and
 * the value of m_estadoSubida together decide what Cierra does, so the methods that report upload
 * steps must keep both in agreement.
 */
#include "app/publicacion.h"

#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"

Publicacion::Publicacion(QWidget& panel) : platform::Component(panel) {}

void Publicacion::bind(platform::Binder& binder)
{
    binder.field("inicio", inicio);
    binder.field("informacion", informacion);
    binder.field("aplicacion", aplicacion);
    binder.field("subida", subida);
    binder.field("afuera", afuera);
    binder.field("archivosAfuera", archivosAfuera);
    binder.field("titulo", titulo);
    binder.field("autor", autor);
    binder.field("version", version);
    binder.field("avisoCabecera", avisoCabecera);
    binder.field("clave", clave);
    binder.field("email", email);
    binder.field("avisoEmail", avisoEmail);
    binder.field("aceptarAplicacion", aceptarAplicacion);
    binder.field("textoSubida", textoSubida);
    binder.field("cerrarSubida", cerrarSubida);
    binder.field("aceptarSubida", aceptarSubida);
    binder.handler(QStringLiteral("Publicacion.Cierra"), [this] { Cierra(); });
    binder.handler(QStringLiteral("Publicacion.MuestraInicio"), [this] { MuestraInicio(); });
    binder.handler(QStringLiteral("Publicacion.MuestraInformacion"), [this] { MuestraInformacion(); });
    binder.handler(QStringLiteral("Publicacion.MuestraAplicacion"), [this] { MuestraAplicacion(); });
    binder.handler(QStringLiteral("Publicacion.MuestraSubida"), [this] { MuestraSubida(); });
}

void Publicacion::update()
{
    // The address must be there before it can be sent; while the section is away the
    // button keeps whatever it showed.
    KOLMA_ASSERT(aplicacion && aceptarAplicacion && email && informacion, return);
    // isHidden asks for the section's own state, which MuestraSeccion sets, and not whether the
    // whole panel is on screen.
    if (!aplicacion->isHidden())
        aceptarAplicacion->setVisible(!email->text().isEmpty());
    if (!informacion->isHidden())
        CabeceraEnUnaLinea();
}

// Sets the notice and gives the answer in one step: update calls it to keep the notice current,
// and Publicador::EmpaquetaNovela to stop before packaging. A title holding "A", a line feed and
// "B" shows the notice and returns false.
bool Publicacion::CabeceraEnUnaLinea()
{
    KOLMA_ASSERT(titulo && autor && version && avisoCabecera, return false);
    // A pasted text can bring a line feed into a one-line field.
    const bool enUnaLinea =
        !titulo->text().contains(u'\n') && !autor->text().contains(u'\n') && !version->text().contains(u'\n');
    avisoCabecera->setVisible(!enUnaLinea);
    return enUnaLinea;
}

void Publicacion::Inicia()
{
    MuestraInicio();
}

void Publicacion::Muestra()
{
    widget().show();
}

void Publicacion::OcultaSecciones()
{
    // The panel's widgets are read when it is first needed.
    platform::DeferredContents::prepare(widget());
    // The five pointers are checked together before the first hide, so a missing section leaves
    // the others as they were.
    KOLMA_ASSERT(inicio && informacion && aplicacion && subida && afuera, return);
    for (QWidget* seccion :
         {inicio.data(), informacion.data(), aplicacion.data(), subida.data(), afuera.data()})
        seccion->hide();
}

void Publicacion::MuestraSeccion(QPointer<QWidget> Publicacion::*seccion)
{
    // Named by member, since the panel's widgets may be read only now.
    OcultaSecciones();
    KOLMA_ASSERT(this->*seccion, return);
    (this->*seccion)->show();
}

void Publicacion::MuestraInicio()
{
    MuestraSeccion(&Publicacion::inicio);
}

void Publicacion::MuestraInformacion()
{
    MuestraSeccion(&Publicacion::informacion);
}

void Publicacion::MuestraAplicacion()
{
    // An earlier refusal is cleared whenever this section opens, so a caller with a notice to show
    // must set it after this call.
    MuestraSeccion(&Publicacion::aplicacion);
    if (avisoEmail)
        avisoEmail->hide();
}

void Publicacion::MuestraSubida()
{
    MuestraSeccion(&Publicacion::subida);
}

void Publicacion::MuestraAfuera(const QStringList& archivos)
{
    MuestraSeccion(&Publicacion::afuera);
    KOLMA_ASSERT(archivosAfuera, return);
    archivosAfuera->setText(archivos.join(u'\n'));
}

void Publicacion::Cierra()
{
    // With the contents still unread the section pointers cannot be relied on and no upload
    // section has been shown, so the panel is hidden before the checks below.
    if (platform::DeferredContents::waiting(widget())) {
        widget().hide();
        return;
    }
    // An upload being prepared or running holds the panel: its accept control is hidden. One
    // that failed gives way to the e-mail section, to try again.
    KOLMA_ASSERT(subida && aceptarSubida, return);
    // Three outcomes: a running upload ignores the close, a failed one moves to the e-mail
    // section, and anything else hides the panel. After a failure a second close does hide it,
    // because subida is then hidden even though aceptarSubida still is too.
    if (!subida->isHidden() && aceptarSubida->isHidden()) {
        if (m_estadoSubida == EstadoSubida::fallida)
            MuestraAplicacion();
        return;
    }
    widget().hide();
}

std::optional<Publicacion::Formulario> Publicacion::LeeFormulario() const
{
    KOLMA_ASSERT(titulo && autor && version && clave, return std::nullopt);
    return Formulario{titulo->text(), autor->text(), version->text(), clave->text()};
}

void Publicacion::PoneCabecera(const Formulario& cabecera)
{
    platform::DeferredContents::prepare(widget());
    KOLMA_ASSERT(titulo && autor && version, return);
    // Only the header texts are set; cabecera.clave is ignored, so a password already typed stays
    // in its field.
    titulo->setText(cabecera.titulo);
    autor->setText(cabecera.autor);
    version->setText(cabecera.version);
}

std::optional<QString> Publicacion::EmailEscrito() const
{
    KOLMA_ASSERT(email, return std::nullopt);
    // An empty field gives an empty string; no value means that the field itself is missing.
    return email->text();
}

void Publicacion::MuestraSubidaEmpezada()
{
    KOLMA_ASSERT(cerrarSubida && aceptarSubida, return);
    // Clears a failure left by an earlier attempt; otherwise Cierra would leave the section while
    // the new upload runs.
    m_estadoSubida = EstadoSubida::enCurso;
    cerrarSubida->show();
    aceptarSubida->hide();
    MuestraSubida();
}

void Publicacion::MuestraEstadoSubida(const QString& texto)
{
    // An answer that comes after the panel is hidden still lands on it.
    if (textoSubida)
        textoSubida->setText(texto);
}

void Publicacion::MuestraCierreSubida()
{
    if (cerrarSubida)
        cerrarSubida->show();
}

void Publicacion::MuestraSubidaTerminada()
{
    if (!cerrarSubida || !aceptarSubida)
        return;
    cerrarSubida->hide();
    // A visible accept control is what releases the panel in Cierra, so m_estadoSubida needs no
    // value for success.
    aceptarSubida->show();
}

void Publicacion::MuestraSubidaFallida(const QString& texto)
{
    m_estadoSubida = EstadoSubida::fallida;
    MuestraEstadoSubida(texto);
    MuestraCierreSubida();
}

void Publicacion::MuestraEmailRechazado(const QString& texto)
{
    m_estadoSubida = EstadoSubida::fallida;
    // Has to precede the notice, since MuestraAplicacion hides avisoEmail.
    MuestraAplicacion();
    KOLMA_ASSERT(avisoEmail && email, return);
    avisoEmail->setText(texto);
    avisoEmail->show();
    email->setFocus(Qt::OtherFocusReason);
}

void Publicacion::CierraSubida()
{
    KOLMA_ASSERT(aceptarSubida, return);
    // Must come before Cierra, which would otherwise still find the upload section held and keep
    // the panel open.
    aceptarSubida->show();
    Cierra();
}
