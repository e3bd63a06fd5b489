/*
 * Runs the editing of a novel: it opens the editor, passes the buttons' actions to it, and guards
 * unsaved changes and recovery copies. An action that would throw the novel away goes through
 * PideDescarte, which either runs it at once or parks it in m_trasDescarte until the question is
 * answered. Prepara must run once the panels exist; it connects the editor's signals to recovery
 * and recovery's list of copies to the start screen and the offer panel. RestauraNovela brings a
 * copy back through the same editor, marked as unsaved.
 */
#include "app/edicionnovela.h"

#include "app/cierres.h"
#include "app/inicio.h"
#include "app/listacopiasdejadas.h"
#include "app/recuperacion.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "editor/opciones.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"
#include "player/novela.h"

#include <QCoreApplication>

#include <utility>

// Partes is a set of references, so what they refer to must outlive this object; the destructor
// still uses recuperacion.
EdicionNovela::EdicionNovela(Partes partes, Entorno entorno) : m_partes(partes), m_entorno(std::move(entorno))
{
}

EdicionNovela::~EdicionNovela()
{
    // Recovery outlives editing in the controller: it must not call back into what has gone.
    m_partes.recuperacion.Suelta();
}

void EdicionNovela::Une(platform::Binder& binder)
{
    binder.handler(QStringLiteral("MuestraMenuNovela"), [this] { MuestraMenuNovela(); });
    binder.handler(QStringLiteral("EditaNovela"), [this] { EditaNovela(); });
    // The question is asked here and not inside CreaNovela, which clears the editor straight away.
    // Code that calls CreaNovela directly must have settled the unsaved changes first.
    binder.handler(QStringLiteral("CreaNovela"), [this] { PideDescarte([this] { CreaNovela(); }); });
    binder.handler(QStringLiteral("AccionaEditor"), [this] { AccionaEditor(); });
    binder.handler(QStringLiteral("SeleccionaEscena"), [this] { SeleccionaEscena(); });
    binder.handler(QStringLiteral("CreaEscena"), [this] { CreaEscena(); });
    binder.handler(QStringLiteral("QuitaEscena"), [this] { QuitaEscena(); });
    binder.handler(QStringLiteral("ConectaEscena"), [this] { ConectaEscena(); });
    binder.handler(QStringLiteral("Deshace"), [this] { Deshace(); });
    binder.handler(QStringLiteral("Rehace"), [this] { Rehace(); });
    binder.handler(QStringLiteral("AjustaVista"), [this] {
        if (m_partes.editor)
            m_partes.editor->AjustaVista();
    });
    binder.handler(QStringLiteral("DescartaCambios"), [this] { DescartaCambios(); });
    binder.handler(QStringLiteral("CierraDescarte"), [this] { CierraDescarte(); });
    binder.handler(QStringLiteral("GuardaDescarte"), [this] { GuardaAntesDeSeguir(); });
    binder.handler(QStringLiteral("CierraOfertaCopias"), [this] { CierraOfertaCopias(); });
}

void EdicionNovela::MuestraMenuNovela()
{
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor, return);
    editor->AlternaMenuNovela();
}

void EdicionNovela::EligeAccion(qint32 accion)
{
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor, return);
    editor->EligeAccion(accion);
}

void EdicionNovela::EditaNovela()
{
    AbreEditor();
    OfreceCopias();
}

// Kept apart from EditaNovela so that RestauraNovela can open the editor without offering the
// copies again in the middle of restoring one.
void EdicionNovela::AbreEditor()
{
    m_entorno.editando();
    EditorNovela* editor = m_partes.editor;
    Inicio* inicio = m_partes.inicio;
    Novela* novela = m_partes.novela;
    KOLMA_ASSERT(editor && inicio && novela, return);
    editor->Inicia();
    editor->MuestraMenuEdicion();
    EligeAccion(Opciones::editando);
    inicio->widget().hide();
    novela->widget().hide();
    editor->Muestra();
}

void EdicionNovela::CreaNovela()
{
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor, return);
    editor->Limpia();
    editor->Inicia();
}

void EdicionNovela::AccionaEditor()
{
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor, return);
    editor->AccionaLienzo();
}

