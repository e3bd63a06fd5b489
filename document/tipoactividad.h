#pragma once

#include <QtGlobal>

// What a scene does when it is played: one continue button, up to five options, a typed
// answer kept in a variable, or a puzzle that offers no button. The values are stored.
enum class TipoActividad : qint32 { narracion = 0, eleccion = 1, pregunta = 2, rompecabezas = 3 };
