#pragma once

#include "document/valor.h"
#include "player/ajusteslectura.h"

// The reader's settings as the settings file keeps them: a table of their own under one key
// of the settings table, with its own version. A value missing, of another kind or out of
// its range reads as its default, so a file written by another version never stops a start.
class TablaAjustesLectura {
public:
    static inline const QString clave = QStringLiteral("p");
    static constexpr qint32 version = 1;

    // The settings stored in the settings table; the defaults where it holds none.
    static AjustesLectura Lee(const Quelt::Tabla& preferencias);
    // Puts the settings into the settings table, in place of what was there.
    static void Pon(Quelt::Tabla& preferencias, const AjustesLectura& ajustes);
};
