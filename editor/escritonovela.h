#pragma once

#include "document/textonovela.h"
#include "document/valor.h"

// What the novel text of a novel file is written from, taken from the scenes at one moment:
// turning it into text touches no widget, so it can be done away from the interface thread.
struct EscritoNovela {
    Quelt::Valor tabla;
    Documento::CabeceraNovela cabecera;
    Documento::FirmaNovela firma;

    // The novel text for a novel file, unlocked, under llave.
    platform::Expected<QString> Escribe(const QString& llave) const
    {
        return Documento::TextoNovela::Escribe(tabla, cabecera, firma, Documento::UsoNovela::archivo,
                                               Documento::Proteccion::libre, llave);
    }
};