void EdicionNovela::SeleccionaEscena()
{
    EligeAccion(Opciones::editando);
}

void EdicionNovela::CreaEscena()
{
    EligeAccion(Opciones::creando);
}

void EdicionNovela::QuitaEscena()
{
    EligeAccion(Opciones::quitando);
}

void EdicionNovela::ConectaEscena()
{
    EligeAccion(Opciones::conectando);
}

void EdicionNovela::Deshace()
{
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor, return);
    editor->Deshace();
}

void EdicionNovela::Rehace()
{
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor, return);
    editor->Rehace();
}

void EdicionNovela::PideDescarte(std::function<void()> accion)
{
    EditorNovela* editor = m_partes.editor;
    KOLMA_ASSERT(editor, return);
    // Either condition is enough to go on without asking: the application is not in the editing
    // state, or the editor holds no unsaved change.
    if (m_entorno.estado() != Estado::editando || !editor->TieneCambiosSinGuardar()) {
        accion();
        return;
    }
    // Without the question nothing may throw the changes away: they stay until saved.
    QWidget* descarte = m_partes.descarte;
    if (!descarte) {
        platform::Log::error(
            QStringLiteral("The screen has no panel descarte to ask with: the unsaved changes stay"));
        return;
    }
    // Only one action can wait; a later request replaces it. It is stored after the panel is known
    // to exist, so a refused request leaves nothing waiting.
    m_trasDescarte = std::move(accion);
    // Nothing has been saved yet: guardada here only keeps the failure note hidden.
    MuestraDescarte(Guardado::guardada);
}

void EdicionNovela::MuestraDescarte(Guardado ultimo)
{
    QWidget* descarte = m_partes.descarte;
    if (!descarte)
        return;
    // The note is a part of the panel's own widgets, read as it is first shown.
    platform::DeferredContents::prepare(*descarte);
    descarte->show();
    descarte->raise();
    if (auto* aviso = descarte->findChild<QWidget*>(QStringLiteral("descarteAviso")))
        aviso->setVisible(ultimo == Guardado::fallida);
}

// The copy is dropped before the waiting action runs, because that action may put another novel in
// the editor.
void EdicionNovela::DescartaCambios()
{
    // The changes thrown away need no copy any more.
    m_partes.recuperacion.Descarta();
    SigueTrasDescarte();
}

// Emptying m_trasDescarte before the call matters: if the action calls PideDescarte and a new
// action is stored, clearing the member afterwards would lose it.
void EdicionNovela::SigueTrasDescarte()
{
    if (QWidget* descarte = m_partes.descarte)
        descarte->hide();
    // The action may ask again; it runs from a copy, with nothing left waiting.
    const std::function<void()> accion = std::exchange(m_trasDescarte, {});
    if (accion)
        accion();
}

// The waiting action stays in m_trasDescarte during the save. If the save fails, the question
// comes back with the note shown and the same action still waiting; if it succeeds,
// SigueTrasDescarte runs it.
void EdicionNovela::GuardaAntesDeSeguir()
{
    // The file panel may be asked for a place: the question makes way for it.
    if (QWidget* descarte = m_partes.descarte)
        descarte->hide();
    m_entorno.guarda([editando = QPointer<EdicionNovela>(this)](Guardado guardado) {
        if (!editando)
            return;
        if (guardado == Guardado::fallida)
            return editando->MuestraDescarte(Guardado::fallida);
        editando->SigueTrasDescarte();
    });
}

// Forgets the waiting action but leaves the novel, its unsaved changes and its recovery copy as
// they are.
void EdicionNovela::CierraDescarte()
{
    if (QWidget* descarte = m_partes.descarte)
        descarte->hide();
    m_trasDescarte = {};
}

// Prepara gives this key to recovery and RestauraNovela reads with it, so both must keep taking it
// from here.
QString EdicionNovela::LlaveCopias() const
{
    return m_partes.ajustes.Llave(QString());
}

