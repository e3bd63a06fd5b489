#pragma once

#include <QObject>
#include <QWidget>

namespace platform {

// Lets touches through the empty parts of a layer that lies over others: the layer's
// shape is kept to the union of its shown children, so a tap between its controls
// reaches what lies beneath (the editing canvas under its floating menus).
class PassThrough : public QObject {
    Q_OBJECT
public:
    explicit PassThrough(QWidget& layer);
    static void install(QWidget& layer);
    void reshape() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_layer;
};

} // namespace platform
