#pragma once

// How well a text stands out from its ground on a grab of the window: the relative luminance
// and contrast ratio of sRGB colours, as readers' guidelines define them.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

inline double Luminancia(QColor color)
{
    const auto canal = [](int valor) {
        const double v = valor / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(color.red()) + 0.7152 * canal(color.green()) + 0.0722 * canal(color.blue());
}

inline double Contraste(QColor una, QColor otra)
{
    const double a = Luminancia(una);
    const double b = Luminancia(otra);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The ground of an area of a grab: its commonest colour; none for an area outside the grab.
inline std::optional<QRgb> Fondo(const QImage& imagen, const QRect& area, QHash<QRgb, int>* colores = nullptr)
{
    QHash<QRgb, int> cuentas;
    const QRect dentro = area.intersected(imagen.rect());
    for (int y = dentro.top(); y <= dentro.bottom(); ++y)
        for (int x = dentro.left(); x <= dentro.right(); ++x)
            ++cuentas[imagen.pixel(x, y)];
    if (cuentas.isEmpty())
        return std::nullopt;
    QRgb fondo = cuentas.begin().key();
    for (auto cuenta = cuentas.cbegin(); cuenta != cuentas.cend(); ++cuenta)
        if (cuenta.value() > cuentas.value(fondo))
            fondo = cuenta.key();
    if (colores)
        *colores = std::move(cuentas);
    return fondo;
}

// The contrast of the text drawn in an area of a grab: its ground is the area's commonest
// colour, its text the colour that stands out most from it. An area without text gives 1.
inline double ContrasteDeTexto(const QImage& imagen, const QRect& area)
{
    QHash<QRgb, int> cuentas;
    const std::optional<QRgb> fondo = Fondo(imagen, area, &cuentas);
    if (!fondo)
        return 1;
    double mayor = 1;
    for (auto cuenta = cuentas.cbegin(); cuenta != cuentas.cend(); ++cuenta)
        mayor = std::max(mayor, Contraste(QColor(cuenta.key()), QColor(*fondo)));
    return mayor;
}
