#pragma once

#include <QPointF>
#include <QSet>

#include <utility>
#include <vector>

// The scenes the author picked out on the canvas, by identity, to move, remove and copy them
// together; and, while one of them is dragged, where each stood as the drag began.
class SeleccionEscenas {
public:
    bool Contiene(qint32 identidad) const { return m_identidades.contains(identidad); }
    bool Vacia() const { return m_identidades.isEmpty(); }
    qsizetype Cuenta() const { return m_identidades.size(); }
    const QSet<qint32>& Identidades() const { return m_identidades; }

    void Agrega(qint32 identidad) { m_identidades.insert(identidad); }
    void Quita(qint32 identidad) { m_identidades.remove(identidad); }
    // Picks the scene out, or lets it go when it was picked: whether it is picked now.
    enum class Estado { elegida, soltada };
    Estado Alterna(qint32 identidad);
    // Lets every scene go: those that were picked.
    QSet<qint32> Limpia();

    // A drag of one picked scene moves them all: their places as it begins, and the scene dragged.
    void EmpiezaArrastre(qint32 arrastrada, std::vector<std::pair<qint32, QPointF>> lugares);
    void TerminaArrastre();
    bool Arrastrando(qint32 arrastrada) const { return m_arrastrando && m_arrastrada == arrastrada; }
    const std::vector<std::pair<qint32, QPointF>>& LugaresIniciales() const { return m_lugares; }

private:
    QSet<qint32> m_identidades;
    bool m_arrastrando = false;
    qint32 m_arrastrada = -1;
    std::vector<std::pair<qint32, QPointF>> m_lugares;
};
