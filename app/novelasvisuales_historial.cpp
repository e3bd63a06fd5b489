#include "app/novelasvisuales.h"

#include "app/inicio.h"
#include "app/listacopiasdejadas.h"
#include "document/textonovela.h"
#include "editor/editornovela.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"

#include <QCoreApplication>

#include <utility>

void NovelasVisuales::OfreceManejadoresHistorial(platform::Binder& binder)
{
    binder.handler(QStringLiteral("Deshace"), [this] { Deshace(); });
    binder.handler(QStringLiteral("Rehace"), [this] { Rehace(); });
    binder.handler(QStringLiteral("DescartaCambios"), [this] { DescartaCambios(); });
    binder.handler(QStringLiteral("CierraDescarte"), [this] { CierraDescarte(); });
    binder.handler(QStringLiteral("CierraOfertaCopias"), [this] { CierraOfertaCopias(); });
}

void NovelasVisuales::Deshace()
{
    KOLMA_ASSERT(editor, return);
    editor->Deshace();
}

void NovelasVisuales::Rehace()
{
    KOLMA_ASSERT(editor, return);
    editor->Rehace();
}

void NovelasVisuales::PideDescarte(std::function<void()> accion)
{
    KOLMA_ASSERT(editor, return);
    if (estado != editando || !editor->TieneCambiosSinGuardar()) {
        accion();
        return;
    }
    // Without the question nothing may throw the changes away: they stay until saved.
    if (!descarte) {
        platform::Log::error(
            QStringLiteral("The screen has no panel descarte to ask with: the unsaved changes stay"));
        return;
    }
    m_trasDescarte = std::move(accion);
    descarte->show();
    descarte->raise();
}

void NovelasVisuales::DescartaCambios()
{
    if (descarte)
        descarte->hide();
    // The changes thrown away need no copy any more.
    recuperacion.Descarta();
    // The action may ask again; it runs from a copy, with nothing left waiting.
    const std::function<void()> accion = std::exchange(m_trasDescarte, {});
    if (accion)
        accion();
}

void NovelasVisuales::CierraDescarte()
{
    if (descarte)
        descarte->hide();
    m_trasDescarte = {};
}

void NovelasVisuales::PreparaRecuperacion()
{
    KOLMA_ASSERT(editor && inicio && inicio->copiasDejadas && ofertaCopias, return);
    // The copy is for the author alone: it is written under no user key.
    recuperacion.llave = m_ajustes.Llave(QString());
    recuperacion.toma = [this](const QString& rutaCopia) -> std::optional<EscritoNovela> {
        if (!editor || editor->CuentaEscenas() == 0)
            return std::nullopt;
        return editor->TomaEscrito(rutaCopia);
    };
    recuperacion.dejadasCambiadas = [this] { MuestraCopias(); };
    // The editor's signals carry what recovery hears of the novel.
    connect(editor, &EditorNovela::cambiado, this, [this] { recuperacion.NovelaCambiada(); });
    connect(editor, &EditorNovela::cargaEmpezada, this, [this] {
        m_rutaCargada = ruta->texto.value_or(QString());
        // Reading a novel into the editor begins an edit too.
        if (!m_restaurando)
            OfreceCopias();
    });
    connect(editor, &EditorNovela::limpiado, this,
            [this] { recuperacion.NovelaReemplazada(std::exchange(m_rutaCargada, QString())); });
    connect(inicio->copiasDejadas, &ListaCopiasDejadas::restauracionPedida, this,
            [this](const QString& identidad) { RestauraNovela(identidad); });
    connect(inicio->copiasDejadas, &ListaCopiasDejadas::descartePedido, this,
            [this](const QString& identidad) { DescartaCopiaDejada(identidad); });
    cierres.Une(*ofertaCopias, [this] { CierraOfertaCopias(); });
    // A row's title and time are put together here, so they follow the language from here.
    connect(&platform::Localization::instance(), &platform::Localization::language_changed, this,
            [this] { MuestraCopias(); });
    // Quitting asks nothing, so what the copy lacks is written before the window goes.
    if (auto* aplicacion = QCoreApplication::instance())
        connect(aplicacion, &QCoreApplication::aboutToQuit, this, [this] { recuperacion.EscribeDebida(); });
    recuperacion.Empieza();
    MuestraCopias();
}

ListaCopiasDejadas* NovelasVisuales::ListaOfrecida() const
{
    if (!ofertaCopias || platform::DeferredContents::waiting(*ofertaCopias))
        return nullptr;
    return ofertaCopias->findChild<ListaCopiasDejadas*>();
}

void NovelasVisuales::MuestraCopias()
{
    KOLMA_ASSERT(inicio && inicio->copiasDejadas && ofertaCopias, return);
    inicio->copiasDejadas->Muestra(recuperacion.Dejadas());
    if (ListaCopiasDejadas* ofrecida = ListaOfrecida())
        ofrecida->Muestra(recuperacion.Dejadas());
    if (recuperacion.Dejadas().empty())
        ofertaCopias->hide();
}

void NovelasVisuales::OfreceCopias()
{
    KOLMA_ASSERT(ofertaCopias, return);
    recuperacion.Busca();
    if (recuperacion.Dejadas().empty())
        return;
    // The panel's widgets are read when it is first shown, and its list wired then.
    if (!ListaOfrecida()) {
        platform::DeferredContents::prepare(*ofertaCopias);
        ListaCopiasDejadas* ofrecida = ListaOfrecida();
        KOLMA_ASSERT(ofrecida, return);
        connect(ofrecida, &ListaCopiasDejadas::restauracionPedida, this,
                [this](const QString& identidad) { RestauraNovela(identidad); });
        connect(ofrecida, &ListaCopiasDejadas::descartePedido, this,
                [this](const QString& identidad) { DescartaCopiaDejada(identidad); });
    }
    MuestraCopias();
    ofertaCopias->show();
    ofertaCopias->raise();
}

void NovelasVisuales::CierraOfertaCopias()
{
    KOLMA_ASSERT(ofertaCopias, return);
    ofertaCopias->hide();
}

void NovelasVisuales::DescartaCopiaDejada(const QString& identidad)
{
    recuperacion.DescartaDejada(identidad);
}

void NovelasVisuales::RestauraNovela(const QString& identidad)
{
    KOLMA_ASSERT(editor && archivo && inicio && inicio->copiasDejadas, return);
    const CopiaDejada* dejada = recuperacion.Dejada(identidad);
    if (!dejada)
        return;
    const QString llave = m_ajustes.Llave(QString());
    const std::optional<QString> texto = dejada->Lee();
    const Quelt::LecturaNovela lectura = Quelt::TextoNovela::Lee(texto.value_or(QString()), llave);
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
    const RegistroCopia registro = dejada->registro;
    const QString rutaCopia = dejada->rutaCopia;
    CierraOfertaCopias();
    AbreEditor();
    m_restaurando = true;
    const bool cargada = editor->CargaNovela(*texto, rutaCopia, llave);
    m_restaurando = false;
    if (!cargada)
        return;
    // What came back is still unsaved: it is asked about before it goes, and the copy it
    // came from stays until it is saved.
    editor->MarcaCambiada();
    recuperacion.MarcaRestaurada(identidad);
    // It is saved where its novel was, when it had a place.
    if (!registro.ruta.isEmpty()) {
        ruta->texto = registro.ruta;
        editor->PoneRutaNovela(registro.ruta);
        archivo->rutaBase = ArchivosNovela::CarpetaDe(registro.ruta);
    }
}
