#pragma once

#include "platform/component.h"

#include <QGraphicsEffect>

namespace platform {

// A post-processing pass over whatever the widget shows: the edges darken towards the
// corners and the colours warm slightly, as a reading lamp would. It costs a full
// off-screen render of the widget every frame, which is why a guard may switch it off.
class VignetteEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit VignetteEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}
    double strength = 0.55;

protected:
    void draw(QPainter* painter) override;
};

// The component that puts the vignette on its widget while it is enabled.
class PostProcessingVignette : public Component {
    Q_OBJECT
public:
    explicit PostProcessingVignette(QWidget& widget);

    void bind(Binder& binder) override;
    void on_enabled_changed(bool enabled) override;

    VignetteEffect* effect() const;
    double strength = 0.55;

private:
    void apply();
};

} // namespace platform
