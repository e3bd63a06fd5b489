#include "quelt/imagenes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Quelt {

namespace {

// The source coordinate of a target one: the product of single-precision ratio and
// coordinate rounded to the nearest integer, halves to the even one, kept inside the
// source, since an enlargement of more than double can round past its last pixel.
int Origen(float razon, int coordenada, int tamannoOrigen)
{
    const auto redondeada = static_cast<int>(std::nearbyint(razon * static_cast<float>(coordenada)));
    return std::clamp(redondeada, 0, tamannoOrigen - 1);
}

} // namespace

void Imagenes::Escala(const platform::Picture& imagenOrigen, platform::Picture& imagen)
{
    const int ancho = imagen.width();
    const int alto = imagen.height();
    if (imagenOrigen.width() < 1 || imagenOrigen.height() < 1 || ancho < 1 || alto < 1)
        return;
    const float rx = static_cast<float>(imagenOrigen.width()) / static_cast<float>(ancho);
    const float ry = static_cast<float>(imagenOrigen.height()) / static_cast<float>(alto);
    // The source column of every target column, worked out once for all rows.
    std::vector<int> columnas(static_cast<size_t>(ancho));
    for (int x = ancho - 1; x >= 0; --x)
        columnas[static_cast<size_t>(x)] = Origen(rx, x, imagenOrigen.width());
    for (int y = alto - 1; y >= 0; --y) {
        const QRgb* origen = imagenOrigen.row(Origen(ry, y, imagenOrigen.height()));
        QRgb* destino = imagen.row(y);
        for (int x = ancho - 1; x >= 0; --x)
            destino[x] = origen[columnas[static_cast<size_t>(x)]];
    }
    imagen.apply();
}

std::shared_ptr<platform::DisplayImage> Imagenes::CreaSprite(std::shared_ptr<platform::Picture> imagen)
{
    if (!imagen)
        return nullptr;
    auto sprite = std::make_shared<platform::DisplayImage>();
    sprite->rect = QRectF(0, 0, imagen->width(), imagen->height());
    sprite->pivot = QPointF(0.5, 0.5);
    sprite->pixels_per_unit = 100;
    sprite->picture = std::move(imagen);
    return sprite;
}

} // namespace Quelt
