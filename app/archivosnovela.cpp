#include "app/archivosnovela.h"

#include "app/cierres.h"
#include "app/recuperacion.h"
#include "app/textorespuesta.h"
#include "document/extensionesnovela.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/files/directories.h"
#include "platform/resources/resource_request.h"
#include "platform/screens/binder.h"
#include "quelt/archivos.h"
#include "quelt/rutas.h"

#include <QDir>
#include <QUrl>

#include <utility>

namespace {

// The file a novel read from rutaLeida can be saved back to; none for a novel read from the web.
QString ArchivoLocal(const QString& rutaLeida)
{
    const QUrl direccion(rutaLeida);
    if (direccion.scheme() == u"file")
        return direccion.toLocalFile();
    return direccion.scheme().isEmpty() ? rutaLeida : QString();
}

} // namespace

ArchivosNovela::ArchivosNovela(Partes partes, Entorno entorno)
    : m_partes(std::move(partes)), m_entorno(std::move(entorno))
{
}

void ArchivosNovela::OfreceManejadores(platform::Binder& binder)
{
    binder.handler(QStringLiteral("ReproduceNovela"), [this] { ReproduceNovela(); });
    binder.handler(QStringLiteral("CargaNovela"),
                   [this] { m_entorno.pideDescarte([this] { CargaNovela(); }); });
    binder.handler(QStringLiteral("GuardaNovela"), [this] { GuardaNovela(); });
    // The file panel's own controls.
    using Operacion = void (Archivo::*)();
    const std::pair<const char*, Operacion> delPanel[] = {{"EligeGaleria", &Archivo::EligeGaleria},
                                                          {"EligeArchivo", &Archivo::EligeArchivo},
                                                          {"AceptaArchivo", &Archivo::AceptaArchivo},
                                                          {"CierraArchivo", &Archivo::CierraArchivo}};
    for (const auto& [nombre, operacion] : delPanel)
        binder.handler(QString::fromLatin1(nombre), [this, operacion] {
            KOLMA_ASSERT(m_partes.archivo, return);
            (m_partes.archivo->*operacion)();
        });
}

void ArchivosNovela::Escucha()
{
    Archivo* archivo = m_partes.archivo;
    EditorNovela* editor = m_partes.editor;
    if (!archivo || !editor)
        return;
    archivo->PoneAceptado([this](const Archivo::Aceptado& aceptada) { EmpiezaAccion(aceptada); });
    // A cleared editor offers the data folder; a novel saved or loaded offers its own folder.
    connect(editor, &EditorNovela::limpiado, this, [this] {
        KOLMA_ASSERT(m_partes.archivo, return);
        m_partes.archivo->PoneRutaBase(platform::Directories::data() + u'/');
    });
    // A novel whose scenes repeated identities loads; the author hears of it where it was asked for.
    connect(editor, &EditorNovela::identidadesRenovadas, this, [this] {
        KOLMA_ASSERT(m_partes.archivo, return);
        if (m_entorno.estado() != Estado::editando)
            return;
        if (!m_partes.archivo->widget().isVisible())
            AbreArchivo(Archivo::cargandoNovela, m_partes.ruta);
        m_partes.archivo->MuestraAviso(QStringLiteral("SceneIdentitiesRenewed"));
    });
}

void ArchivosNovela::UneCerrable()
{
    if (m_partes.archivo)
        m_partes.cierres.Une(m_partes.archivo->widget(), [this] {
            if (m_partes.archivo)
                m_partes.archivo->CierraArchivo();
        });
}

void ArchivosNovela::AbreArchivo(Archivo::Accion accion, std::shared_ptr<Texto> holder)
{
    KOLMA_ASSERT(m_partes.archivo, return);
    m_partes.archivo->Inicia();
    m_partes.archivo->Muestra(accion, std::move(holder));
}

void ArchivosNovela::ReproduceNovela()
{
    m_entorno.olvidaSonido();
    AbreArchivo(Archivo::reproduciendoNovela, m_partes.ruta);
}

void ArchivosNovela::CargaNovela()
{
    VuelveAEditar();
    AbreArchivo(Archivo::cargandoNovela, m_partes.ruta);
}

void ArchivosNovela::GuardaNovela()
{
    // A save as answers no one who waited on an earlier one.
    m_trasGuardar = {};
    AbreGuardado();
}

void ArchivosNovela::AbreGuardado()
{
    EditorNovela* editor = m_partes.editor;
    Archivo* archivo = m_partes.archivo;
    KOLMA_ASSERT(editor && archivo, return);
    VuelveAEditar();
    // A novel is saved where it came from; a new one gets a name of its own in the documents
    // folder, never a path another novel was read from.
    const QString propuesta =
        editor->RutaNovela().isEmpty()
            ? QDir(platform::Directories::documents()).filePath(QStringLiteral("untitled.kolma"))
            : editor->RutaNovela();
    archivo->Inicia();
    archivo->Muestra(Archivo::guardandoNovela, m_partes.ruta, propuesta);
}

void ArchivosNovela::GuardaEnSuArchivo(std::function<void(Guardado)> hecho)
{
    EditorNovela* editor = m_partes.editor;
    Archivo* archivo = m_partes.archivo;
    KOLMA_ASSERT(editor && archivo, return);
    const QString ruta = editor->RutaNovela();
    if (ruta.isEmpty()) {
        AbreGuardado();
        m_trasGuardar = std::move(hecho);
        return;
    }
    VuelveAEditar();
    const bool guardada = EscribeNovela(ruta, Documento::ExtensionesNovela::RespaldoNovela(ruta)).has_value();
    if (hecho)
        return hecho(guardada ? Guardado::guardada : Guardado::fallida);
    if (guardada)
        return;
    // The author reads that it failed where the save can be tried again, or elsewhere.
    AbreGuardado();
    archivo->MuestraAviso(QStringLiteral("NovelNotSaved"));
}

