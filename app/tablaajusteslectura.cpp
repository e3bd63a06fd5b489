/*
 * Converts the reader's settings to and from a nested table with short keys. Reading judges each
 * value by itself, so one bad entry costs only its own default. Writing holds the numbers to the
 * limits that reading checks, so saved numbers are accepted when loaded again.
 */
#include "app/tablaajusteslectura.h"

#include <algorithm>

namespace {

const QString claveVersion = QStringLiteral("v");
// Part of the stored format: after renaming a key, values saved under the old one read as
// defaults.
const QString claveLetras = QStringLiteral("l");
const QString claveEspera = QStringLiteral("e");
const QString claveVolumen = QStringLiteral("s");
const QString claveSilencio = QStringLiteral("m");
const QString claveVentana = QStringLiteral("c");

// The ranges a setting can take; beyond them it is no setting this application wrote.
constexpr qint32 letrasMaximas = 1000;
constexpr qint32 esperaMaxima = 60000;
constexpr qint32 volumenMaximo = 100;

// Out of range gives the default, not the nearest limit: with a maximum of 100, 100 is kept, while
// 101 and -1 yield omision.
qint32 Entero(const Quelt::Tabla& tabla, const QString& clave, qint32 omision, qint32 maximo)
{
    const std::optional<qint32> valor = tabla[clave].entero();
    return valor && *valor >= 0 && *valor <= maximo ? *valor : omision;
}

bool Marca(const Quelt::Tabla& tabla, const QString& clave, bool omision)
{
    return tabla[clave].booleano().value_or(omision);
}

} // namespace

AjustesLectura TablaAjustesLectura::Lee(const Quelt::Tabla& preferencias)
{
    const AjustesLectura omision;
    const Quelt::Tabla* tabla = preferencias[clave].tabla();
    if (!tabla)
        return omision;
    AjustesLectura ajustes;
    ajustes.letrasPorSegundo = Entero(*tabla, claveLetras, omision.letrasPorSegundo, letrasMaximas);
    ajustes.esperaAutomatica = Entero(*tabla, claveEspera, omision.esperaAutomatica, esperaMaxima);
    ajustes.volumen = Entero(*tabla, claveVolumen, omision.volumen, volumenMaximo);
    // The flag stored means muted, so the default is put in that sense too; a missing flag then
    // restores the default state.
    ajustes.sonido = Marca(*tabla, claveSilencio, omision.sonido == AjustesLectura::Sonido::silenciado)
                         ? AjustesLectura::Sonido::silenciado
                         : AjustesLectura::Sonido::activo;
    ajustes.ventana = Marca(*tabla, claveVentana, omision.ventana == AjustesLectura::Ventana::completa)
                          ? AjustesLectura::Ventana::completa
                          : AjustesLectura::Ventana::normal;
    return ajustes;
}

void TablaAjustesLectura::Pon(Quelt::Tabla& preferencias, const AjustesLectura& ajustes)
{
    Quelt::Tabla tabla;
    tabla.Pon(claveVersion, version);
    // Entero would reject an excess, so 1500 is stored as 1000 and reads back as 1000.
    tabla.Pon(claveLetras, std::clamp(ajustes.letrasPorSegundo, 0, letrasMaximas));
    tabla.Pon(claveEspera, std::clamp(ajustes.esperaAutomatica, 0, esperaMaxima));
    tabla.Pon(claveVolumen, std::clamp(ajustes.volumen, 0, volumenMaximo));
    tabla.Pon(claveSilencio, ajustes.sonido == AjustesLectura::Sonido::silenciado);
    tabla.Pon(claveVentana, ajustes.ventana == AjustesLectura::Ventana::completa);
    preferencias.Pon(clave, std::move(tabla));
}
