/*
 * Hands the binder the start screen's two child pointers under their field names.
 */
#include "app/inicio.h"

#include "app/listacopiasdejadas.h"
#include "platform/screens/binder.h"

Inicio::Inicio(QWidget& panel) : platform::Component(panel) {}

void Inicio::bind(platform::Binder& binder)
{
    binder.field("version", version);
    binder.field("copiasDejadas", copiasDejadas);
}
