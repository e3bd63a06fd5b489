#pragma once

#include "document/tipoactividad.h"

#include <QPointF>
#include <QString>

#include <array>
#include <optional>

class EditorNovela;
class Escena;

// What an author set in one scene, taken whole so that a scene taken off the canvas can be
// made again as it was: its identity, where its node stood, its texts, activity, picture and
// sound, and the identities its exits lead to.
struct FotoEscena {
    static constexpr qint32 sinSiguiente = -1;

    qint32 identidad = -1;
    // The node's centre within the scenes container, which panning and zooming leave alone.
    QPointF posicion;
    TipoActividad actividad = TipoActividad::narracion;
    QString titulo;
    QString nombre;
    QString dialogo;
    bool aleatorizandoSeleccion = false;
    QString variablePregunta;
    std::optional<QString> rutaImagen;
    std::optional<QString> rutaSonido;
    float retrasoSonido = 0;
    bool ciclandoSonido = true;
    std::array<QString, 5> etiquetas;
    std::array<qint32, 5> siguientes{sinSiguiente, sinSiguiente, sinSiguiente, sinSiguiente, sinSiguiente};

    static FotoEscena De(const Escena& escena);
    // Puts back the texts, the activity, the picture and the sound; not the place or the exits.
    void PoneValores(Escena& escena) const;
    // Puts the node back where it stood.
    void PonePosicion(Escena& escena) const;

    bool operator==(const FotoEscena&) const = default;
};
