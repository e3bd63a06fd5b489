#include "app/archivo.h"

#include "document/extensionesnovela.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/files/directories.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_service.h"
#include "platform/widgets/file_browser.h"
#include "quelt/rutas.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

namespace {

using Documento::ExtensionesNovela;

// Localization keys, not the words shown. They point at string literals, so they stay valid after
// TextosDe returns.
struct Textos {
    const char* titulo;
    const char* descripcion;
    const char* aceptar;
};

Textos TextosDe(Archivo::Accion accion)
{
    switch (accion) {
    case Archivo::cargandoImagen:
        return {"LoadImage", "EnterPathOnline", "LOAD"};
    case Archivo::cargandoSonido:
        return {"LoadAudio", "EnterPathOnline", "LOAD"};
    case Archivo::guardandoNovela:
        return {"SaveNovel", "EnterPath", "SAVE"};
    case Archivo::publicandoNovela:
        return {"PackageFile", "EnterPathBackup", "PUBLISH"};
    case Archivo::subiendoNovela:
        return {"UploadNovel", "EnterPath", "UPLOAD"};
    default:
        return {"LoadNovel", "EnterPath", "LOAD"};
    }
}

// A picture or sound typed relative to the folder the field offers (the novel's own, or the
// data folder for a novel not yet saved) names that folder's file, as a path of its own: the
// novel file keeps paths relative to itself, and one relative to nothing would be lost.
QString RutaDeMedio(const QString& elegida, const QString& rutaBase)
{
    if (Quelt::Rutas::Combinada(elegida, QString()))
        return elegida;
    const platform::Expected<QString> resuelta = Quelt::Rutas::Combinada(rutaBase, elegida);
    if (!resuelta) {
        platform::Log::error(QStringLiteral("Cannot resolve ") + elegida + QStringLiteral(" against ") +
                             rutaBase + QStringLiteral(": ") + resuelta.error());
        return elegida;
    }
    const QUrl uri(*resuelta);
    return uri.isLocalFile() ? uri.toLocalFile() : *resuelta;
}

QString Localizado(const char* clave)
{
    return platform::Localization::instance().text(QString::fromLatin1(clave));
}

// The dialog of an action: its mode, filter and the action's own folder.
platform::FileBrowser::Request DialogoDe(Archivo::Accion accion)
{
    using Modo = platform::FileBrowser::Mode;
    const QString novelas = Localizado("NovelsFilter");
    const QString paquetes = Localizado("PackagesFilter");
    const QString documentos = platform::Directories::documents();
    switch (accion) {
    case Archivo::cargandoImagen:
        return {Modo::load,
                Localizado("ImagesFilter"),
                {QStringLiteral(".jpg"), QStringLiteral(".png")},
                {},
                platform::Directories::pictures(),
                {},
                {},
                {}};
    case Archivo::cargandoSonido:
        return {Modo::load,
                Localizado("SoundsFilter"),
                {QStringLiteral(".wav"), QStringLiteral(".mp3"), QStringLiteral(".ogg")},
                {},
                platform::Directories::music(),
                {},
                {},
                {}};
    case Archivo::guardandoNovela:
        return {Modo::save, novelas, {ExtensionesNovela::extensionNovela}, {}, documentos, {}, {}, {}};
    case Archivo::publicandoNovela:
        return {Modo::save, paquetes, {ExtensionesNovela::extensionPaquete}, {}, documentos, {}, {}, {}};
    case Archivo::subiendoNovela:
        return {Modo::load, paquetes, {ExtensionesNovela::extensionPaquete}, {}, documentos, {}, {}, {}};
    default:
        return {
            Modo::load, novelas,    {ExtensionesNovela::extensionNovela, ExtensionesNovela::extensionPaquete},
            {},         documentos, {},
            {},         {}};
    }
}

bool EnTelefono()
{
    const platform::RunningPlatform plataforma = platform::ScreenService::platform();
    return plataforma == platform::RunningPlatform::android || plataforma == platform::RunningPlatform::ios;
}

// The folder of a path typed or remembered, when it is a local path to a folder that is
// there: the path itself when it names one, else the folder that holds what it names.
std::optional<QString> CarpetaDe(const QString& ruta)
{
    const QString texto = ruta.trimmed();
    const QUrl uri(texto);
    const QString local = uri.isLocalFile() ? uri.toLocalFile() : texto;
    if (local.isEmpty() || !QDir::isAbsolutePath(local))
        return std::nullopt;
    const QFileInfo info(local);
    if (info.isDir())
        return info.absoluteFilePath();
    if (info.absoluteDir().exists())
        return info.absolutePath();
    return std::nullopt;
}

// Where the dialog opens: the folder typed in the path field, else the last novel's, else
// the action's own folder, else home.
QString CarpetaInicial(const QString& escrita, const QString& ultimaNovela, const QString& propia)
{
    for (const QString& candidata : {escrita, ultimaNovela, propia})
        if (const std::optional<QString> carpeta = CarpetaDe(candidata))
            return *carpeta;
    return QDir::homePath();
}

// A file name that is only the extension, or a dot or two before it, names no file.
bool NombraArchivo(const QString& ruta)
{
    const QFileInfo info(ruta);
    if (info.isDir())
        return false;
    QString nombre = info.fileName();
    for (const QString& extension : {ExtensionesNovela::extensionPaquete, ExtensionesNovela::extensionNovela})
        if (nombre.endsWith(extension, Qt::CaseInsensitive)) {
            nombre.chop(extension.size());
            break;
        }
    return !nombre.isEmpty() && nombre != u"." && nombre != u"..";
}

// Why an accepted path cannot serve its action: the line shown and what the log says.
struct Rechazo {
    const char* clave;
    QString motivo;
};

std::optional<Rechazo> RechazoDe(const Archivo::Aceptado& aceptada)
{
    if (!Archivo::EsAccionNovela(aceptada.accion) && !Archivo::EsAccionPaquete(aceptada.accion))
        return std::nullopt;
    if (!NombraArchivo(aceptada.ruta))
        return Rechazo{"PathWithoutName", QStringLiteral("no file name")};
    // Novel text under a package name could be opened by nothing.
    if (aceptada.accion == Archivo::guardandoNovela && ExtensionesNovela::EsPaquete(aceptada.ruta))
        return Rechazo{"SaveAsNovel", QStringLiteral("a package name; a novel is saved as ") +
                                          ExtensionesNovela::extensionNovela};
    return std::nullopt;
}

// How the log names what failed, by the action that asked.
QString Fallo(Archivo::Accion accion)
{
    switch (accion) {
    case Archivo::guardandoNovela:
    case Archivo::publicandoNovela:
        return QStringLiteral("Failed save ");
    case Archivo::subiendoNovela:
        return QStringLiteral("Failed upload ");
    default:
        return QStringLiteral("Failed load ");
    }
}

} // namespace

