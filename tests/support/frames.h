#pragma once

#include <functional>

// Steps engine frames of `frame_seconds` until `condition` holds, letting a little real
// time pass between frames so that sockets and timers are served. False when
// `milliseconds` of real time go by first; the default is generous because CI machines
// may be busy with builds, and it is only ever reached by a test that fails anyway.
bool step_until(const std::function<bool()>& condition, int milliseconds = 20000,
                double frame_seconds = 0.02);

// Steps `frames` frames of `frame_seconds`, with real time for sockets between them.
void step_frames(int frames, double frame_seconds = 0.02);
