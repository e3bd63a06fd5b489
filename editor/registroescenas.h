#pragma once

#include "editor/conector.h"

#include <QHash>
#include <QPointF>
#include <QtGlobal>

#include <array>
#include <memory>
#include <vector>

class Escena;
class QGraphicsItem;

// The editor's one record of its scenes. Every scene holds a numbered place from its making
// to its end. The place names it to references, with a generation, so that a reference to a
// scene taken out reads as empty at once and stays so after another scene takes the place.
// It also keeps what the editor draws for the scene: the screen centres of its anchors as
// the last placement found them, and the connectors of its exits, which are drawn in the
// editor's connector layer. Place 0 is never handed out: it is the empty reference's.
class RegistroEscenas {
public:
    static constexpr int salidas_por_escena = 5;

    struct Anclas {
        std::array<QPointF, salidas_por_escena> entradas;
        std::array<QPointF, salidas_por_escena> salidas;
    };
    using Conectores = std::array<std::unique_ptr<Conector>, salidas_por_escena>;

    RegistroEscenas();

    // A place for a scene made with its node on the canvas.
    quint32 Registra(Escena& escena, const QGraphicsItem& nodo);
    // Taken out of the editor: references read empty, and its connectors go at once.
    void Anula(quint32 lugar);
    // Destroyed: the place is free for another scene, in a new generation.
    void Libera(quint32 lugar);

    // The scene of a node on the canvas, or none.
    Escena* EscenaDeNodo(const QGraphicsItem* nodo) const { return m_porNodo.value(nodo, nullptr); }
    // The scene that held `lugar` in `generacion`, while it is in the editor.
    Escena* EscenaDe(quint32 lugar, quint32 generacion) const
    {
        const Lugar& buscado = m_lugares[lugar];
        return buscado.vigente && buscado.generacion == generacion ? buscado.escena : nullptr;
    }
    quint32 Generacion(quint32 lugar) const { return m_lugares[lugar].generacion; }

    // One array for all anchors keeps a refresh of thousands of connectors in cache.
    Anclas& AnclasDe(quint32 lugar) { return m_anclas[lugar]; }
    const Anclas& AnclasDe(quint32 lugar) const { return m_anclas[lugar]; }
    Conectores& ConectoresDe(quint32 lugar) { return m_conectores[lugar]; }

private:
    struct Lugar {
        Escena* escena = nullptr;
        const QGraphicsItem* nodo = nullptr;
        quint32 generacion = 1;
        bool vigente = false;
    };

    std::vector<Lugar> m_lugares;
    std::vector<Anclas> m_anclas;
    std::vector<Conectores> m_conectores;
    std::vector<quint32> m_libres;
    QHash<const QGraphicsItem*, Escena*> m_porNodo;
};
