#pragma once

#include "platform/canvas/material.h"

#include <QtGlobal>

#include <optional>
#include <vector>

// How the links are drawn while one scene is singled out, hovered or edited: its incoming and
// outgoing links in their exit's full colour, every other one dimmed. The thickness stays the
// one every link has, so that singling a scene out moves nothing.
class ResaltadoEnlaces {
public:
    enum class Trazo { comun, resaltado, atenuado };

    // The emphasised and dimmed looks of each exit's own material.
    void Prepara(const std::vector<platform::SharedMaterial>& comunes);

    static Trazo TrazoDe(std::optional<qint32> resaltada, qint32 fuente, qint32 destino);
    // The material of exit k's links drawn so; none past the last exit.
    const platform::SharedMaterial& Material(size_t k, Trazo trazo) const;
    // A dimmed link keeps this much of its colour's opacity, out of 255.
    static constexpr int alfaAtenuado = 60;

private:
    std::vector<platform::SharedMaterial> m_comunes;
    std::vector<platform::SharedMaterial> m_resaltados;
    std::vector<platform::SharedMaterial> m_atenuados;
};
