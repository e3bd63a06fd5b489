/*
 * Copies named settings out of the binder, two of which later frame the key text that novels are
 * both saved and loaded with.
 */
#include "app/ajustesaplicacion.h"

#include "document/textonovela.h"
#include "platform/screens/binder.h"

AjustesAplicacion AjustesAplicacion::Lee(platform::Binder& binder)
{
    AjustesAplicacion ajustes;
    binder.setting("llave1", ajustes.llave1);
    binder.setting("llave2", ajustes.llave2);
    binder.setting("servidor", ajustes.servidor);
    binder.setting("idiomaPrueba", ajustes.idiomaPrueba);
    binder.setting("paginaComunidad", ajustes.paginaComunidad);
    binder.setting("paginaPropina", ajustes.paginaPropina);
    binder.setting("paginaGustar", ajustes.paginaGustar);
    return ajustes;
}

QString AjustesAplicacion::Llave(const QString& llaveUsuario) const
{
    // The user key goes second, between the configured parts; another order would change the key
    // of novels already saved.
    return Documento::TextoNovela::Llave(llave1, llaveUsuario, llave2);
}
