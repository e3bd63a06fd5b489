// The file actions: the operations that open the file panel, and what an accepted path starts.
#include "app/archivo.h"
#include "app/inicio.h"
#include "app/novelasvisuales.h"

#include "document/cargamodelo.h"
#include "document/extensionesnovela.h"
#include "document/paquetenovela.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/files/directories.h"
#include "platform/resources/resource_request.h"
#include "platform/screens/binder.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "player/reproduccion.h"
#include "quelt/archivos.h"
#include "quelt/rutas.h"
#include <utility>

#include <QDir>
#include <QUrl>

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

void NovelasVisuales::OfreceManejadoresArchivos(platform::Binder& binder)
{
    binder.handler(QStringLiteral("ReproduceNovela"), [this] { ReproduceNovela(); });
    binder.handler(QStringLiteral("CargaNovela"),
                   [this] { m_edicion.PideDescarte([this] { CargaNovela(); }); });
    binder.handler(QStringLiteral("GuardaNovela"), [this] { GuardaNovela(); });
    binder.handler(QStringLiteral("EligeGaleria"), [this] {
        KOLMA_ASSERT(archivo, return);
        archivo->EligeGaleria();
    });
    binder.handler(QStringLiteral("EligeArchivo"), [this] {
        KOLMA_ASSERT(archivo, return);
        archivo->EligeArchivo();
    });
    binder.handler(QStringLiteral("AceptaArchivo"), [this] {
        KOLMA_ASSERT(archivo, return);
        archivo->AceptaArchivo();
    });
    binder.handler(QStringLiteral("CierraArchivo"), [this] {
        KOLMA_ASSERT(archivo, return);
        archivo->CierraArchivo();
    });
}

void NovelasVisuales::EscuchaArchivo()
{
    if (!archivo || !editor)
        return;
    archivo->aceptado = [this](const Archivo::Aceptado& aceptada) { EmpiezaAccion(aceptada); };
    // A cleared editor offers the data folder; a novel saved or loaded offers its own folder.
    connect(editor, &EditorNovela::limpiado, this, [this] {
        KOLMA_ASSERT(archivo, return);
        archivo->rutaBase = platform::Directories::data() + u'/';
    });
    // A novel whose scenes repeated identities loads; the author hears of it where it was asked for.
    connect(editor, &EditorNovela::identidadesRenovadas, this, [this] {
        KOLMA_ASSERT(archivo, return);
        if (estado != editando)
            return;
        if (!archivo->widget().isVisible())
            AbreArchivo(Archivo::cargandoNovela, ruta);
        archivo->MuestraAviso(QStringLiteral("SceneIdentitiesRenewed"));
    });
    connect(editor, &EditorNovela::cargaEmpezada, this, [this] {
        KOLMA_ASSERT(novela, return);
        novela->Limpia();
    });
}

// The holder is shared with the panel, not copied, so a path put into it is seen by its owner too:
// this controller for ruta and rutaPublicacion, the activity panel for its sound. Inicia runs
// before Muestra so that the panel is prepared before it is given the action.
void NovelasVisuales::AbreArchivo(Archivo::Accion accion, std::shared_ptr<Texto> holder)
{
    KOLMA_ASSERT(archivo, return);
    archivo->Inicia();
    archivo->Muestra(accion, std::move(holder));
}

void NovelasVisuales::ReproduceNovela()
{
    rutaSonido.reset();
    AbreArchivo(Archivo::reproduciendoNovela, ruta);
}

void NovelasVisuales::CargaNovela()
{
    m_edicion.SeleccionaEscena();
    AbreArchivo(Archivo::cargandoNovela, ruta);
}

void NovelasVisuales::GuardaNovela()
{
    KOLMA_ASSERT(editor && archivo, return);
    m_edicion.SeleccionaEscena();
    // A novel is saved where it came from; a new one gets a name of its own in the documents
    // folder, never a path another novel was read from.
    const QString propuesta =
        editor->rutaNovela.isEmpty()
            ? QDir(platform::Directories::documents()).filePath(QStringLiteral("untitled.kolma"))
            : editor->rutaNovela;
    archivo->Inicia();
    archivo->Muestra(Archivo::guardandoNovela, ruta, propuesta);
}

void NovelasVisuales::ReproduceArchivo(const QString& rutaArchivo)
{
    rutaSonido.reset();
    ruta->texto = rutaArchivo;
    LeeNovela(rutaArchivo);
}

void NovelasVisuales::EditaArchivo(const QString& rutaArchivo)
{
    m_edicion.EditaNovela();
    ruta->texto = rutaArchivo;
    CargaEnEditor();
}