Archivo::Archivo(QWidget& panel) : platform::Component(panel) {}

void Archivo::bind(platform::Binder& binder)
{
    binder.field("tituloArchivo", titulo);
    binder.field("rutaArchivo", ruta);
    binder.field("descripcionArchivo", descripcion);
    binder.field("elegirGaleria", elegirGaleria);
    binder.field("aceptarArchivo", aceptar);
    binder.field("avisoArchivo", aviso);
}

void Archivo::PoneRutaBase(QString rutaBase)
{
    m_rutaBase = std::move(rutaBase);
}

void Archivo::PoneImagen(platform::ImageElement* imagen, qint32 tamannoMaximo)
{
    m_imagen = imagen;
    m_tamannoMaximoImagen = tamannoMaximo;
}

void Archivo::PoneAceptado(std::function<void(const Aceptado&)> aceptado)
{
    m_aceptado = std::move(aceptado);
}

bool Archivo::EsAccionNovela(Accion accion)
{
    return accion == reproduciendoNovela || accion == cargandoNovela || accion == guardandoNovela;
}

// No action passes both this test and EsAccionNovela. Pictures and sounds pass neither, so
// AceptaArchivo leaves their path as typed, apart from trimming, and gives no backup path.
bool Archivo::EsAccionPaquete(Accion accion)
{
    return accion == publicandoNovela || accion == subiendoNovela;
}

void Archivo::Inicia()
{
    m_imagen = nullptr;
    m_tamannoMaximoImagen = -1;
}

void Archivo::Muestra(Accion accion1, std::shared_ptr<Texto> ruta1, const QString& propuesta)
{
    // The panel's widgets are read when it is first shown.
    platform::DeferredContents::prepare(widget());
    KOLMA_ASSERT(titulo && ruta && descripcion && elegirGaleria && aceptar && aviso && ruta1, return);
    m_rutaArchivo = std::move(ruta1);
    m_accion = accion1;
    elegirGaleria->hide();
    aviso->hide();
    const Textos textos = TextosDe(m_accion);
    platform::Localization::set_key(*titulo, QString::fromLatin1(textos.titulo));
    platform::Localization::set_key(*descripcion, QString::fromLatin1(textos.descripcion));
    platform::Localization::set_key(*aceptar, QString::fromLatin1(textos.aceptar));
    if (m_accion == cargandoImagen && m_tamannoMaximoImagen > 0)
        descripcion->setText(descripcion->text() + u' ' + Localizado("MaximumSize") + QStringLiteral(": ") +
                             QString::number(m_tamannoMaximoImagen) + u' ' + Localizado("pixels") + u'.');
    if ((m_accion == cargandoImagen || m_accion == cargandoSonido) && EnTelefono())
        elegirGaleria->show();
    QString texto = propuesta.isEmpty() ? m_rutaArchivo->texto.value_or(QString()) : propuesta;
    if (texto.isEmpty())
        texto = m_rutaBase;
    texto = texto.trimmed();
    if (texto.startsWith(QStringLiteral("file://")))
        texto = texto.mid(7).trimmed();
    ruta->setText(texto);
    // Keys the panel's controls leave alone come up to the panel: Enter there accepts.
    widget().installEventFilter(this);
    widget().show();
    widget().raise();
    // The author types or confirms the path at once.
    ruta->setFocus(Qt::PopupFocusReason);
}

