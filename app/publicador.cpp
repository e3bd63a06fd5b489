/*
 * Leads a novel from the publication form to a package file and then to its upload. Packaging and
 * uploading both go through the file panel: AbreArchivo opens it for an action, and AceptaPaquete
 * continues with the path once it is accepted. Between those two moments the user key waits in
 * m_llaveUsuario and the path in m_rutaPublicacion. Writing and uploading answer later through a
 * callback and signals, so the panels are looked up again when the answer arrives.
 */
#include "app/publicador.h"

#include "app/publicacion.h"
#include "document/paquetenovela.h"
#include "document/subidanovela.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_service.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"
#include "quelt/diccionario_ordenado.h"

Publicador::Publicador(Partes partes) : m_partes(partes) {}

void Publicador::OfreceManejadores(platform::Binder& binder)
{
    binder.handler(QStringLiteral("PublicaNovela"), [this] { PublicaNovela(); });
    binder.handler(QStringLiteral("PreparaPaquete"), [this] { PreparaPaquete(); });
    binder.handler(QStringLiteral("EmpaquetaNovela"), [this] { EmpaquetaNovela(); });
    binder.handler(QStringLiteral("SubeNovela"), [this] { SubeNovela(); });
    binder.handler(QStringLiteral("CancelaSubidaNovela"), [this] { CancelaSubidaNovela(); });
}

void Publicador::PublicaNovela()
{
    EditorNovela* editor = m_partes.editor;
    Publicacion* publicacion = m_partes.publicacion;
    KOLMA_ASSERT(editor && publicacion, return);
    editor->EligeAccion(Opciones::editando);
    publicacion->Inicia();
    // The form starts from what the novel says of itself, which packaging writes back.
    publicacion->PoneCabecera({editor->LeeCabecera(&Documento::CabeceraNovela::titulo),
                               editor->LeeCabecera(&Documento::CabeceraNovela::autor),
                               editor->LeeCabecera(&Documento::CabeceraNovela::version),
                               {}});
    // Shown last, so the panel appears with its first section chosen and its header texts filled
    // in.
    publicacion->Muestra();
}

void Publicador::PreparaPaquete()
{
    EditorNovela* editor = m_partes.editor;
    Archivo* archivo = m_partes.archivo;
    Publicacion* publicacion = m_partes.publicacion;
    KOLMA_ASSERT(editor && archivo && publicacion, return);
    // A novel received from someone else may name any file of this machine: what lies outside
    // the novel's own folder is shown before it can leave with the package.
    Quelt::DiccionarioOrdenado<QString> rutas;
    if (!editor->TomaDatos(m_rutaPublicacion->texto.value_or(QString()), true, &rutas))
        return EmpaquetaNovela();
    // The novel's base folder is the boundary: paths within it need no question, and an empty list
    // goes straight on to packaging.
    const QStringList fuera = Documento::PaqueteNovela::ArchivosFuera(rutas, archivo->RutaBase());
    if (fuera.isEmpty())
        return EmpaquetaNovela();
    platform::Log::info(
        QStringLiteral("Asked before packaging %1 files from outside the novel's folder").arg(fuera.size()));
    // Nothing waits here for the answer. The method ends with the list on screen, and packaging
    // continues only when the EmpaquetaNovela handler is called.
    publicacion->MuestraAfuera(fuera);
}

void Publicador::EmpaquetaNovela()
{
    EditorNovela* editor = m_partes.editor;
    Publicacion* publicacion = m_partes.publicacion;
    KOLMA_ASSERT(editor && publicacion, return);
    const std::optional<Publicacion::Formulario> formulario = publicacion->LeeFormulario();
    if (!formulario)
        return;
    // The panel's notice alone does not stop the handler, so the check is repeated here, before
    // any header text reaches the editor. A refused form therefore leaves the novel's header
    // unchanged.
    if (!publicacion->CabeceraEnUnaLinea()) {
        platform::Log::error(
            QStringLiteral("Package not written: the title, author or version holds a line feed"));
        return;
    }
    editor->PoneCabecera(&Documento::CabeceraNovela::titulo, formulario->titulo);
    editor->PoneCabecera(&Documento::CabeceraNovela::autor, formulario->autor);
    editor->PoneCabecera(&Documento::CabeceraNovela::version, formulario->version);
    // Kept in a member because the path is accepted later, in a separate call; EscribePaquete
    // picks the key up from here.
    m_llaveUsuario = formulario->clave;
    AbreArchivo(Archivo::publicandoNovela);
}