// Call it once: the connections are made to lambdas, which Qt does not check for duplicates, so a
// second call would make each signal act twice.
void EdicionNovela::Prepara()
{
    EditorNovela* editor = m_partes.editor;
    Inicio* inicio = m_partes.inicio;
    QWidget* ofertaCopias = m_partes.ofertaCopias;
    KOLMA_ASSERT(editor && inicio && inicio->copiasDejadas && ofertaCopias, return);
    Recuperacion& recuperacion = m_partes.recuperacion;
    // These functions capture this and are held by recovery, which lives longer; Suelta in the
    // destructor is what ends their use. An editor with no scenes yields no text, so an empty
    // novel gives recovery nothing to write.
    recuperacion.PoneFuente({
        .toma = [this](const QString& rutaCopia) -> std::optional<EscritoNovela> {
            EditorNovela* escritor = m_partes.editor;
            if (!escritor || escritor->CuentaEscenas() == 0)
                return std::nullopt;
            return escritor->TomaEscrito(rutaCopia);
        },
        .llave = LlaveCopias(),
        .dejadasCambiadas = [this] { MuestraCopias(); },
    });
    // The editor's signals carry what recovery hears of the novel.
    connect(editor, &EditorNovela::cambiado, this, [this] { m_partes.recuperacion.NovelaCambiada(); });
    connect(editor, &EditorNovela::cargaEmpezada, this, [this] {
        // Kept until the next limpiado, which passes it to recovery as the path of the novel
        // coming in.
        m_rutaCargada = m_entorno.ruta();
        // Reading a novel into the editor begins an edit too.
        if (!m_restaurando)
            OfreceCopias();
    });
    // The exchange uses the path up. A clearing that follows cargaEmpezada passes the path of the
    // novel being read; one that no load announced, as for a new novel, passes an empty path.
    connect(editor, &EditorNovela::limpiado, this,
            [this] { m_partes.recuperacion.NovelaReemplazada(std::exchange(m_rutaCargada, QString())); });
    EscuchaLista(*inicio->copiasDejadas);
    m_partes.cierres.Une(*ofertaCopias, [this] { CierraOfertaCopias(); });
    // A row's title and time are put together here, so they follow the language from here.
    connect(&platform::Localization::instance(), &platform::Localization::language_changed, this,
            [this] { MuestraCopias(); });
    // Quitting asks nothing, so what the copy lacks is written before the window goes.
    if (auto* aplicacion = QCoreApplication::instance())
        connect(aplicacion, &QCoreApplication::aboutToQuit, this,
                [this] { m_partes.recuperacion.EscribeDebida(); });
    // Comes after the source is set and the signals are connected, so recovery starts with
    // everything it calls on in place.
    recuperacion.Empieza();
    MuestraCopias();
}

// To be called once for each list: a second time would restore or discard twice for one click.
void EdicionNovela::EscuchaLista(ListaCopiasDejadas& lista)
{
    connect(&lista, &ListaCopiasDejadas::restauracionPedida, this,
            [this](const QString& identidad) { RestauraNovela(identidad); });
    connect(&lista, &ListaCopiasDejadas::descartePedido, this,
            [this](const QString& identidad) { DescartaCopiaDejada(identidad); });
}

// Null while the offer panel's contents are still waiting to be read. OfreceCopias also takes that
// null as the sign that the list has not been wired yet.
ListaCopiasDejadas* EdicionNovela::ListaOfrecida() const
{
    QWidget* ofertaCopias = m_partes.ofertaCopias;
    if (!ofertaCopias || platform::DeferredContents::waiting(*ofertaCopias))
        return nullptr;
    return ofertaCopias->findChild<ListaCopiasDejadas*>();
}

void EdicionNovela::MuestraCopias()
{
    Inicio* inicio = m_partes.inicio;
    QWidget* ofertaCopias = m_partes.ofertaCopias;
    KOLMA_ASSERT(inicio && inicio->copiasDejadas && ofertaCopias, return);
    const Recuperacion& recuperacion = m_partes.recuperacion;
    inicio->copiasDejadas->Muestra(recuperacion.Dejadas());
    if (ListaCopiasDejadas* ofrecida = ListaOfrecida())
        ofrecida->Muestra(recuperacion.Dejadas());
    // With the last copy restored or discarded the offer has nothing left to show, so it closes by
    // itself.
    if (recuperacion.Dejadas().empty())
        ofertaCopias->hide();
}