bool Archivo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != &widget() || evento->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if ((tecla != Qt::Key_Return && tecla != Qt::Key_Enter) || platform::FileBrowser::is_open())
        return false;
    AceptaArchivo();
    return true;
}

void Archivo::MuestraAviso(const QString& clave)
{
    platform::DeferredContents::prepare(widget());
    KOLMA_ASSERT(aviso, return);
    platform::Localization::set_key(*aviso, clave);
    aviso->show();
    m_avisado = true;
    widget().show();
    widget().raise();
}

void Archivo::EligeGaleria()
{
    if (m_accion != cargandoImagen && m_accion != cargandoSonido)
        return EligeArchivo();
    KOLMA_ASSERT(ruta, return);
    const bool sonido = m_accion == cargandoSonido;
    platform::FileBrowser::Request pedido = DialogoDe(m_accion);
    // The gallery of a desktop: the same dialog, by media type, on the pictures or music folder.
    pedido.media_types = {sonido ? QStringLiteral("audio/*") : QStringLiteral("image/*")};
    pedido.title = sonido ? QStringLiteral("Audio") : QStringLiteral("Image");
    pedido.submit_text = Localizado("LOAD");
    pedido.on_success = [panel = QPointer<Archivo>(this)](const QStringList& rutas) {
        if (!panel || !panel->ruta)
            return;
        panel->ruta->setText(rutas.value(0));
        panel->AceptaArchivo();
    };
    platform::FileBrowser::show(widget(), std::move(pedido));
}

void Archivo::EligeArchivo()
{
    platform::FileBrowser::Request pedido = DialogoDe(m_accion);
    QString escrita = ruta ? ruta->text().trimmed() : QString();
    // A picture or sound typed relative to the offered folder lies in that folder.
    if ((m_accion == cargandoImagen || m_accion == cargandoSonido) && !escrita.isEmpty())
        escrita = RutaDeMedio(escrita, m_rutaBase);
    pedido.folder = CarpetaInicial(escrita, m_rutaUltimaNovela, pedido.folder);
    const Textos textos = TextosDe(m_accion);
    pedido.title = Localizado(textos.titulo);
    pedido.submit_text = Localizado(textos.aceptar);
    pedido.on_success = [panel = QPointer<Archivo>(this)](const QStringList& rutas) {
        if (!panel || !panel->ruta || rutas.isEmpty())
            return;
        panel->ruta->setText(rutas.first());
        panel->AceptaArchivo();
    };
    platform::FileBrowser::show(widget(), std::move(pedido));
}

void Archivo::AceptaArchivo()
{
    KOLMA_ASSERT(ruta && m_rutaArchivo && aviso, return);
    aviso->hide();
    m_avisado = false;
    const QString elegida = ruta->text().trimmed();
    m_rutaArchivo->texto = elegida;
    if (elegida.isEmpty())
        return;
    Aceptado aceptada{m_accion, elegida, QString()};
    if (EsAccionNovela(m_accion)) {
        aceptada.ruta = ExtensionesNovela::RutaNovela(elegida);
        aceptada.rutaRespaldo = ExtensionesNovela::EsPaquete(aceptada.ruta)
                                    ? ExtensionesNovela::RespaldoPaquete(aceptada.ruta)
                                    : ExtensionesNovela::RespaldoNovela(aceptada.ruta);
    } else if (EsAccionPaquete(m_accion)) {
        aceptada.ruta = ExtensionesNovela::RutaPaquete(elegida);
        aceptada.rutaRespaldo = ExtensionesNovela::RespaldoPaquete(aceptada.ruta);
    } else if (m_accion == cargandoImagen || m_accion == cargandoSonido) {
        aceptada.ruta = RutaDeMedio(elegida, m_rutaBase);
    }
    if (const std::optional<Rechazo> rechazo = RechazoDe(aceptada)) {
        platform::Log::error(Fallo(m_accion) + aceptada.ruta + QStringLiteral(": ") + rechazo->motivo);
        return MuestraAviso(QString::fromLatin1(rechazo->clave));
    }
    m_rutaArchivo->texto = aceptada.ruta;
    if (EsAccionNovela(m_accion) || EsAccionPaquete(m_accion))
        m_rutaUltimaNovela = aceptada.ruta;
    if (m_aceptado)
        m_aceptado(aceptada);
    // A line the action showed keeps the panel open.
    if (!m_avisado)
        CierraArchivo();
}

// Closes one layer at a time: an open file browser is hidden and the panel stays, and a further
// call hides the panel.
void Archivo::CierraArchivo()
{
    if (platform::FileBrowser::is_open()) {
        platform::FileBrowser::hide();
        return;
    }
    widget().hide();
}
