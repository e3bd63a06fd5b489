#pragma once

#include "document/tablaescena.h"

#include <QtGlobal>

#include <array>

namespace Documento {

// The colour of each exit, by exit index: its connectors on the canvas, the connect button, the
// activity panel's rows and the player's option markers all show exit k in colour k.
class ColoresSalidas {
public:
    // Red, green and blue as 0xRRGGBB, the form a QColor takes as a solid QRgb.
    static constexpr std::array<quint32, TablaEscena::salidas> rgb = {0xE63946, 0x2A9D8F, 0x457BDC, 0xF4A261,
                                                                      0x9B5DE5};
};

} // namespace Documento
