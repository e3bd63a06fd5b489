// The file actions: the operations that open the file panel, and what an accepted path starts.
#include "app/archivo.h"
#include "app/inicio.h"
#include "app/novelasvisuales.h"

#include "app/publicacion.h"
#include "document/extensionesnovela.h"
#include "document/paquetenovela.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/binder.h"
#include "platform/directories.h"
#include "platform/log.h"
#include "platform/resource_request.h"
#include "platform/soft_assert.h"
#include "player/actividad.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "player/reproduccion.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"
#include "quelt/rutas.h"
#include <utility>

#include <QDir>

void NovelasVisuales::OfreceManejadoresArchivos(platform::Binder& binder)
{
    binder.handler(QStringLiteral("ReproduceNovela"), [this] { ReproduceNovela(); });
    binder.handler(QStringLiteral("CargaNovela"), [this] { PideDescarte([this] { CargaNovela(); }); });
    binder.handler(QStringLiteral("GuardaNovela"), [this] { GuardaNovela(); });
    binder.handler(QStringLiteral("EmpaquetaNovela"), [this] { EmpaquetaNovela(); });
    binder.handler(QStringLiteral("SubeNovela"), [this] { SubeNovela(); });
    binder.handler(QStringLiteral("CargaFondo"), [this] { CargaFondo(); });
    binder.handler(QStringLiteral("CargaSonido"), [this] { CargaSonido(); });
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
    connect(editor, &EditorNovela::cargaEmpezada, this, [this] {
        KOLMA_ASSERT(novela, return);
        novela->Limpia();
    });
}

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
    EligeAccion(Opciones::editando);
    AbreArchivo(Archivo::cargandoNovela, ruta);
}

void NovelasVisuales::GuardaNovela()
{
    EligeAccion(Opciones::editando);
    AbreArchivo(Archivo::guardandoNovela, ruta);
}

void NovelasVisuales::EmpaquetaNovela()
{
    KOLMA_ASSERT(editor && publicacion && publicacion->titulo && publicacion->autor && publicacion->version &&
                     publicacion->clave,
                 return);
    if (!publicacion->CabeceraEnUnaLinea()) {
        platform::Log::error(
            QStringLiteral("Package not written: the title, author or version holds a line feed"));
        return;
    }
    editor->titulo = publicacion->titulo->text();
    editor->autor = publicacion->autor->text();
    editor->version = publicacion->version->text();
    llaveUsuario = publicacion->clave->text();
    AbreArchivo(Archivo::publicandoNovela, rutaPublicacion);
}

void NovelasVisuales::SubeNovela()
{
    AbreArchivo(Archivo::subiendoNovela, rutaPublicacion);
}

void NovelasVisuales::CargaFondo()
{
    KOLMA_ASSERT(editor && archivo, return);
    Escena* actual = editor->escenaActual.get();
    if (!actual) {
        platform::Log::info(QStringLiteral("A picture is chosen for the scene being edited, and none is"));
        return;
    }
    imagenAntes = FotoEscena::De(*actual);
    archivo->Inicia();
    archivo->imagen = actual->fondo;
    archivo->tamannoMaximoImagen = editor->recursos.tamannoMaximoTexturas;
    archivo->Muestra(Archivo::cargandoImagen, actual->rutaImagen);
}

void NovelasVisuales::ReproduceArchivo(const QString& rutaArchivo)
{
    rutaSonido.reset();
    ruta->texto = rutaArchivo;
    LeeNovela(rutaArchivo);
}

void NovelasVisuales::EditaArchivo(const QString& rutaArchivo)
{
    EditaNovela();
    ruta->texto = rutaArchivo;
    CargaEnEditor();
}

void NovelasVisuales::CargaSonido()
{
    Actividad* actividad = PanelActividad();
    KOLMA_ASSERT(actividad, return);
    AbreArchivo(Archivo::cargandoSonido, actividad->rutaSonido);
}

void NovelasVisuales::UneArchivoCerrable()
{
    if (archivo)
        cierres.Une(archivo->widget(), [this] {
            if (archivo)
                archivo->CierraArchivo();
        });
}

QString NovelasVisuales::LlaveCifrado() const
{
    return Quelt::TextoNovela::Llave(llave1, llaveUsuario, llave2);
}

void NovelasVisuales::EmpiezaAccion(const Archivo::Aceptado& aceptada)
{
    switch (aceptada.accion) {
    case Archivo::reproduciendoNovela:
        return LeeNovela(aceptada.ruta);
    case Archivo::cargandoNovela:
        return CargaEnEditor();
    case Archivo::cargandoImagen:
        AnotaImagenElegida();
        return CargaImagenEscena(aceptada.ruta);
    case Archivo::cargandoSonido:
        // The path waits in the activity panel's holder until that panel is accepted.
        return;
    case Archivo::guardandoNovela:
        return GuardaArchivoNovela(aceptada);
    case Archivo::publicandoNovela:
        return GuardaArchivoPaquete(aceptada);
    case Archivo::subiendoNovela:
        return SubePaquete(aceptada.ruta);
    }
}

