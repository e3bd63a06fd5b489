/*
 * Builds a card over the panel that lists where each variable of the novel is set and shown.
 * Muestra drives the work: the widgets are loaded once, the rows are rebuilt from the model on
 * each call, and the card is then placed and raised. Rows hold scene identities rather than nodes,
 * so a link finds its scene only when clicked. Loading must succeed before anything is filled,
 * since the filling code relies on the widgets and layout checked there.
 */
#include "editor/listavariables.h"

#include "document/usosvariables.h"
#include "editor/editornovela.h"
#include "platform/canvas/canvas.h"
#include "platform/engine/log.h"
#include "platform/screens/localization.h"
#include "platform/screens/screen_files.h"
#include "platform/screens/screen_loader.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Room between the list and the panel's edges.
constexpr int margen = 12;

} // namespace

ListaVariables::ListaVariables(EditorNovela& editor, QWidget& panel) : m_editor(editor), m_panel(&panel)
{
    panel.installEventFilter(this);
}

ListaVariables::~ListaVariables()
{
    // The card is a child of the panel, which may have destroyed it already; the QPointer then
    // reads null and the delete does nothing.
    delete m_tarjeta.data();
}

bool ListaVariables::Prepara()
{
    if (m_tarjeta)
        return true;
    auto leida = platform::ScreenLoader::read_widgets(platform::ScreenFiles::path(descripcion));
    if (!leida) {
        platform::Log::error(QStringLiteral("The variables list cannot be read: ") + leida.error());
        return false;
    }
    QWidget* tarjeta = std::move(leida).value().release();
    tarjeta->setParent(m_panel);
    m_tarjeta = tarjeta;
    m_usos = tarjeta->findChild<QWidget*>(QStringLiteral("usosVariables"));
    m_sinVariables = tarjeta->findChild<QLabel*>(QStringLiteral("sinVariables"));
    if (auto* cerrar = tarjeta->findChild<QAbstractButton*>(QStringLiteral("cerrarVariables")))
        connect(cerrar, &QAbstractButton::clicked, this, [this] { Cierra(); });
    // Llena, AgregaGrupo and AgregaEnlace cast this layout to QBoxLayout without checking, and
    // Llena uses m_sinVariables directly, so a description lacking either is refused here.
    if (!m_usos || !qobject_cast<QBoxLayout*>(m_usos->layout()) || !m_sinVariables) {
        platform::Log::error(descripcion +
                             QStringLiteral(" lacks usosVariables with a list, or sinVariables"));
        // Deleting the card also resets m_tarjeta, so the next Muestra tries the description again
        // instead of taking a half-usable card as ready.
        delete tarjeta;
        return false;
    }
    return true;
}

void ListaVariables::Muestra()
{
    if (!m_panel || !Prepara())
        return;
    Llena();
    Situa();
    m_tarjeta->show();
    m_tarjeta->raise();
}

void ListaVariables::Cierra()
{
    if (m_tarjeta)
        m_tarjeta->hide();
}

bool ListaVariables::EstaVisible() const
{
    return m_tarjeta && m_tarjeta->isVisible();
}

std::vector<QAbstractButton*> ListaVariables::Enlaces() const
{
    std::vector<QAbstractButton*> enlaces;
    for (const QPointer<QAbstractButton>& enlace : m_enlaces)
        if (enlace)
            enlaces.push_back(enlace.data());
    return enlaces;
}

void ListaVariables::Llena()
{
    // m_filas holds the link buttons as well as the labels, so this loop frees them all and
    // m_enlaces only needs emptying. Qt takes a deleted widget out of its layout. A row that is
    // already gone reads as null.
    for (const QPointer<QWidget>& fila : m_filas)
        delete fila.data();
    m_filas.clear();
    m_enlaces.clear();
    const std::vector<Documento::UsosVariables::Uso> usos =
        Documento::UsosVariables::Reune(m_editor.Modelo());
    for (const Documento::UsosVariables::Uso& uso : usos) {
        auto* nombre = new QLabel(QStringLiteral("%") + uso.nombre + QStringLiteral("%"), m_usos);
        nombre->setObjectName(QStringLiteral("nombreVariable"));
        nombre->setProperty("role", QStringLiteral("title"));
        auto* lista = static_cast<QBoxLayout*>(m_usos->layout());
        // Inserting at count() - 1 puts the row just before the layout's last item, which
        // therefore stays at the end while rows keep their order: with one item present, the first
        // row goes to index 0 and the next to index 1.
        lista->insertWidget(lista->count() - 1, nombre);
        m_filas.emplace_back(nombre);
        AgregaGrupo(QStringLiteral("VariableSetIn"), uso.guardan);
        AgregaGrupo(QStringLiteral("VariableShownIn"), uso.muestran);
    }
    m_sinVariables->setVisible(usos.empty());
}

