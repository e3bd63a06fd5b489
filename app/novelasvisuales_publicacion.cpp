/*
 * Takes a novel from the publication panel to a package and on to the server. PreparaPaquete
 * gathers the files the novel names and either packages at once or first lists those outside its
 * folder. SubePaquete sends the finished package through the uploader, which Subida makes on first
 * use and keeps for later uploads. The uploader's signals come back to the panel's text and its
 * two buttons, cerrarSubida and aceptarSubida.
 */
#include "app/novelasvisuales.h"

#include "app/archivo.h"
#include "app/publicacion.h"
#include "document/paquetenovela.h"
#include "document/subidanovela.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/cloud/cloud_storage.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/screen_service.h"
#include "quelt/aplicacion.h"
#include "quelt/archivos.h"

void NovelasVisuales::OfreceManejadoresPublicacion(platform::Binder& binder)
{
    binder.handler(QStringLiteral("PreparaPaquete"), [this] { PreparaPaquete(); });
    binder.handler(QStringLiteral("CancelaSubidaNovela"), [this] { CancelaSubidaNovela(); });
    binder.handler(QStringLiteral("PublicaNovela"), [this] { PublicaNovela(); });
}

void NovelasVisuales::PublicaNovela()
{
    EligeAccion(Opciones::editando);
    KOLMA_ASSERT(publicacion, return);
    publicacion->Inicia();
    publicacion->Muestra();
}

void NovelasVisuales::PreparaPaquete()
{
    KOLMA_ASSERT(editor && archivo && publicacion, return);
    // A novel received from someone else may name any file of this machine: what lies outside
    // the novel's own folder is shown before it can leave with the package.
    Quelt::DiccionarioOrdenado<QString> rutas;
    // Only the paths collected in rutas matter here; the data itself is dropped. When there is no
    // data, EmpaquetaNovela is called without looking at the paths.
    if (!editor->TomaDatos(rutaPublicacion->texto.value_or(QString()), true, &rutas))
        return EmpaquetaNovela();
    // With the novel in /novelas/mar, a picture at /novelas/mar/ola.png raises no question, while
    // one at /fotos/casa.png is listed in the panel and packaging does not go on from here.
    const QStringList fuera = Quelt::PaqueteNovela::ArchivosFuera(rutas, archivo->rutaBase);
    if (fuera.isEmpty())
        return EmpaquetaNovela();
    platform::Log::info(
        QStringLiteral("Asked before packaging %1 files from outside the novel's folder").arg(fuera.size()));
    publicacion->MuestraAfuera(fuera);
}

// The server, identity and version are read on the first call only; later calls return the same
// uploader and do not read them again.
SubidaNovela& NovelasVisuales::Subida()
{
    if (subidaNovela)
        return *subidaNovela;
    SubidaNovela::Servicio servicio;
    servicio.servidor = servidor;
    if (Quelt::Aplicacion::_) {
        servicio.identidad = Quelt::Aplicacion::_->identidad;
        servicio.version = Quelt::Aplicacion::_->version;
    }
    // The service's answers are small texts.
    auto cargador = [](const QString& direccion, const QString& registro,
                       std::function<void(std::shared_ptr<platform::ResourceRequest>)> carga) {
        Quelt::Archivos::CargaRed(direccion, std::move(carga), false, platform::ResourceKind::text, registro);
    };
    // This object is the Qt parent, so it deletes the uploader. The signals are connected here,
    // once per uploader; connecting them at each upload would run every slot several times.
    subidaNovela = new SubidaNovela(std::move(servicio), cargador, platform::CloudStorage::main(), this);
    // The panel shows what the steps announce; an answer that comes after the panel is
    // hidden still lands on it.
    connect(subidaNovela, &SubidaNovela::estadoCambiado, this, [this](const QString& texto) {
        if (publicacion && publicacion->textoSubida)
            publicacion->textoSubida->setText(texto);
    });
    connect(subidaNovela, &SubidaNovela::peticionRespondida, this, [this] {
        if (publicacion && publicacion->cerrarSubida)
            publicacion->cerrarSubida->show();
    });
    connect(subidaNovela, &SubidaNovela::terminada, this, [this](SubidaNovela::Resultado resultado) {
        // Only a finished upload swaps the buttons. After any other result they stay as they are.
        if (resultado != SubidaNovela::Resultado::subida || !publicacion || !publicacion->cerrarSubida ||
            !publicacion->aceptarSubida)
            return;
        publicacion->cerrarSubida->hide();
        publicacion->aceptarSubida->show();
    });
    return *subidaNovela;
}

void NovelasVisuales::SubePaquete(const QString& rutaLocal)
{
    KOLMA_ASSERT(publicacion && publicacion->cerrarSubida && publicacion->aceptarSubida && publicacion->email,
                 return);
    // The buttons are reset before Sube, because an earlier upload may have left aceptarSubida
    // showing and the new one may announce its first step at once.
    publicacion->cerrarSubida->show();
    publicacion->aceptarSubida->hide();
    publicacion->MuestraSubida();
    Subida().Sube(rutaLocal, publicacion->email->text());
}

void NovelasVisuales::CancelaSubidaNovela()
{
    // The upload is cancelled before the panel is asserted, so a missing panel does not keep it
    // running. With no uploader made yet, only the permission to sleep is given back.
    if (subidaNovela)
        subidaNovela->Cancela();
    else
        platform::ScreenService::set_sleep_allowed(true);
    KOLMA_ASSERT(publicacion && publicacion->aceptarSubida, return);
    publicacion->aceptarSubida->show();
    publicacion->Cierra();
}
