/*
 * Takes a novel from a path to its first scene in the player, and also plays the novel being
 * edited. Lee ends the previous reading, has a package extracted if need be, and MuestraLectura
 * then gets the text either from the early read or by a request. Both ways meet in TerminaLectura,
 * which starts the story or goes to Fracasa and back to the start screen. Extraction and loading
 * end in later callbacks, so the state, the count of readings and the package folder are members
 * that Termina resets.
 */
#include "app/lecturanovela.h"

#include "app/inicio.h"
#include "app/textorespuesta.h"
#include "document/cargamodelo.h"
#include "document/extensionesnovela.h"
#include "document/modelonovela.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "platform/device/sound_player.h"
#include "platform/engine/soft_assert.h"
#include "platform/files/directories.h"
#include "platform/resources/resource_request.h"
#include "platform/screens/binder.h"
#include "platform/screens/localization.h"
#include "platform/widgets/image_element.h"
#include "player/ayuda.h"
#include "player/novela.h"
#include "player/reproduccion.h"
#include "quelt/archivos.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <utility>

// The parts are references, so what they refer to must outlive this object. Apart from
// muestraLectura, the functions of the Entorno are called without a test and have to be set.
LecturaNovela::LecturaNovela(Partes partes, Entorno entorno) : m_partes(partes), m_entorno(std::move(entorno))
{
}

LecturaNovela::~LecturaNovela()
{
    Termina();
    // The player keeps a reference to the path of the sound loaded here.
    if (m_partes.novela)
        m_partes.novela->PoneReproductorSonido(nullptr, nullptr);
}

namespace {

// The key of the line that says why the file at ruta gave no text to read.
QString SinTexto(const QString& ruta)
{
    // A path without a scheme and a file address are both looked up on disk. An address of another
    // scheme cannot be checked that way and gives ReadFailed.
    const QUrl direccion(ruta);
    const QString local = direccion.scheme() == u"file" ? direccion.toLocalFile() : ruta;
    const bool enDisco = direccion.scheme().isEmpty() || direccion.scheme() == u"file";
    return enDisco && !QFileInfo::exists(local) ? QStringLiteral("ReadMissing")
                                                : QStringLiteral("ReadFailed");
}

// The key of the line that says why a novel text could not be read.
QString Ilegible(const QString& texto)
{
    // Emptiness is tested first, so the two other answers speak only of a text with contents.
    if (texto.isEmpty())
        return QStringLiteral("ReadEmpty");
    return Documento::TextoNovela::PareceNovela(texto) ? QStringLiteral("ReadDamaged")
                                                       : QStringLiteral("ReadNotNovel");
}

} // namespace

void LecturaNovela::OfreceManejadores(platform::Binder& binder)
{
    // The line is optional on the screen, so m_aviso may stay null and each use tests it.
    binder.field("avisoLectura", m_aviso, platform::Presence::optional);
    if (m_aviso)
        m_aviso->hide();
    binder.handler(QStringLiteral("ReproduceEscena"), [this] { ReproduceEscena(); });
    binder.handler(QStringLiteral("ContinuaEscena"), [this](int indice) { ContinuaEscena(indice); });
}

void LecturaNovela::Prepara()
{
    Novela* novela = m_partes.novela;
    if (!novela)
        return;
    novela->PoneModelo(m_partes.modelo);
    novela->PoneFondos({m_partes.fondos.begin(), m_partes.fondos.end()});
    // The player gets the address of the member, so a later reset of the path reaches it without
    // another call.
    novela->PoneReproductorSonido(m_partes.reproductorSonido, &m_rutaSonido);
    // The player may hold this function longer than this object lives, hence the guarded pointer.
    novela->PoneFinLectura([lectura = QPointer<LecturaNovela>(this)] {
        if (lectura)
            lectura->m_entorno.saleNovela();
    });
}

void LecturaNovela::Lee(const QString& rutaLeida)
{
    const Novela* novela = m_partes.novela;
    KOLMA_ASSERT(m_partes.inicio && m_partes.editor && novela && novela->Menu(), return);
    // This comes before m_lectura is captured below, since it raises the count; it also removes
    // the folder of the package read before.
    Termina();
    m_rutaLeida = rutaLeida;
    // The state is set before the extraction starts, because TerminaExtraccion accepts a package
    // only while the application is reading.
    m_entorno.cambiaEstado(Estado::reproduciendo);
    m_partes.editor->Suelta();
    // A plain novel file needs no folder and goes straight to the player.
    if (!Documento::ExtensionesNovela::EsPaquete(rutaLeida))
        return MuestraLectura(rutaLeida);
    // A package of its own folder, which goes when the reading ends, extracted off the
    // interface thread while the start screen stays; one that cannot be extracted is not read
    // (the reason is logged).
    Documento::PaqueteNovela::ExtraeAparte(rutaLeida, platform::Directories::cache(),
                                           [lectura = QPointer<LecturaNovela>(this), empezada = m_lectura](
                                               platform::Expected<Documento::PaqueteExtraido> extraido) {
                                               // The callback carries the count of its own reading.
                                               // If Termina raised it to 5 here and a second Lee
                                               // raises it to 6, the first package arrives with 5
                                               // and is dropped.
                                               if (lectura) {
                                                   lectura->TerminaExtraccion(empezada, std::move(extraido));
                                                   return;
                                               }
                                               // With the reader gone nobody else knows of the
                                               // folder, so it is removed here.
                                               if (extraido)
                                                   QDir(extraido->carpeta).removeRecursively();
                                           });
}

