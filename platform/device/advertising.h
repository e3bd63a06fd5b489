#pragma once

namespace platform {

// The advertising layer. No advertising network is part of the system: a request is
// written to the log and nothing is shown.
class Advertising {
public:
    static void show_splash();
    static int splash_requests();
};

} // namespace platform