void NovelasVisuales::UneArchivoCerrable()
{
    if (archivo)
        cierres.Une(archivo->widget(), [this] {
            // The panel is tested again because this runs at some later close, when the test made
            // at binding may no longer hold.
            if (archivo)
                archivo->CierraArchivo();
        });
}

QString NovelasVisuales::LlaveCifrado() const
{
    return Quelt::TextoNovela::Llave(llave1, m_publicador.LlaveUsuario(), llave2);
}

void NovelasVisuales::EmpiezaAccion(const Archivo::Aceptado& aceptada)
{
    switch (aceptada.accion) {
    case Archivo::reproduciendoNovela:
        return LeeNovela(aceptada.ruta);
    case Archivo::cargandoNovela:
        return CargaEnEditor();
    case Archivo::cargandoImagen:
        return m_actividad.AceptaImagen(aceptada.ruta);
    case Archivo::cargandoSonido:
        // The path waits in the activity panel's holder until that panel is accepted.
        return;
    case Archivo::guardandoNovela:
        return GuardaArchivoNovela(aceptada);
    case Archivo::publicandoNovela:
    case Archivo::subiendoNovela:
        return m_publicador.AceptaPaquete(aceptada);
    }
}

void NovelasVisuales::LeeNovela(const QString& rutaLeida)
{
    KOLMA_ASSERT(inicio && editor && novela && novela->reproduccion, return);
    TerminaLectura();
    estado = reproduciendo;
    editor->Suelta();
    if (!Quelt::ExtensionesNovela::EsPaquete(rutaLeida))
        return MuestraLectura(rutaLeida);
    // A package of its own folder, which goes when the reading ends, extracted off the
    // interface thread while the start screen stays; one that cannot be extracted is not read
    // (the reason is logged).
    Quelt::PaqueteNovela::ExtraeAparte(rutaLeida, platform::Directories::cache(),
                                       [controlador = QPointer<NovelasVisuales>(this), empezada = lectura](
                                           platform::Expected<Quelt::PaqueteExtraido> extraido) {
                                           if (controlador) {
                                               controlador->TerminaExtraccion(empezada, std::move(extraido));
                                               return;
                                           }
                                           if (extraido)
                                               QDir(extraido->carpeta).removeRecursively();
                                       });
}

void NovelasVisuales::TerminaExtraccion(quint64 empezada, platform::Expected<Quelt::PaqueteExtraido> extraido)
{
    KOLMA_ASSERT(inicio, return);
    // A reading that ended, or gave way to another, while its package was extracted is not shown.
    const bool vigente = empezada == lectura && estado == reproduciendo;
    if (!extraido || !vigente) {
        if (extraido)
            QDir(extraido->carpeta).removeRecursively();
        if (vigente) {
            inicio->widget().show();
            emit aperturaTerminada(Apertura::fallida);
        }
        return;
    }
    carpetaPaquete = extraido->carpeta;
    MuestraLectura(extraido->rutaTexto);
}

void NovelasVisuales::MuestraLectura(const QString& nombre)
{
    KOLMA_ASSERT(inicio && editor && novela && novela->reproduccion, return);
    inicio->widget().hide();
    editor->Oculta();
    novela->Inicia();
    novela->reproduccion->widget().hide();
    novela->widget().show();
    Quelt::Archivos::CargaRed(
        nombre,
        [controlador = QPointer<NovelasVisuales>(this),
         nombre](std::shared_ptr<platform::ResourceRequest> respuesta) {
            if (controlador)
                controlador->TerminaCargaLectura(nombre, respuesta.get());
        },
        false, platform::ResourceKind::text);
}

void NovelasVisuales::TerminaCargaLectura(const QString& nombre, const platform::ResourceRequest* respuesta)
{
    KOLMA_ASSERT(inicio && editor && novela && novela->reproduccion && novela->ayudaSalida, return);
    const std::optional<QString> texto = TextoRespuesta(nombre, respuesta);
    const bool leida = texto && CargaLectura(*texto, nombre);
    m_publicador.OlvidaLlaveUsuario();
    if (!leida) {
        TerminaLectura();
        novela->widget().hide();
        inicio->widget().show();
        emit aperturaTerminada(Apertura::fallida);
        return;
    }
    novela->reproduccion->widget().hide();
    novela->PoneActual(modelo.Inicio());
    novela->ReproduceEscena();
    if (!novela->ayudaSalidaCerrada)
        novela->ayudaSalida->Muestra();
    emit aperturaTerminada(Apertura::abierta);
}

