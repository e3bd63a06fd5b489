#include "platform/network.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace platform {

QNetworkAccessManager& Network::manager()
{
    // Owned by the application object, so it goes before Qt shuts down rather than
    // after it, as a plain static would.
    static QPointer<QNetworkAccessManager> shared;
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return *shared;
}

} // namespace platform
