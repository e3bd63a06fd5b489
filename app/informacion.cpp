/*
 * Switches the information panel between its sections by showing and hiding widgets. Each section
 * request goes through MuestraSeccion, which clears the guide group and then shows the one asked
 * for; the account group is cleared by OcultaCuenta alone. The binder fills the section pointers
 * and ties the account controls to their methods, so bind has to run before wake, which opens the
 * guide. Showing or closing the whole panel is separate and is told by a signal.
 */
#include "app/informacion.h"

#include "platform/engine/soft_assert.h"
#include "platform/screens/binder.h"

#include <algorithm>

Informacion::Informacion(QWidget& panel) : platform::Component(panel) {}

void Informacion::bind(platform::Binder& binder)
{
    binder.field("guia", guia);
    binder.field("directorio", directorio);
    binder.field("condicionesDirectorio", condicionesDirectorio);
    binder.field("adicionDirectorio", adicionDirectorio);
    binder.field("registroUsuario", registroUsuario);
    binder.field("ingresoUsuario", ingresoUsuario);
    binder.field("recuperacionUsuario", recuperacionUsuario);
    binder.field("perfilUsuario", perfilUsuario);
    binder.handler(QStringLiteral("Informacion.MuestraRegistroUsuario"),
                   [this] { MuestraRegistroUsuario(); });
    binder.handler(QStringLiteral("Informacion.MuestraIngresoUsuario"), [this] { MuestraIngresoUsuario(); });
    binder.handler(QStringLiteral("Informacion.MuestraRecuperacionUsuario"),
                   [this] { MuestraRecuperacionUsuario(); });
    binder.handler(QStringLiteral("Informacion.MuestraPerfilUsuario"), [this] { MuestraPerfilUsuario(); });
    binder.handler(QStringLiteral("Informacion.OcultaCuenta"), [this] { OcultaCuenta(); });
    binder.handler(QStringLiteral("Informacion.CierraCuenta"), [this] { CierraCuenta(); });
}

void Informacion::wake()
{
    MuestraGuia();
}

void Informacion::Muestra()
{
    widget().show();
    emit visibilidadCambiada(true);
}

void Informacion::Cierra()
{
    widget().hide();
    emit visibilidadCambiada(false);
}

void Informacion::Alterna()
{
    // isVisible is also false while a parent is hidden, and the panel is then shown rather than
    // closed.
    if (widget().isVisible())
        Cierra();
    else
        Muestra();
}

std::array<QWidget*, 4> Informacion::SeccionesGuia() const
{
    return {guia.data(), directorio.data(), condicionesDirectorio.data(), adicionDirectorio.data()};
}

std::array<QWidget*, 4> Informacion::SeccionesCuenta() const
{
    return {registroUsuario.data(), ingresoUsuario.data(), recuperacionUsuario.data(), perfilUsuario.data()};
}

void Informacion::OcultaSecciones()
{
    // One missing section stops the whole step, because the loop calls hide on each pointer
    // without a test.
    KOLMA_ASSERT(guia && directorio && condicionesDirectorio && adicionDirectorio, return);
    for (QWidget* seccion : SeccionesGuia())
        seccion->hide();
}

void Informacion::MuestraSeccion(QWidget* seccion)
{
    // Hiding comes first because the section may be a guide one itself and would otherwise vanish
    // at once.
    OcultaSecciones();
    KOLMA_ASSERT(seccion, return);
    seccion->show();
}

void Informacion::MuestraGuia()
{
    MuestraSeccion(guia);
}

void Informacion::MuestraDirectorio()
{
    MuestraSeccion(directorio);
}

void Informacion::MuestraCondicionesDirectorio()
{
    MuestraSeccion(condicionesDirectorio);
}

void Informacion::MuestraAdicionDirectorio()
{
    MuestraSeccion(adicionDirectorio);
}

void Informacion::MuestraRegistroUsuario()
{
    // An account section already open stays beside this one unless OcultaCuenta ran first.
    MuestraSeccion(registroUsuario);
}

void Informacion::MuestraIngresoUsuario()
{
    MuestraSeccion(ingresoUsuario);
}

void Informacion::MuestraRecuperacionUsuario()
{
    MuestraSeccion(recuperacionUsuario);
}

void Informacion::MuestraPerfilUsuario()
{
    MuestraSeccion(perfilUsuario);
}

void Informacion::OcultaCuenta()
{
    KOLMA_ASSERT(registroUsuario && ingresoUsuario && recuperacionUsuario && perfilUsuario, return);
    for (QWidget* seccion : SeccionesCuenta())
        seccion->hide();
}

void Informacion::CierraCuenta()
{
    OcultaCuenta();
    const auto guias = SeccionesGuia();
    // isHidden asks about the section's own state, so the answer holds even while the whole panel
    // is hidden. A directory chosen after the account section opened stays; with all four guide
    // sections hidden, the guide comes back.
    if (std::none_of(guias.begin(), guias.end(),
                     [](QWidget* seccion) { return seccion && !seccion->isHidden(); }))
        MuestraGuia();
}
