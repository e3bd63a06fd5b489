#pragma once

#include "platform/canvas/accessible_item.h"

#include <QGraphicsObject>
#include <QPointer>

class Escena;

// A scene's item on the editing canvas. While the scene is not being edited the item paints
// the whole node itself (frame, anchors, texts, thumbnail, start marker) and takes its presses:
// it holds no widget and no window, and a screen reader finds it by its title and speaker. The node being
// edited shows its widgets over it.
class NodoEscena : public QGraphicsObject, public platform::AccessibleItem {
    Q_OBJECT
public:
    explicit NodoEscena(Escena& escena, const QSizeF& tamanno);

    QRectF boundingRect() const override;
    void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcion, QWidget* vista) override;

    QSizeF size() const { return m_tamanno; }
    // The scene the node shows; null once it is gone.
    Escena* EscenaDelNodo() const { return m_escena; }

    // The scene's title and speaker, then its identity, as a screen reader names the node.
    QString accessible_name() const override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* evento) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* evento) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* evento) override;
    // The pointer over a node singles out its links.
    void hoverEnterEvent(QGraphicsSceneHoverEvent* evento) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* evento) override;

private:
    // The title and speaker, or the empty title's hint.
    QString NombreTextos() const;

    QPointer<Escena> m_escena;
    QSizeF m_tamanno;
};
