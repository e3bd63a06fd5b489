#pragma once

class QNetworkAccessManager;

namespace platform {

// The application's one network access manager, so that every request shares its
// connections, its redirect policy and its caches. It lives as long as the Qt
// application object that owns it.
class Network {
public:
    static QNetworkAccessManager& manager();
};

} // namespace platform
