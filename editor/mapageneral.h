#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

class EditorNovela;
namespace platform {
class Canvas;
}

// The overview map in the canvas's lower right corner, for a graph larger than the view: every
// scene a small rectangle in its activity's colour, and the rectangle the view shows outlined.
// A press or a drag on it brings that point of the graph to the middle of the view. The picture
// of the scenes is made once for each change of the graph; a pan or a zoom moves only the outline.
class MapaGeneral : public QWidget {
public:
    static constexpr QSize tamanno{180, 120};
    // Room between the map and the canvas's edges, and between the map's edge and the graph.
    static constexpr int margen = 12;
    static constexpr int relleno = 4;

    MapaGeneral(EditorNovela& editor, platform::Canvas& lienzo);

    // Follows the graph, whose items span `contorno` in the graphics scene, and the view: shown
    // only while the view leaves some of the graph out.
    void Sigue(const QRectF& contorno);
    // The scenes changed: their picture is made again before the map is next painted.
    void Invalida();
    // A point of the map in the graphics scene.
    QPointF AEscena(const QPointF& enMapa) const;
    // How many times the picture of the scenes was made, for whoever checks that a pan makes
    // none.
    quint64 VecesHecha() const { return m_vecesHecha; }

protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;

private:
    // In the canvas's lower right corner, however large the canvas is.
    void Situa();
    void Rehace();
    // Map pixels per unit of the graphics scene: the whole graph fits, its proportions kept.
    double Escala() const;
    QRectF AMapa(const QRectF& enEscena) const;

    QPointer<EditorNovela> m_editor;
    QPointer<platform::Canvas> m_lienzo;
    QRectF m_contorno;
    QRectF m_vista;
    QImage m_imagen;
    bool m_vigente = false;
    quint64 m_vecesHecha = 0;
};
