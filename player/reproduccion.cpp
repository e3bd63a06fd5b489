/*
 * Drives the panel shown when a reading is paused or over: its title, the save slots, the warning
 * that a save was not written and the prompt before a deletion. bind looks up all widgets as
 * optional, so each use tests its pointer. The slot widgets lie in parallel vectors, slot n at
 * index n - 1, since slots count from 1. Whenever the panel is shown, eventFilter clears the
 * warning and the prompt and then emits mostrada.
 */
#include "player/reproduccion.h"

#include "platform/screens/binder.h"
#include "platform/screens/localization.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QPixmap>

#include <utility>

Reproduccion::Reproduccion(QWidget& panel) : platform::Component(panel)
{
    panel.installEventFilter(this);
}

void Reproduccion::bind(platform::Binder& binder)
{
    binder.field("opcionClaveNovela", opcionClaveNovela, platform::Presence::optional);
    binder.field("opcionGuardado", opcionGuardado, platform::Presence::optional);
    binder.field("opcionOtras", opcionOtras, platform::Presence::optional);
    binder.field("avisoGuardado", avisoGuardado, platform::Presence::optional);
    binder.field("reproduccionTitulo", reproduccionTitulo, platform::Presence::optional);
    binder.field("continuarNovela", continuarNovela, platform::Presence::optional);
    binder.field("leerDeNuevo", leerDeNuevo, platform::Presence::optional);
    binder.field("confirmacionBorrado", confirmacionBorrado, platform::Presence::optional);
    binder.field("cancelarBorrado", cancelarBorrado, platform::Presence::optional);
    MuestraAviso(Aviso::ninguno);
    CierraConfirmacionBorrado();
    // The key fields, marks and save buttons are named after their slot, from 1.
    clavesGuardado.clear();
    marcasGuardado.clear();
    botonesGuardado.clear();
    titulosGuardado.clear();
    fechasGuardado.clear();
    miniaturasGuardado.clear();
    // The first number without a key field ends the search: with fields 1, 2 and 4, only slots 1
    // and 2 exist.
    for (int ranura = 1;; ++ranura) {
        const QByteArray numero = QByteArray::number(ranura);
        QLineEdit* clave = nullptr;
        binder.field(("claveGuardado" + numero).constData(), clave, platform::Presence::optional);
        if (!clave)
            break;
        // A slot key is the reader's secret: the field never shows it as typed, whatever
        // the screen says.
        clave->setEchoMode(QLineEdit::Password);
        clavesGuardado.push_back(clave);
        QLabel* marca = nullptr;
        binder.field(("marcaGuardado" + numero).constData(), marca, platform::Presence::optional);
        // Pushed even when null, like the button and the three labels below; skipping a missing
        // one would shift later slots to the wrong index.
        marcasGuardado.push_back(marca);
        QAbstractButton* guardar = nullptr;
        binder.field(("guardar" + numero).constData(), guardar, platform::Presence::optional);
        botonesGuardado.push_back(guardar);
        for (auto [nombre, lista] :
             {std::pair{"tituloGuardado", &titulosGuardado}, std::pair{"fechaGuardado", &fechasGuardado},
              std::pair{"miniaturaGuardado", &miniaturasGuardado}}) {
            QLabel* etiqueta = nullptr;
            binder.field((nombre + numero).constData(), etiqueta, platform::Presence::optional);
            lista->push_back(etiqueta);
        }
    }
}

void Reproduccion::PoneMomento(Momento momento)
{
    if (reproduccionTitulo)
        platform::Localization::set_key(*reproduccionTitulo, momento == Momento::fin
                                                                 ? QStringLiteral("TheEnd")
                                                                 : QStringLiteral("ReadingPaused"));
    if (leerDeNuevo)
        leerDeNuevo->setVisible(momento == Momento::fin);
}

void Reproduccion::Enfoca()
{
    // Reading again comes first, and PoneMomento shows that button only at the end, so a pause
    // falls to the continue button. PoneMomento must therefore run before this, with the panel
    // already on screen, as isVisible is false inside a hidden one.
    for (QAbstractButton* boton : {leerDeNuevo.data(), continuarNovela.data()})
        if (boton && boton->isVisible()) {
            boton->setFocus(Qt::OtherFocusReason);
            return;
        }
    widget().setFocus(Qt::OtherFocusReason);
}