void LecturaNovela::TerminaExtraccion(quint64 empezada,
                                      platform::Expected<Documento::PaqueteExtraido> extraido)
{
    KOLMA_ASSERT(m_partes.inicio, return);
    // A reading that ended, or gave way to another, while its package was extracted is not shown.
    const bool vigente = empezada == m_lectura && m_entorno.estado() == Estado::reproduciendo;
    // An outdated extraction only cleans up after itself. Calling Fracasa for it would end the
    // newer reading and bring back the start screen.
    if (!extraido || !vigente) {
        if (extraido)
            QDir(extraido->carpeta).removeRecursively();
        // The reason the package could not be extracted is logged where it failed.
        if (vigente)
            Fracasa(QFileInfo::exists(m_rutaLeida) ? QStringLiteral("ReadNotPackage")
                                                   : SinTexto(m_rutaLeida));
        return;
    }
    // From here on the folder belongs to this reading, and Termina removes it.
    m_carpetaPaquete = extraido->carpeta;
    MuestraLectura(extraido->rutaTexto);
}

void LecturaNovela::MuestraLectura(const QString& nombre)
{
    Novela* novela = m_partes.novela;
    KOLMA_ASSERT(m_partes.inicio && m_partes.editor && novela && novela->Menu(), return);
    // The player comes on screen before the text has arrived; if the text fails, Fracasa undoes
    // this.
    m_partes.inicio->widget().hide();
    m_partes.editor->Oculta();
    novela->Inicia();
    novela->OcultaMenu();
    MuestraJugador();
    // The file named on the command line may have been read while the window was built.
    if (auto anticipada = LecturaAnticipada::Toma(nombre, m_partes.ajustes.Llave(m_entorno.llaveUsuario()))) {
        // With this object as context, the continuation runs on its thread and is dropped if it is
        // destroyed first. A null result falls back to the usual request, which finds out why.
        anticipada->then(this, [this, nombre](std::shared_ptr<LecturaAnticipada::Leida> leida) {
            if (leida)
                TerminaAnticipada(nombre, *leida);
            else
                PideTexto(nombre);
        });
        return;
    }
    PideTexto(nombre);
}

void LecturaNovela::PideTexto(const QString& nombre)
{
    Quelt::Archivos::CargaRed(
        nombre,
        [lectura = QPointer<LecturaNovela>(this),
         nombre](std::shared_ptr<platform::ResourceRequest> respuesta) {
            if (lectura)
                lectura->TerminaCargaLectura(nombre, respuesta.get());
        },
        false, platform::ResourceKind::text);
}

void LecturaNovela::TerminaCargaLectura(const QString& nombre, const platform::ResourceRequest* respuesta)
{
    // No value means the request gave no text, while an empty text is a value; TerminaLectura
    // words the failure by that difference.
    const std::optional<QString> texto = TextoRespuesta(respuesta);
    const bool leida = texto && CargaLectura(*texto, nombre);
    TerminaLectura(leida, texto);
}

void LecturaNovela::TerminaAnticipada(const QString& nombre, LecturaAnticipada::Leida& leida)
{
    // Only the parsed reading is moved out, so leida.texto is still whole for the message if the
    // load fails.
    const bool cargada =
        PreparaCarga() &&
        Documento::CargaModelo::Pone(m_partes.modelo, std::move(leida.lectura), nombre, m_entorno.estado());
    TerminaLectura(cargada, leida.texto);
}

void LecturaNovela::TerminaLectura(bool leida, const std::optional<QString>& texto)
{
    Novela* novela = m_partes.novela;
    KOLMA_ASSERT(m_partes.inicio && m_partes.editor && novela && novela->Menu() && novela->PanelAyudaSalida(),
                 return);
    // The password is forgotten only now, since MuestraLectura and CargaLectura both ask for it,
    // and it goes whether or not the load worked.
    m_entorno.olvidaLlaveUsuario();
    // A text that arrived is judged by its contents. Without one, the path as it was given is
    // checked, which for a package is the package itself and not the extracted file.
    if (!leida) {
        // Why is logged where the fetch or the reading failed.
        Fracasa(texto ? Ilegible(*texto) : SinTexto(m_rutaLeida));
        return;
    }
    novela->OcultaMenu();
    // The start scene is set first because ReproduceEscena takes no scene of its own.
    novela->PoneActual(m_partes.modelo.Inicio());
    novela->ReproduceEscena();
    novela->MuestraAyudaSalida();
    m_entorno.terminada(Apertura::abierta);
}

