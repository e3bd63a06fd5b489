#include "player/reproduccion.h"

#include "platform/binder.h"

Reproduccion::Reproduccion(QWidget& panel) : platform::Component(panel) {}

void Reproduccion::bind(platform::Binder& binder)
{
    binder.field("opcionClaveNovela", opcionClaveNovela, platform::Presence::optional);
    binder.field("opcionGuardado", opcionGuardado, platform::Presence::optional);
    binder.field("opcionOtras", opcionOtras, platform::Presence::optional);
    // The key fields are named after their slot, from 1.
    clavesGuardado.clear();
    for (int ranura = 1;; ++ranura) {
        const QByteArray nombre = "claveGuardado" + QByteArray::number(ranura);
        QLineEdit* clave = nullptr;
        binder.field(nombre.constData(), clave, platform::Presence::optional);
        if (!clave)
            break;
        clavesGuardado.push_back(clave);
    }
}