void ListaVariables::AgregaGrupo(const QString& clave, const std::vector<qint32>& escenas)
{
    auto* lista = static_cast<QBoxLayout*>(m_usos->layout());
    const platform::Localization& textos = platform::Localization::instance();
    QString encabezado = textos.text(clave) + QStringLiteral(":");
    // With no scenes, the heading line itself carries the word for none, and the loop below adds
    // no links.
    if (escenas.empty())
        encabezado += u' ' + textos.text(QStringLiteral("VariableNowhere"));
    auto* linea = new QLabel(encabezado, m_usos);
    linea->setWordWrap(true);
    lista->insertWidget(lista->count() - 1, linea);
    m_filas.emplace_back(linea);
    for (const qint32 escena : escenas)
        AgregaEnlace(escena);
}

void ListaVariables::AgregaEnlace(qint32 escena)
{
    // A scene missing from the model, or one with an empty title, is labelled by its number alone:
    // "#7 " is trimmed to "#7".
    const Documento::DatosEscena* datos = m_editor.Modelo().DatosDe(escena);
    // "#ID title", as the node shows its identity.
    const QString texto =
        QStringLiteral("#%1 %2").arg(escena).arg(datos ? datos->titulo : QString()).trimmed();
    auto* enlace = new QPushButton(texto, m_usos);
    enlace->setObjectName(QStringLiteral("enlaceVariable"));
    enlace->setFlat(true);
    // The identity is captured instead of a node pointer, because the scene may be removed while
    // the list is open; the lookup then gives null and the click does nothing.
    connect(enlace, &QPushButton::clicked, this, [this, escena] {
        if (Escena* destino = m_editor.EscenaDeIdentidad(escena))
            m_editor.VaAEscena(*destino);
    });
    auto* lista = static_cast<QBoxLayout*>(m_usos->layout());
    lista->insertWidget(lista->count() - 1, enlace);
    m_filas.emplace_back(enlace);
    m_enlaces.emplace_back(enlace);
}

void ListaVariables::Situa()
{
    if (!m_tarjeta || !m_panel)
        return;
    // At the right edge, between the editor's menus, so the canvas beside it stays in view.
    QRect area = m_panel->rect().adjusted(margen, margen, -margen, -margen);
    if (const platform::Canvas* lienzo = m_editor.Lienzo()) {
        const QRect libre = m_editor.AreaLibre().toAlignedRect();
        const QWidget& vista = *lienzo->viewport();
        // The free area is in the canvas viewport's coordinates and the card is placed in the
        // panel's, so its corner is converted by way of global coordinates. Only the top and
        // bottom are narrowed by it; the horizontal limits stay those of the panel.
        const QRect enPanel(m_panel->mapFromGlobal(vista.mapToGlobal(libre.topLeft())), libre.size());
        area.setTop(std::max(area.top(), enPanel.top() + margen));
        area.setBottom(std::min(area.bottom(), enPanel.bottom() - margen));
    }
    const int ancho = std::min(m_tarjeta->width(), area.width());
    // QRect::right() is the last column inside the rectangle, hence the + 1. In a panel 1000 wide,
    // area.right() is 987, so a card 300 wide starts at 688 and leaves 12 pixels free at the edge.
    m_tarjeta->setGeometry(area.right() - ancho + 1, area.top(), ancho, area.height());
}

// A hidden card needs no placing here, since Muestra places it before showing it. The queued call
// runs after the current resize handling, and Situa checks its pointers again because the card may
// be gone by then. Returning false lets the panel receive its event as usual.
bool ListaVariables::eventFilter(QObject* objeto, QEvent* evento)
{
    // Placed again once the editor's menus have been laid out in the new size.
    if (objeto == m_panel && evento->type() == QEvent::Resize && EstaVisible())
        QMetaObject::invokeMethod(
            this, [this] { Situa(); }, Qt::QueuedConnection);
    return false;
}