bool LecturaNovela::CargaLectura(const QString& texto, const QString& nombre)
{
    KOLMA_ASSERT(m_partes.editor && m_partes.novela, return false);
    const QString llave = m_partes.ajustes.Llave(m_entorno.llaveUsuario());
    // An empty file is refused before anything is emptied.
    if (texto.isEmpty())
        return bool(Documento::CargaModelo::Carga(m_partes.modelo, texto, nombre, llave, m_entorno.estado()));
    // The left side runs first, so the old novel is cleared before the new one goes in, and a
    // failed preparation skips the load.
    return PreparaCarga() &&
           bool(Documento::CargaModelo::Carga(m_partes.modelo, texto, nombre, llave, m_entorno.estado()));
}

bool LecturaNovela::PreparaCarga()
{
    KOLMA_ASSERT(m_partes.editor && m_partes.novela, return false);
    m_partes.novela->Limpia();
    m_partes.editor->Limpia();
    m_partes.editor->Inicia();
    return true;
}

void LecturaNovela::Fracasa(const QString& clave)
{
    Novela* novela = m_partes.novela;
    KOLMA_ASSERT(m_partes.inicio && novela, return);
    // Termina hides the notice, so it has to run before the notice gets its new text and is shown.
    Termina();
    novela->widget().hide();
    if (m_aviso) {
        platform::Localization::set_key(*m_aviso, clave);
        m_aviso->show();
    }
    m_partes.inicio->widget().show();
    m_entorno.terminada(Apertura::fallida);
}

void LecturaNovela::Termina()
{
    if (m_aviso)
        m_aviso->hide();
    // Raising the count makes any extraction still under way outdated.
    ++m_lectura;
    // The sound of a reading ends with it: a paused one would come back under the next novel,
    // whose first scene without a sound keeps whatever sound is loaded.
    if (m_partes.reproductorSonido)
        m_partes.reproductorSonido->set_sound(nullptr);
    OlvidaSonido();
    // An empty path makes QDir mean the working directory, so without this return the removal
    // below would delete that. It also lets Termina run again when no package is open.
    if (m_carpetaPaquete.isEmpty())
        return;
    QDir(m_carpetaPaquete).removeRecursively();
    m_carpetaPaquete.clear();
}

void LecturaNovela::ReproduceEscena()
{
    const EditorNovela* editor = m_partes.editor;
    const Escena* editada = editor ? editor->EscenaActual() : nullptr;
    // With no editor or no scene being edited, the player is given no identity.
    ReproduceDesde(editada ? std::optional<qint32>(editada->Identidad()) : std::nullopt);
}

void LecturaNovela::ReproduceDesde(std::optional<qint32> identidad)
{
    // The model and the package folder stay as they are, because this plays the novel already
    // loaded; only the sound path is reset.
    OlvidaSonido();
    if (m_partes.editor)
        m_partes.editor->Oculta();
    Novela* novela = m_partes.novela;
    if (!novela)
        return;
    novela->Inicia();
    novela->OcultaMenu();
    MuestraJugador();
    novela->PoneActual(identidad);
    novela->ReproduceEscena();
    novela->MuestraAyudaSalida();
}

void LecturaNovela::MuestraJugador()
{
    KOLMA_ASSERT(m_partes.novela, return);
    // The application is told before the player is shown, so the panels beside it can close first.
    if (m_entorno.muestraLectura)
        m_entorno.muestraLectura();
    m_partes.novela->widget().show();
}

void LecturaNovela::ContinuaEscena(qint32 indice)
{
    if (m_partes.novela)
        m_partes.novela->ReproduceEscenaSiguiente(indice);
}

void LecturaNovela::VuelveAEscenaLeida()
{
    EditorNovela* editor = m_partes.editor;
    const Novela* novela = m_partes.novela;
    KOLMA_ASSERT(editor && novela, return);
    // The author comes back to the scene the reading stopped at.
    const std::optional<qint32> leida = novela->Actual();
    Escena* nodo = leida ? editor->EscenaDeIdentidad(*leida) : nullptr;
    // A scene already open in the editor is not opened again, and one the editor does not find
    // leaves it where it was.
    if (nodo && nodo != editor->EscenaActual())
        editor->EditaEscena(nodo);
}

const std::optional<QString>& LecturaNovela::RutaSonido() const
{
    return m_rutaSonido;
}

void LecturaNovela::OlvidaSonido()
{
    m_rutaSonido.reset();
}

const QString& LecturaNovela::CarpetaPaquete() const
{
    return m_carpetaPaquete;
}