bool Reproduccion::GuardaConEntrada()
{
    const QWidget* foco = QApplication::focusWidget();
    for (size_t ranura = 0; ranura < clavesGuardado.size(); ++ranura)
        if (foco && foco == clavesGuardado[ranura]) {
            // Goes through the button's click, so saving from the keyboard takes the same path as
            // the mouse. True is returned even for a slot without a button, because the focus was
            // in a key field.
            if (ranura < botonesGuardado.size() && botonesGuardado[ranura])
                botonesGuardado[ranura]->click();
            return true;
        }
    return false;
}

void Reproduccion::MarcaRanura(int ranura, Ranura ocupacion)
{
    if (ranura < 1 || size_t(ranura) > marcasGuardado.size() || !marcasGuardado[size_t(ranura - 1)])
        return;
    platform::Localization::set_key(*marcasGuardado[size_t(ranura - 1)], ocupacion == Ranura::ocupada
                                                                             ? QStringLiteral("SlotSaved")
                                                                             : QStringLiteral("SlotEmpty"));
}

namespace {

QLabel* DeRanura(const std::vector<QLabel*>& etiquetas, int ranura)
{
    // Null both for a slot out of range and for a label the screen lacks; PoneTexto and
    // PoneMiniatura accept either.
    return ranura >= 1 && size_t(ranura) <= etiquetas.size() ? etiquetas[size_t(ranura - 1)] : nullptr;
}

void PoneTexto(QLabel* etiqueta, const std::optional<QString>& texto)
{
    if (!etiqueta)
        return;
    etiqueta->setText(texto.value_or(QString()));
    // A missing or empty text hides the label.
    etiqueta->setVisible(texto && !texto->isEmpty());
}

} // namespace

void Reproduccion::MuestraContenido(int ranura, const Contenido& contenido)
{
    PoneTexto(DeRanura(titulosGuardado, ranura), contenido.titulo);
    // The date and time as the reader's language writes them, in the reader's time zone.
    const QLocale local;
    PoneTexto(DeRanura(fechasGuardado, ranura),
              contenido.fecha ? std::optional<QString>(
                                    local.toString(contenido.fecha->toLocalTime(), QLocale::ShortFormat))
                              : std::nullopt);
    // Clears the picture of what the slot held before. A new picture must be set after this call,
    // or it is wiped here.
    PoneMiniatura(ranura, QImage());
}

void Reproduccion::PoneMiniatura(int ranura, const QImage& imagen)
{
    QLabel* miniatura = DeRanura(miniaturasGuardado, ranura);
    if (!miniatura)
        return;
    miniatura->setPixmap(imagen.isNull() ? QPixmap() : QPixmap::fromImage(imagen));
    miniatura->setVisible(!imagen.isNull());
}

void Reproduccion::PideConfirmacionBorrado(int ranura)
{
    if (!confirmacionBorrado)
        return;
    // Without a prompt on the screen nothing is stored, so no slot ever waits for deletion
    // unasked.
    m_ranuraPorBorrar = ranura;
    confirmacionBorrado->show();
    // The focus starts on cancel, so a key pressed in haste does not confirm the deletion.
    if (cancelarBorrado)
        cancelarBorrado->setFocus(Qt::OtherFocusReason);
}

std::optional<int> Reproduccion::RanuraPorBorrar() const
{
    // The prompt must really be on screen: if the panel around it is hidden, the answer is empty
    // even while a slot number is still stored.
    return confirmacionBorrado && confirmacionBorrado->isVisible() ? m_ranuraPorBorrar : std::nullopt;
}

void Reproduccion::CierraConfirmacionBorrado()
{
    m_ranuraPorBorrar.reset();
    if (confirmacionBorrado)
        confirmacionBorrado->hide();
}

void Reproduccion::MuestraAviso(Aviso aviso)
{
    if (avisoGuardado)
        avisoGuardado->setVisible(aviso == Aviso::noEscrito);
}

std::optional<QString> Reproduccion::LlaveRanura(int ranura) const
{
    // nullopt means that the slot has no key field; a field left blank gives an empty string. The
    // text is passed on as typed, spaces included.
    if (ranura < 1 || size_t(ranura) > clavesGuardado.size() || !clavesGuardado[size_t(ranura - 1)])
        return std::nullopt;
    return clavesGuardado[size_t(ranura - 1)]->text();
}

bool Reproduccion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == &widget() && evento->type() == QEvent::Show) {
        // Cleared before the signal, so a notice or prompt that a listener puts up in answer to
        // mostrada stays.
        MuestraAviso(Aviso::ninguno);
        CierraConfirmacionBorrado();
        emit mostrada();
    }
    return platform::Component::eventFilter(objeto, evento);
}