void NovelasVisuales::LeeNovela(const QString& rutaLeida)
{
    KOLMA_ASSERT(inicio && editor && novela && novela->reproduccion, return);
    QString nombre = rutaLeida;
    TerminaLectura();
    if (Quelt::ExtensionesNovela::EsPaquete(rutaLeida)) {
        // A package of its own folder, which goes when the reading ends; one that cannot be
        // extracted is not read (the reason is logged).
        const auto extraido = Quelt::PaqueteNovela::Extrae(rutaLeida, platform::Directories::cache());
        if (!extraido) {
            estado = reproduciendo;
            inicio->widget().show();
            return;
        }
        carpetaPaquete = extraido->carpeta;
        nombre = extraido->rutaTexto;
    }
    estado = reproduciendo;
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
        false);
}

void NovelasVisuales::TerminaCargaLectura(const QString& nombre, const platform::ResourceRequest* respuesta)
{
    KOLMA_ASSERT(inicio && editor && novela && novela->reproduccion && novela->ayudaSalida, return);
    const std::optional<QString> texto = TextoRespuesta(nombre, respuesta);
    const bool leida = texto && editor->CargaNovela(*texto, nombre, LlaveCifrado());
    llaveUsuario.clear();
    if (!leida) {
        TerminaLectura();
        novela->widget().hide();
        inicio->widget().show();
        return;
    }
    novela->reproduccion->widget().hide();
    editor->AccionaEscena(editor->escenaInicio.get());
    novela->ReproduceEscena();
    if (!novela->ayudaSalidaCerrada)
        novela->ayudaSalida->Muestra();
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
        llaveUsuario.clear();
        return;
    }
    Quelt::Archivos::CargaRed(
        rutaCargada,
        [controlador =
             QPointer<NovelasVisuales>(this)](std::shared_ptr<platform::ResourceRequest> respuesta) {
            if (!controlador || !respuesta)
                return;
            KOLMA_ASSERT(controlador->editor && controlador->archivo, return);
            // The path and the key are those of the moment the answer comes.
            const QString rutaActual = controlador->ruta->texto.value_or(QString());
            // Without an answer nothing happens; the failed fetch is logged where it failed.
            const std::optional<QString> texto = TextoRespuesta(rutaActual, respuesta.get());
            if (!texto)
                return;
            controlador->editor->CargaNovela(*texto, rutaActual, controlador->LlaveCifrado());
            controlador->llaveUsuario.clear();
            controlador->archivo->rutaBase = CarpetaDe(rutaActual);
        },
        true);
}

void NovelasVisuales::AnotaImagenElegida()
{
    const std::optional<FotoEscena> antes = std::exchange(imagenAntes, std::nullopt);
    if (!editor || !antes)
        return;
    if (const Escena* elegida = editor->EscenaDeIdentidad(antes->identidad))
        editor->AnotaValores(*elegida, *antes);
}

void NovelasVisuales::CargaImagenEscena(const QString& rutaImagen)
{
    KOLMA_ASSERT(editor && archivo, return);
    editor->recursos.CargaImagen(
        rutaImagen, archivo->imagen,
        [](const std::shared_ptr<platform::Picture>&) {
            if (Quelt::Aplicacion::_)
                Quelt::Aplicacion::_->liberandoMemoria = true;
        },
        false);
}

void NovelasVisuales::GuardaArchivoNovela(const Archivo::Aceptado& aceptada)
{
    KOLMA_ASSERT(editor && archivo, return);
    const bool bloqueada = !llaveUsuario.isEmpty();
    if (editor->GuardaNovela(aceptada.ruta, aceptada.rutaRespaldo, LlaveCifrado(), bloqueada)) {
        editor->MarcaGuardada();
        recuperacion.Borra();
    }
    llaveUsuario.clear();
    archivo->rutaBase = CarpetaDe(aceptada.ruta);
}

void NovelasVisuales::GuardaArchivoPaquete(const Archivo::Aceptado& aceptada)
{
    KOLMA_ASSERT(editor && publicacion, return);
    const bool bloqueada = !llaveUsuario.isEmpty();
    // Publishing goes on only with the package written; a failure is logged and the earlier
    // package stays.
    editor->GuardaPaquete(aceptada.ruta, aceptada.rutaRespaldo, LlaveCifrado(), bloqueada,
                          [controlador = QPointer<NovelasVisuales>(this)](platform::Expected<void> escrito) {
                              if (controlador && controlador->publicacion && escrito)
                                  controlador->publicacion->MuestraAplicacion();
                          });
    llaveUsuario.clear();
}

QString NovelasVisuales::CarpetaDe(const QString& rutaArchivo)
{
    const platform::Expected<QString> carpeta = Quelt::Rutas::Combinada(rutaArchivo, QStringLiteral("."));
    return carpeta ? *carpeta : QString();
}