void ArchivosNovela::ReproduceArchivo(const QString& rutaArchivo)
{
    m_entorno.olvidaSonido();
    m_partes.ruta->texto = rutaArchivo;
    m_entorno.lee(rutaArchivo);
}

void ArchivosNovela::EditaArchivo(const QString& rutaArchivo)
{
    m_entorno.editaNovela();
    m_partes.ruta->texto = rutaArchivo;
    CargaEnEditor();
}

QString ArchivosNovela::CarpetaDe(const QString& rutaArchivo)
{
    const platform::Expected<QString> carpeta = Quelt::Rutas::Combinada(rutaArchivo, QStringLiteral("."));
    return carpeta ? *carpeta : QString();
}

void ArchivosNovela::EmpiezaAccion(const Archivo::Aceptado& aceptada)
{
    switch (aceptada.accion) {
    case Archivo::reproduciendoNovela:
        return m_entorno.lee(aceptada.ruta);
    case Archivo::cargandoNovela:
        return CargaEnEditor();
    case Archivo::cargandoImagen:
        return m_entorno.imagenAceptada(aceptada.ruta);
    case Archivo::cargandoSonido:
        // The path waits in the activity panel's holder until that panel is accepted.
        return m_entorno.sonidoAceptado();
    case Archivo::guardandoNovela:
        return GuardaArchivoNovela(aceptada);
    case Archivo::publicandoNovela:
    case Archivo::subiendoNovela:
        return m_entorno.paqueteAceptado(aceptada);
    }
}

void ArchivosNovela::CargaEnEditor()
{
    KOLMA_ASSERT(m_partes.ruta, return);
    const QString rutaCargada = m_partes.ruta->texto.value_or(QString());
    if (Documento::ExtensionesNovela::EsPaquete(rutaCargada)) {
        platform::Log::error(QStringLiteral("Failed load ") + rutaCargada +
                             QStringLiteral(": a package is read, not edited"));
        m_entorno.olvidaLlaveUsuario();
        m_entorno.terminada(Apertura::fallida);
        return;
    }
    Quelt::Archivos::CargaRed(
        rutaCargada,
        [archivos = QPointer<ArchivosNovela>(this)](std::shared_ptr<platform::ResourceRequest> respuesta) {
            if (archivos)
                archivos->TerminaCargaEnEditor(respuesta.get());
        },
        true, platform::ResourceKind::text);
}

void ArchivosNovela::TerminaCargaEnEditor(const platform::ResourceRequest* respuesta)
{
    if (!respuesta) {
        m_entorno.terminada(Apertura::fallida);
        return;
    }
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor && m_partes.archivo, return);
    // The path and the key are those of the moment the answer comes.
    const QString rutaActual = m_partes.ruta->texto.value_or(QString());
    // Without an answer nothing happens; the failed fetch is logged where it failed.
    const std::optional<QString> texto = TextoRespuesta(respuesta);
    if (!texto) {
        m_entorno.terminada(Apertura::fallida);
        return;
    }
    const bool cargada = editor->CargaNovela(*texto, rutaActual, LlaveCifrado());
    if (cargada)
        editor->PoneRutaNovela(ArchivoLocal(rutaActual));
    m_entorno.olvidaLlaveUsuario();
    m_partes.archivo->PoneRutaBase(CarpetaDe(rutaActual));
    m_entorno.terminada(cargada ? Apertura::abierta : Apertura::fallida);
}

void ArchivosNovela::GuardaArchivoNovela(const Archivo::Aceptado& aceptada)
{
    Archivo* archivo = m_partes.archivo;
    KOLMA_ASSERT(archivo, return);
    if (!EscribeNovela(aceptada.ruta, aceptada.rutaRespaldo)) {
        // The novel stays unsaved and its copy stays; whoever waits on the save waits on.
        archivo->MuestraAviso(QStringLiteral("NovelNotSaved"));
        return;
    }
    // What waited goes on once the panel has closed after this acceptance: it may open it again.
    if (std::function<void(Guardado)> hecho = std::exchange(m_trasGuardar, {}))
        QMetaObject::invokeMethod(
            this, [hecho = std::move(hecho)] { hecho(Guardado::guardada); }, Qt::QueuedConnection);
}

platform::Expected<void> ArchivosNovela::EscribeNovela(const QString& ruta, const QString& rutaRespaldo)
{
    EditorNovela* editor = m_partes.editor;
    Archivo* archivo = m_partes.archivo;
    KOLMA_ASSERT(editor && archivo, return platform::unexpected(QStringLiteral("no editor")));
    const bool bloqueada = !m_entorno.llaveUsuario().isEmpty();
    // Only a written file makes the novel saved; a backup that could not be made is logged
    // where the file was written, and the save stands. A failure is logged where the write failed.
    platform::Expected<void> guardada = editor->GuardaNovela(ruta, rutaRespaldo, LlaveCifrado(), bloqueada);
    m_entorno.olvidaLlaveUsuario();
    archivo->PoneRutaBase(CarpetaDe(ruta));
    if (!guardada)
        return guardada;
    editor->MarcaGuardada();
    editor->PoneRutaNovela(ruta);
    m_partes.recuperacion.NovelaGuardada(ruta);
    return guardada;
}

QString ArchivosNovela::LlaveCifrado() const
{
    return m_partes.ajustes.Llave(m_entorno.llaveUsuario());
}

void ArchivosNovela::VuelveAEditar()
{
    KOLMA_ASSERT(m_partes.editor, return);
    m_partes.editor->EligeAccion(Opciones::editando);
}
