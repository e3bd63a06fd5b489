#pragma once

#include "platform/device/system_language.h"

#include <QString>

namespace platform {
class Binder;
} // namespace platform

// The configuration values the controller's subjects read, taken once as the screen binds the
// controller. The cipher key parts are secrets: nothing logs or shows them.
struct AjustesAplicacion {
    // The publishing service's base address.
    QString servidor;
    // The texts the cipher key puts before and after the user key; their defaults live only in
    // the configuration.
    QString llave1;
    QString llave2;
    // A system language code to start in; `unknown` starts in the device's language.
    qint32 idiomaPrueba = qint32(platform::SystemLanguage::unknown);
    // The pages of the community, tip and like links; an empty one opens nothing.
    QString paginaComunidad;
    QString paginaPropina;
    QString paginaGustar;

    // The values of the configuration the binder reads; a value it lacks stays empty.
    static AjustesAplicacion Lee(platform::Binder& binder);
    // The cipher key text of a novel-file operation under a user key, empty for none.
    QString Llave(const QString& llaveUsuario) const;
};
