#pragma once

#include "platform/engine/component.h"
#include "platform/widgets/vignette_shade.h"

#include <QPointer>

namespace platform {

// The component that lays the vignette's shade over its widget while it is enabled. The shade
// costs a full-window blend every frame, which is why a guard may switch it off.
class PostProcessingVignette : public Component {
    Q_OBJECT
public:
    explicit PostProcessingVignette(QWidget& widget);

    void bind(Binder& binder) override;
    void on_enabled_changed(bool enabled) override;

    // The shade over the widget; hidden while the component is disabled.
    VignetteShade* shade() const { return m_shade; }
    double strength = 0.55;

private:
    void apply();

    QPointer<VignetteShade> m_shade;
};

} // namespace platform