bool NovelasVisuales::CargaLectura(const QString& texto, const QString& nombre)
{
    KOLMA_ASSERT(editor && novela, return false);
    // An empty file is refused before anything is emptied.
    if (texto.isEmpty())
        return bool(CargaModelo::Carga(modelo, texto, nombre, LlaveCifrado(), estado));
    novela->Limpia();
    editor->Limpia();
    editor->Inicia();
    return bool(CargaModelo::Carga(modelo, texto, nombre, LlaveCifrado(), estado));
}

std::optional<QString> NovelasVisuales::TextoRespuesta(const QString& nombre,
                                                       const platform::ResourceRequest* respuesta)
{
    // A failed fetch is logged where it failed.
    if (!respuesta || !respuesta->error().isEmpty())
        return std::nullopt;
    // A byte that is not UTF-8 costs one character of a header text, as in kolma-cli; a file
    // that is no novel text fails at its cipher line.
    return Quelt::TextoNovela::Decodifica(respuesta->body());
}

void NovelasVisuales::TerminaLectura()
{
    ++lectura;
    if (carpetaPaquete.isEmpty())
        return;
    QDir(carpetaPaquete).removeRecursively();
    carpetaPaquete.clear();
}

void NovelasVisuales::CargaEnEditor()
{
    KOLMA_ASSERT(ruta, return);
    const QString rutaCargada = ruta->texto.value_or(QString());
    if (Quelt::ExtensionesNovela::EsPaquete(rutaCargada)) {
        platform::Log::error(QStringLiteral("Failed load ") + rutaCargada +
                             QStringLiteral(": a package is read, not edited"));
        m_publicador.OlvidaLlaveUsuario();
        emit aperturaTerminada(Apertura::fallida);
        return;
    }
    Quelt::Archivos::CargaRed(
        rutaCargada,
        [controlador =
             QPointer<NovelasVisuales>(this)](std::shared_ptr<platform::ResourceRequest> respuesta) {
            if (!controlador)
                return;
            if (!respuesta) {
                emit controlador->aperturaTerminada(Apertura::fallida);
                return;
            }
            KOLMA_ASSERT(controlador->editor && controlador->archivo, return);
            // The path and the key are those of the moment the answer comes.
            const QString rutaActual = controlador->ruta->texto.value_or(QString());
            // Without an answer nothing happens; the failed fetch is logged where it failed.
            const std::optional<QString> texto = TextoRespuesta(rutaActual, respuesta.get());
            if (!texto) {
                emit controlador->aperturaTerminada(Apertura::fallida);
                return;
            }
            const bool cargada =
                controlador->editor->CargaNovela(*texto, rutaActual, controlador->LlaveCifrado());
            if (cargada)
                controlador->editor->rutaNovela = ArchivoLocal(rutaActual);
            controlador->m_publicador.OlvidaLlaveUsuario();
            controlador->archivo->rutaBase = CarpetaDe(rutaActual);
            emit controlador->aperturaTerminada(cargada ? Apertura::abierta : Apertura::fallida);
        },
        true, platform::ResourceKind::text);
}

void NovelasVisuales::GuardaArchivoNovela(const Archivo::Aceptado& aceptada)
{
    KOLMA_ASSERT(editor && archivo, return);
    const bool bloqueada = !m_publicador.LlaveUsuario().isEmpty();
    // Only a written file makes the novel saved; a backup that could not be made is logged
    // where the file was written, and the save stands.
    const platform::Expected<void> guardada =
        editor->GuardaNovela(aceptada.ruta, aceptada.rutaRespaldo, LlaveCifrado(), bloqueada);
    m_publicador.OlvidaLlaveUsuario();
    archivo->rutaBase = CarpetaDe(aceptada.ruta);
    if (!guardada) {
        // The failure is logged where the write failed; the novel stays unsaved and its copy stays.
        archivo->MuestraAviso(QStringLiteral("NovelNotSaved"));
        return;
    }
    editor->MarcaGuardada();
    editor->rutaNovela = aceptada.ruta;
    recuperacion.NovelaGuardada(aceptada.ruta);
}

// The folder is found by combining the file's path with a single dot. A path that cannot be
// combined gives the empty text, not an error.
QString NovelasVisuales::CarpetaDe(const QString& rutaArchivo)
{
    const platform::Expected<QString> carpeta = Quelt::Rutas::Combinada(rutaArchivo, QStringLiteral("."));
    return carpeta ? *carpeta : QString();
}
