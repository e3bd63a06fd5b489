#include "app/publicacion.h"

#include "platform/binder.h"

Publicacion::Publicacion(QWidget& panel) : platform::Component(panel) {}

void Publicacion::bind(platform::Binder& binder)
{
    binder.field("inicio", inicio);
    binder.field("informacion", informacion);
    binder.field("aplicacion", aplicacion);
    binder.field("subida", subida);
    binder.field("titulo", titulo);
    binder.field("autor", autor);
    binder.field("version", version);
    binder.field("clave", clave);
    binder.field("email", email);
    binder.field("aceptarAplicacion", aceptarAplicacion);
    binder.field("textoSubida", textoSubida);
    binder.field("cerrarSubida", cerrarSubida);
    binder.field("aceptarSubida", aceptarSubida);
    binder.handler(QStringLiteral("Publicacion.Cierra"), [this] { Cierra(); });
    binder.handler(QStringLiteral("Publicacion.MuestraInicio"), [this] { MuestraInicio(); });
    binder.handler(QStringLiteral("Publicacion.MuestraInformacion"), [this] { MuestraInformacion(); });
    binder.handler(QStringLiteral("Publicacion.MuestraAplicacion"), [this] { MuestraAplicacion(); });
    binder.handler(QStringLiteral("Publicacion.MuestraSubida"), [this] { MuestraSubida(); });
}

void Publicacion::update()
{
    // The address must be there before it can be sent; while the section is away the
    // button keeps whatever it showed.
    if (aplicacion && !aplicacion->isHidden() && aceptarAplicacion && email)
        aceptarAplicacion->setVisible(!email->text().isEmpty());
}

void Publicacion::Inicia()
{
    MuestraInicio();
}

void Publicacion::Muestra()
{
    widget().show();
}

void Publicacion::OcultaSecciones()
{
    for (QWidget* seccion : {inicio.data(), informacion.data(), aplicacion.data(), subida.data()})
        if (seccion)
            seccion->hide();
}

void Publicacion::MuestraSeccion(QWidget* seccion)
{
    OcultaSecciones();
    if (seccion)
        seccion->show();
}

void Publicacion::MuestraInicio()
{
    MuestraSeccion(inicio);
}

void Publicacion::MuestraInformacion()
{
    MuestraSeccion(informacion);
}

void Publicacion::MuestraAplicacion()
{
    MuestraSeccion(aplicacion);
}

void Publicacion::MuestraSubida()
{
    MuestraSeccion(subida);
}

void Publicacion::Cierra()
{
    // An upload being prepared, running or failed holds the panel: its accept control is hidden.
    if (subida && !subida->isHidden() && aceptarSubida && aceptarSubida->isHidden())
        return;
    widget().hide();
}
