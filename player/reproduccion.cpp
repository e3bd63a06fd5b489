#include "player/reproduccion.h"

#include "platform/screens/binder.h"
#include "platform/screens/localization.h"

#include <QApplication>
#include <QEvent>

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
    MuestraAviso(Aviso::ninguno);
    // The key fields, marks and save buttons are named after their slot, from 1.
    clavesGuardado.clear();
    marcasGuardado.clear();
    botonesGuardado.clear();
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
        marcasGuardado.push_back(marca);
        QAbstractButton* guardar = nullptr;
        binder.field(("guardar" + numero).constData(), guardar, platform::Presence::optional);
        botonesGuardado.push_back(guardar);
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

void Reproduccion::MuestraAviso(Aviso aviso)
{
    if (avisoGuardado)
        avisoGuardado->setVisible(aviso == Aviso::noEscrito);
}

std::optional<QString> Reproduccion::LlaveRanura(int ranura) const
{
    if (ranura < 1 || size_t(ranura) > clavesGuardado.size() || !clavesGuardado[size_t(ranura - 1)])
        return std::nullopt;
    return clavesGuardado[size_t(ranura - 1)]->text();
}

bool Reproduccion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == &widget() && evento->type() == QEvent::Show) {
        MuestraAviso(Aviso::ninguno);
        emit mostrada();
    }
    return platform::Component::eventFilter(objeto, evento);
}
