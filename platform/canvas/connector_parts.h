#pragma once

#include "platform/canvas/connector_batches.h"
#include "platform/canvas/material.h"
#include "platform/canvas/transform.h"

#include <QObject>
#include <QRectF>

#include <array>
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

    // Whether the parts painted over the nodes show at all for `drawing`: a head under a pixel
    // across is left out, and with it the drawing's stretches over the nodes.
    static bool shows_over_nodes(const ConnectorDrawing& drawing, const Camera& camera);

    // Asks whoever shows the layer to paint it again. Whoever moves a drawing's parts asks
    // it: until then the layer may paint them where it last saw them.
    void request_repaint()
    {
        ++m_revision;
        emit changed();
    }

signals:
    void changed();

private:
    friend class ConnectorDrawing;
    void add(ConnectorDrawing& drawing);
    void remove(ConnectorDrawing& drawing);
    void gather(ConnectorBatches& batches, const QRectF& exposed, const Camera& camera, Pass pass) const;

    std::vector<ConnectorDrawing*> m_drawings;
    bool m_visible = true;
    // Counts every change to the drawings, so that what a pass last painted is known to hold.
    quint64 m_revision = 0;
    mutable std::array<ConnectorBatches, 2> m_painted;
};

} // namespace platform