void Publicador::SubeNovela()
{
    AbreArchivo(Archivo::subiendoNovela);
}

void Publicador::AbreArchivo(Archivo::Accion accion)
{
    Archivo* archivo = m_partes.archivo;
    KOLMA_ASSERT(archivo, return);
    archivo->Inicia();
    // Both actions hand over the same shared path object, so the upload starts from the path that
    // packaging last used.
    archivo->Muestra(accion, m_rutaPublicacion);
}

// Actions other than these two are ignored.
void Publicador::AceptaPaquete(const Archivo::Aceptado& aceptada)
{
    if (aceptada.accion == Archivo::publicandoNovela)
        return EscribePaquete(aceptada);
    if (aceptada.accion == Archivo::subiendoNovela)
        return SubePaquete(aceptada.ruta);
}

void Publicador::EscribePaquete(const Archivo::Aceptado& aceptada)
{
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor && m_partes.publicacion, return);
    // The form's password alone decides this: an empty one gives false, any text gives true. It is
    // worked out before m_llaveUsuario is cleared below.
    const bool bloqueada = !m_llaveUsuario.isEmpty();
    // Publishing goes on only with the package written; a failure is logged, the earlier
    // package stays, and the file panel says so with the user key back in place, so that
    // accepting again writes the package that was asked for.
    editor->GuardaPaquete(aceptada.ruta, aceptada.rutaRespaldo, m_partes.ajustes.Llave(m_llaveUsuario),
                          bloqueada,
                          [publicador = QPointer<Publicador>(this),
                           llave = m_llaveUsuario](const platform::Expected<void>& escrito) {
                              // The answer may come after this object is destroyed; the QPointer
                              // is then null and the answer is dropped.
                              if (publicador)
                                  publicador->TerminaPaquete(escrito, llave);
                          });
    // The callback carries its own copy of the key, so clearing the member does not take it from
    // TerminaPaquete.
    m_llaveUsuario.clear();
}

void Publicador::TerminaPaquete(const platform::Expected<void>& escrito, const QString& llave)
{
    Archivo* archivo = m_partes.archivo;
    Publicacion* publicacion = m_partes.publicacion;
    // A plain return and no assertion, since the panels may be gone by the time the write answers.
    if (!archivo || !publicacion)
        return;
    if (escrito)
        return publicacion->MuestraAplicacion();
    // The write may answer after the panel closed, or while it serves another action.
    if (!archivo->widget().isVisible() || archivo->AccionActual() != Archivo::publicandoNovela)
        AbreArchivo(Archivo::publicandoNovela);
    // A new accept reads the key from this member. Left empty, it would make EscribePaquete ask
    // for a package without the password the author typed.
    m_llaveUsuario = llave;
    archivo->MuestraAviso(QStringLiteral("PackageNotWritten"));
}

SubidaNovela& Publicador::HazSubida()
{
    // One object serves all uploads. Making another each time would repeat the connections below
    // and leave the earlier object alive under this parent.
    if (m_subida)
        return *m_subida;
    SubidaNovela::Servicio servicio;
    // The settings are read when the first upload is made and not in the constructor, because they
    // may be bound after this object is created.
    servicio.servidor = m_partes.ajustes.servidor;
    // Without an application object the identity and version keep their default values, and the
    // upload object is still made.
    if (Quelt::Aplicacion::_) {
        servicio.identidad = Quelt::Aplicacion::_->identidad;
        servicio.version = Quelt::Aplicacion::_->version;
    }
    // The service's answers are small texts.
    auto cargador = [](const QString& direccion, const QString& registro,
                       std::function<void(std::shared_ptr<platform::ResourceRequest>)> carga) {
        Quelt::Archivos::CargaRed(direccion, std::move(carga), false, platform::ResourceKind::text, registro);
    };
    // Passing this as parent gives the new object its owner; m_subida only observes it.
    m_subida = new SubidaNovela(std::move(servicio), cargador, m_partes.nube, this);
    // The panel shows what the steps announce.
    connect(m_subida, &SubidaNovela::estadoCambiado, this, [this](const QString& texto) {
        // The panel is looked up at each signal and not captured, so an upload that outlives the
        // panel has nothing to update.
        if (Publicacion* publicacion = m_partes.publicacion)
            publicacion->MuestraEstadoSubida(texto);
    });
    connect(m_subida, &SubidaNovela::peticionRespondida, this, [this] {
        if (Publicacion* publicacion = m_partes.publicacion)
            publicacion->MuestraCierreSubida();
    });
    connect(m_subida, &SubidaNovela::terminada, this,
            [this](SubidaNovela::Resultado resultado) { TerminaSubida(resultado); });
    return *m_subida;
}