void EdicionNovela::OfreceCopias()
{
    QWidget* ofertaCopias = m_partes.ofertaCopias;
    KOLMA_ASSERT(ofertaCopias, return);
    // Searches again at each offer, so the test below goes by the copies that exist now and not by
    // those found at the start.
    m_partes.recuperacion.Busca();
    if (m_partes.recuperacion.Dejadas().empty())
        return;
    // The panel's widgets are read when it is first shown, and its list wired then.
    if (!ListaOfrecida()) {
        // Runs on the first offer only. Once the contents are read ListaOfrecida finds the list,
        // later offers skip this block, and the list is wired a single time.
        platform::DeferredContents::prepare(*ofertaCopias);
        ListaCopiasDejadas* ofrecida = ListaOfrecida();
        KOLMA_ASSERT(ofrecida, return);
        EscuchaLista(*ofrecida);
    }
    MuestraCopias();
    ofertaCopias->show();
    ofertaCopias->raise();
}

void EdicionNovela::CierraOfertaCopias()
{
    QWidget* ofertaCopias = m_partes.ofertaCopias;
    KOLMA_ASSERT(ofertaCopias, return);
    ofertaCopias->hide();
}

// Redraws nothing itself; the lists follow through dejadasCambiadas, which Prepara gave to
// recovery.
void EdicionNovela::DescartaCopiaDejada(const QString& identidad)
{
    m_partes.recuperacion.DescartaDejada(identidad);
}

void EdicionNovela::RestauraNovela(const QString& identidad)
{
    EditorNovela* editor = m_partes.editor;
    Inicio* inicio = m_partes.inicio;
    KOLMA_ASSERT(editor && inicio && inicio->copiasDejadas, return);
    const CopiaDejada* dejada = m_partes.recuperacion.Dejada(identidad);
    if (!dejada)
        return;
    const QString llave = LlaveCopias();
    const std::optional<QString> texto = dejada->Lee();
    // The text is parsed here before the editor is touched, so a copy that fails leaves the novel
    // being edited where it was. The empty text used for an unreadable file only lets the call go
    // through; the test on texto below catches that case.
    const Documento::LecturaNovela lectura = Documento::TextoNovela::Lee(texto.value_or(QString()), llave);
    // A copy that cannot be read stays as it is, and stays offered: the keys may come back.
    if (!texto || !lectura.tabla) {
        platform::Log::error(QStringLiteral("Failed to restore the recovery copy ") + dejada->rutaCopia +
                             QStringLiteral(": ") +
                             (texto ? lectura.tabla.error() : QStringLiteral("unreadable")));
        inicio->copiasDejadas->MuestraIlegible(identidad);
        if (ListaCopiasDejadas* ofrecida = ListaOfrecida())
            ofrecida->MuestraIlegible(identidad);
        return;
    }
    // Copied out because opening and loading send signals that reach recovery, and dejada points
    // at something recovery owns. From here on nothing reads through that pointer.
    const RegistroCopia registro = dejada->registro;
    const QString rutaCopia = dejada->rutaCopia;
    CierraOfertaCopias();
    AbreEditor();
    // The load emits cargaEmpezada, which would offer the copies again. The flag is up only around
    // this call, so ordinary loads still make the offer.
    m_restaurando = true;
    const bool cargada = editor->CargaNovela(*texto, rutaCopia, llave);
    m_restaurando = false;
    // After a failed load the copy is not marked as restored and no path is set.
    if (!cargada)
        return;
    // What came back is still unsaved: it is asked about before it goes, and the copy it
    // came from stays until it is saved.
    editor->MarcaCambiada();
    m_partes.recuperacion.MarcaRestaurada(identidad);
    // It is saved where its novel was, when it had a place.
    if (!registro.ruta.isEmpty()) {
        // Both the editor and the application keep the path, so both are told. A novel that never
        // had a place has an empty one, and its first save asks where to put it.
        editor->PoneRutaNovela(registro.ruta);
        m_entorno.ubicada(registro.ruta);
    }
}
