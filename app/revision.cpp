#include "app/revision.h"

#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"
#include "platform/screens/deferred_contents.h"
#include "platform/screens/localization.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

QString Localizado(const char* clave)
{
    return platform::Localization::instance().text(QString::fromLatin1(clave));
}

// The kind of a finding in the author's words.
QString Clase(Documento::TipoHallazgo tipo)
{
    switch (tipo) {
    case Documento::TipoHallazgo::inalcanzable:
        return Localizado("FindingUnreachable");
    case Documento::TipoHallazgo::variableSinValor:
        return Localizado("FindingUnsetVariable");
    case Documento::TipoHallazgo::variableQuizaSinValor:
        return Localizado("FindingMaybeUnsetVariable");
    case Documento::TipoHallazgo::sinSalida:
        return Localizado("FindingNoWayOut");
    case Documento::TipoHallazgo::archivoFaltante:
        return Localizado("FindingMissingFile");
    case Documento::TipoHallazgo::archivoAjeno:
        return Localizado("FindingNotMedia");
    case Documento::TipoHallazgo::sinOpciones:
        return Localizado("FindingNoOptions");
    case Documento::TipoHallazgo::sinVariable:
        return Localizado("FindingNoVariable");
    case Documento::TipoHallazgo::etiquetaSinUso:
        return Localizado("FindingUnusedLabel");
    case Documento::TipoHallazgo::salidaNoOfrecida:
        return Localizado("FindingUnofferedExit");
    case Documento::TipoHallazgo::demasiadoGrande:
        return Localizado("FindingTooLarge");
    }
    return {};
}

// "#ID (P)": the identity the node shows and the place in the novel's order.
QString Escena(const Documento::ModeloNovela& modelo, qint32 escena)
{
    return QStringLiteral("#%1 (%2)").arg(escena).arg(modelo.Indice(escena).value_or(-1));
}

// The editor counts a scene's options from 1, the exits count from 0.
QString Salida(const std::optional<qint32>& salida)
{
    return Localizado("FindingExit").arg(salida.value_or(0) + 1).arg(salida.value_or(0));
}

// The editor holds a chosen file by its path and a loaded one by its file address, which the file
// panel offers as the path: either way the author reads the path.
QString RutaMostrada(const QString& ruta)
{
    const QUrl direccion(ruta);
    return direccion.isLocalFile() ? direccion.toLocalFile() : ruta;
}

QString Detalle(const Documento::Hallazgo& hallazgo, const Documento::ModeloNovela& modelo)
{
    switch (hallazgo.tipo) {
    case Documento::TipoHallazgo::archivoFaltante:
    case Documento::TipoHallazgo::archivoAjeno:
    case Documento::TipoHallazgo::demasiadoGrande:
        return RutaMostrada(hallazgo.detalle);
    case Documento::TipoHallazgo::etiquetaSinUso:
        return Salida(hallazgo.salida) + QStringLiteral(": ") + hallazgo.detalle;
    case Documento::TipoHallazgo::salidaNoOfrecida:
        return Salida(hallazgo.salida) + QStringLiteral(" \u2192 ") +
               Escena(modelo, hallazgo.destino.value_or(-1));
    default:
        return hallazgo.detalle;
    }
}

} // namespace

Revision::Renglon Revision::RenglonDe(const Documento::Hallazgo& hallazgo,
                                      const Documento::ModeloNovela& modelo)
{
    const Documento::DatosEscena* escena = modelo.DatosDe(hallazgo.escena);
    QString texto =
        Escena(modelo, hallazgo.escena) +
        QStringLiteral(" \u201c%1\u201d: %2").arg(escena ? escena->titulo : QString(), Clase(hallazgo.tipo));
    if (const QString detalle = Detalle(hallazgo, modelo); !detalle.isEmpty())
        texto += QStringLiteral(": ") + detalle;
    return {int(modelo.Indice(hallazgo.escena).value_or(-1)), texto};
}

Revision::Revision(QWidget& panel) : platform::Component(panel) {}

void Revision::bind(platform::Binder& binder)
{
    binder.field("hallazgos", hallazgos);
    binder.field("sinHallazgos", sinHallazgos);
}

void Revision::Muestra(const std::vector<Renglon>& renglones)
{
    // The panel's widgets are read when it is first shown.
    platform::DeferredContents::prepare(widget());
    KOLMA_ASSERT(hallazgos && hallazgos->layout() && sinHallazgos, return);
    for (const QPointer<QAbstractButton>& boton : m_botones)
        delete boton.data();
    m_botones.clear();
    for (const Renglon& renglon : renglones) {
        // The text wraps inside the button, so a long title stays whole on a narrow screen.
        auto* boton = new QPushButton(hallazgos);
        boton->setObjectName(QStringLiteral("hallazgo"));
        QSizePolicy forma = boton->sizePolicy();
        forma.setHeightForWidth(true);
        forma.setVerticalPolicy(QSizePolicy::Preferred);
        boton->setSizePolicy(forma);
        auto* caja = new QVBoxLayout(boton);
        auto* texto = new QLabel(renglon.texto, boton);
        texto->setObjectName(QStringLiteral("textoHallazgo"));
        texto->setWordWrap(true);
        texto->setAlignment(Qt::AlignCenter);
        texto->setAttribute(Qt::WA_TransparentForMouseEvents);
        caja->addWidget(texto);
        const int escena = renglon.escena;
        connect(boton, &QPushButton::clicked, this, [this, escena] { emit elegida(escena); });
        // Before the closing spacer, so the list stays at the top.
        if (auto* lista = qobject_cast<QBoxLayout*>(hallazgos->layout()))
            lista->insertWidget(lista->count() - 1, boton);
        m_botones.emplace_back(boton);
    }
    sinHallazgos->setVisible(renglones.empty());
    widget().show();
    widget().raise();
}

// The buttons stay until the next Muestra, so a press handler may close the panel while its own
// button is still in use.
void Revision::Cierra()
{
    widget().hide();
}

std::vector<QAbstractButton*> Revision::Botones() const
{
    std::vector<QAbstractButton*> botones;
    for (const QPointer<QAbstractButton>& boton : m_botones)
        if (boton)
            botones.push_back(boton.data());
    return botones;
}