void Publicador::TerminaSubida(SubidaNovela::Resultado resultado)
{
    Publicacion* publicacion = m_partes.publicacion;
    if (!publicacion || !m_subida)
        return;
    switch (resultado) {
    case SubidaNovela::Resultado::subida:
        // The uploaded name fills the place marker of the translated text, so each language can
        // put it where its sentence needs it.
        publicacion->MuestraEstadoSubida(platform::Localization::instance()
                                             .text(QStringLiteral("PublishUploaded"))
                                             .arg(m_subida->NombreSubido()));
        publicacion->MuestraSubidaTerminada();
        return;
    case SubidaNovela::Resultado::emailInvalido:
        // Said beside the address, where it can be mended.
        publicacion->MuestraEmailRechazado(
            platform::Localization::instance().text(QStringLiteral("PublishBadEmail")));
        return;
    // This and the next two outcomes differ only in their text. All go through
    // MuestraSubidaFallida, so closing the section leads back to the e-mail address, whereas a
    // refused address goes there at once.
    case SubidaNovela::Resultado::sinServicio:
        publicacion->MuestraSubidaFallida(
            platform::Localization::instance().text(QStringLiteral("PublishNoService")));
        return;
    case SubidaNovela::Resultado::sinAcceso:
        publicacion->MuestraSubidaFallida(
            platform::Localization::instance().text(QStringLiteral("PublishNoDropbox")));
        return;
    case SubidaNovela::Resultado::fallida:
        publicacion->MuestraSubidaFallida(
            platform::Localization::instance().text(QStringLiteral("PublishFailed")));
        return;
    }
}

void Publicador::SubePaquete(const QString& rutaLocal)
{
    Publicacion* publicacion = m_partes.publicacion;
    KOLMA_ASSERT(publicacion, return);
    const std::optional<QString> email = publicacion->EmailEscrito();
    // Only a missing field stops the upload here; an empty address is passed on.
    if (!email)
        return;
    // Must precede Sube: it resets the section's state and controls, and run afterwards it would
    // wipe out a failure reported while Sube was still starting.
    publicacion->MuestraSubidaEmpezada();
    HazSubida().Sube(rutaLocal, *email);
}

void Publicador::CancelaSubidaNovela()
{
    // The upload object exists only after a first upload. Without one there is nothing to cancel,
    // and only the permission to sleep is restored.
    if (m_subida)
        m_subida->Cancela();
    else
        platform::ScreenService::set_sleep_allowed(true);
    Publicacion* publicacion = m_partes.publicacion;
    KOLMA_ASSERT(publicacion, return);
    // Runs after either branch, since the upload section would otherwise keep holding the panel.
    publicacion->CierraSubida();
}

const SubidaNovela* Publicador::Subida() const
{
    // Null until HazSubida has run, so callers must check it.
    return m_subida;
}

const Texto& Publicador::RutaPublicacion() const
{
    // The path object is created with this one, so the reference is valid even before a path has
    // been accepted.
    return *m_rutaPublicacion;
}

const QString& Publicador::LlaveUsuario() const
{
    return m_llaveUsuario;
}

void Publicador::OlvidaLlaveUsuario()
{
    // The next packaging sets the key again from the form, in EmpaquetaNovela.
    m_llaveUsuario.clear();
}
