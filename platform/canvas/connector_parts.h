#pragma once

#include "platform/canvas/material.h"
#include "platform/canvas/transform.h"

#include <QObject>
#include <QRectF>

#include <utility>
#include <vector>

class QPainter;

namespace platform {

class Camera;
class ConnectorLayer;

// One drawable of a connector: where it stands and the material it is painted with.
struct ConnectorPart {
    Transform transform;
    SharedMaterial material;
};

// The three parts of a connector, seen through the main camera. The line model is one
// unit long along its forward axis and centred on its origin; the circle is one unit
// across; the arrow head has its tip at its origin and opens along its forward axis.
// A drawing belongs to one layer from its making to its end.
class ConnectorDrawing {
public:
    explicit ConnectorDrawing(ConnectorLayer& layer);
    ConnectorDrawing(ConnectorLayer& layer, const ConnectorDrawing& model);
    virtual ~ConnectorDrawing();
    ConnectorDrawing(const ConnectorDrawing&) = delete;
    ConnectorDrawing& operator=(const ConnectorDrawing&) = delete;

    bool is_shown() const { return m_shown; }
    void set_shown(bool shown);
    void set_material(const SharedMaterial& material);

    ConnectorPart line;
    ConnectorPart circle;
    ConnectorPart arrow_head;
    // Stretches of the line, each from and to a fraction of its length counted from the exit
    // end, that are painted again over the nodes, dimmed: where the line passes under a node
    // that is neither of its ends, so that it is not read as passing through that node.
    std::vector<std::pair<float, float>> over_node_spans;

private:
    friend class ConnectorLayer;
    ConnectorLayer* m_layer = nullptr;
    size_t m_slot = 0;
    bool m_shown = false;
};

// The container of every connector drawing. It paints them all at once by projecting each
// part back onto the screen through a camera: lines and circles under the scene nodes, the
// arrow heads over them, so that a head is seen at its entry anchor whichever way it points,
// and the stretches marked to cross other nodes over them, dimmed.
class ConnectorLayer : public QObject {
    Q_OBJECT
public:
    explicit ConnectorLayer(QObject* parent = nullptr);
    ~ConnectorLayer() override;

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    size_t drawing_count() const { return m_drawings.size(); }
    const std::vector<ConnectorDrawing*>& drawings() const { return m_drawings; }

    enum class Pass { under_nodes, over_nodes };

    // Paints the parts of `pass` of the shown drawings that meet `exposed` (screen pixels).
    void paint(QPainter& painter, const QRectF& exposed, const Camera& camera,
               Pass pass = Pass::under_nodes) const;

    // Asks whoever shows the layer to paint it again.
    void request_repaint() { emit changed(); }

signals:
    void changed();

private:
    friend class ConnectorDrawing;
    void add(ConnectorDrawing& drawing);
    void remove(ConnectorDrawing& drawing);

    std::vector<ConnectorDrawing*> m_drawings;
    bool m_visible = true;
};

} // namespace platform
