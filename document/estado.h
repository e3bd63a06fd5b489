#pragma once

#include <QtGlobal>

// What the application is doing: starting, playing a novel or editing one. The controller
// keeps it; the editor asks about it to know whether its connectors are on screen.
enum class Estado : qint32 { iniciando = 0, reproduciendo = 1, editando = 2 };
