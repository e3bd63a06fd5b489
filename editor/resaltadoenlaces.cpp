/*
 * Chooses how a link is drawn while a scene is singled out: TrazoDe picks the look and Material
 * finds its material for an exit. Prepara must run first, and again if the common colours change,
 * since they are copied.
 */
#include "editor/resaltadoenlaces.h"

void ResaltadoEnlaces::Prepara(const std::vector<platform::SharedMaterial>& comunes)
{
    m_comunes = comunes;
    m_resaltados.clear();
    m_atenuados.clear();
    // An empty common material still adds an entry to both lists, so index k means the same exit
    // in all three.
    for (const platform::SharedMaterial& comun : comunes) {
        const QColor color = comun ? comun->color : QColor();
        // Materials of their own, so that a look is told apart and painted in a batch of its own.
        m_resaltados.push_back(platform::make_material(color));
        QColor tenue = color;
        tenue.setAlpha(alfaAtenuado);
        m_atenuados.push_back(platform::make_material(tenue));
    }
}

ResaltadoEnlaces::Trazo ResaltadoEnlaces::TrazoDe(std::optional<qint32> resaltada, qint32 fuente,
                                                  qint32 destino)
{
    if (!resaltada)
        return Trazo::comun;
    // With scene 7 singled out, a link from 7 to 9 is highlighted and one from 3 to 4 dimmed.
    return fuente == *resaltada || destino == *resaltada ? Trazo::resaltado : Trazo::atenuado;
}

const platform::SharedMaterial& ResaltadoEnlaces::Material(size_t k, Trazo trazo) const
{
    // Static because a reference to it is returned when k is out of range.
    static const platform::SharedMaterial ninguno;
    const std::vector<platform::SharedMaterial>& materiales = trazo == Trazo::resaltado  ? m_resaltados
                                                              : trazo == Trazo::atenuado ? m_atenuados
                                                                                         : m_comunes;
    return k < materiales.size() ? materiales[k] : ninguno;
}
