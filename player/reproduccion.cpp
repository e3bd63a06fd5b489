#include "player/reproduccion.h"

#include "platform/screens/binder.h"
#include "platform/screens/localization.h"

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
    MuestraAviso(Aviso::ninguno);
    // The key fields and marks are named after their slot, from 1.
    clavesGuardado.clear();
    marcasGuardado.clear();
    for (int ranura = 1;; ++ranura) {
        const QByteArray numero = QByteArray::number(ranura);
        QLineEdit* clave = nullptr;
        binder.field(("claveGuardado" + numero).constData(), clave, platform::Presence::optional);
        if (!clave)
            break;
        clavesGuardado.push_back(clave);
        QLabel* marca = nullptr;
        binder.field(("marcaGuardado" + numero).constData(), marca, platform::Presence::optional);
        marcasGuardado.push_back(marca);
    }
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
