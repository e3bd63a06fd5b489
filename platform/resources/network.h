#pragma once

class QNetworkAccessManager;

namespace platform {

// The application's one network access manager, so that every request shares its
// connections, its redirect policy and its caches. It lives as long as the Qt
// application object that owns it.
class Network {
public:
    static QNetworkAccessManager& manager();

    // Ends the manager, and with it its worker thread, while the application object still
    // exists. Left to the application's own teardown, the thread can still deliver an event
    // after the application is gone, which crashes at exit when a request was in flight.
    static void shut_down();
};

} // namespace platform
