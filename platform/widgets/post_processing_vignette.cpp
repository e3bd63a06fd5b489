/*
 * Hands the strength and the enabled state to a shade over the widget, through one apply() run
 * after construction, binding and switching.
 */
#include "platform/widgets/post_processing_vignette.h"

#include "platform/screens/binder.h"

namespace platform {

PostProcessingVignette::PostProcessingVignette(QWidget& widget)
    : Component(widget), m_shade(new VignetteShade(widget))
{
    apply();
}

void PostProcessingVignette::bind(Binder& binder)
{
    binder.value("vignetteStrength", strength);
    apply();
}

void PostProcessingVignette::on_enabled_changed(bool)
{
    apply();
}

void PostProcessingVignette::apply()
{
    // The shade is the widget's child and may be deleted before this component.
    if (!m_shade)
        return;
    m_shade->set_strength(strength);
    m_shade->setVisible(is_enabled());
}

} // namespace platform
