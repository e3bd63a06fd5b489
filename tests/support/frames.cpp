/*
 * Alternates a short run of the Qt event loop with one engine step, on the calling thread.
 */
#include "tests/support/frames.h"

#include "platform/engine/engine.h"

#include <QDeadlineTimer>
#include <QTest>

bool step_until(const std::function<bool()>& condition, int milliseconds, double frame_seconds)
{
    QDeadlineTimer deadline(milliseconds);
    // The condition comes before the deadline, so one that already holds succeeds without a step.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
        platform::Engine::instance().step(frame_seconds);
    }
    return true;
}

void step_frames(int frames, double frame_seconds)
{
    for (int frame = 0; frame < frames; ++frame) {
        QTest::qWait(1);
        platform::Engine::instance().step(frame_seconds);
    }
}
