#include "platform/resources/network.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace platform {

namespace {

QPointer<QNetworkAccessManager>& shared_manager()
{
    static QPointer<QNetworkAccessManager> shared;
    return shared;
}

} // namespace

QNetworkAccessManager& Network::manager()
{
    // Owned by the application object, so it goes before Qt shuts down rather than
    // after it, as a plain static would.
    auto& shared = shared_manager();
    if (!shared)
        shared = new QNetworkAccessManager(QCoreApplication::instance());
    return *shared;
}

void Network::shut_down()
{
    delete shared_manager().data();
}

} // namespace platform
