/*
 * Turns presses, moves and releases into touches that carry their movement within the current
 * frame. Each held touch keeps its position and the one at the last frame's end; the engine's
 * `frame_finished` signal makes the current position the new baseline. Wheel pinches add up
 * separately and become two made-up touches.
 */
#include "platform/engine/input.h"

#include "platform/engine/engine.h"

#include <algorithm>

namespace platform {

namespace {
// Half the distance between the two fingers a wheel pinch stands for.
constexpr double pinch_half_spread = 50;
} // namespace

Input& Input::instance()
{
    static Input input;
    return input;
}

Input::Input()
{
    connect(&Engine::instance(), &Engine::frame_finished, this, &Input::end_frame);
}

std::vector<Touch> Input::touches() const
{
    std::vector<Touch> result;
    // Any held touch takes precedence over the pinch. With 20 pixels, `now` is 60: the touches lie
    // 60 either side of the pointer and move by -10 and +10, so their distance grows from 100 to
    // 120.
    if (m_held.empty() && m_pinch_pixels != 0) {
        // Two fingers about the pointer, moved apart by the wheel during this frame.
        const double now = pinch_half_spread + m_pinch_pixels * 0.5;
        const QPointF offset_now(now, 0);
        const QPointF offset_before(pinch_half_spread, 0);
        result.push_back(Touch{0, m_pinch_at - offset_now, offset_before - offset_now});
        result.push_back(Touch{1, m_pinch_at + offset_now, offset_now - offset_before});
        return result;
    }
    result.reserve(m_held.size());
    for (const Held& held : m_held)
        result.push_back(Touch{held.id, held.position, held.position - held.previous});
    return result;
}

void Input::press(int id, const QPointF& position)
{
    m_pointer = position;
    for (Held& held : m_held)
        if (held.id == id) {
            // Pressing an id already held restarts it with no movement instead of listing it
            // twice.
            held.position = held.previous = position;
            return;
        }
    m_held.push_back(Held{id, position, position});
}

void Input::move(int id, const QPointF& position)
{
    // The pointer follows even when the id is not held.
    m_pointer = position;
    for (Held& held : m_held)
        if (held.id == id)
            held.position = position;
}

void Input::release(int id)
{
    std::erase_if(m_held, [id](const Held& held) { return held.id == id; });
}

void Input::release_touches()
{
    std::erase_if(m_held, [](const Held& held) { return held.id != mouse_touch; });
}

void Input::pinch(const QPointF& at, double pixels)
{
    m_pinch_at = at;
    m_pinch_pixels += pixels;
}

void Input::end_frame()
{
    for (Held& held : m_held)
        held.previous = held.position;
    m_pinch_pixels = 0;
}

void Input::reset()
{
    m_held.clear();
    m_pointer = {};
    m_pinch_pixels = 0;
}

} // namespace platform
