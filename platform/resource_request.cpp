#include "platform/resource_request.h"

#include "platform/network.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace platform {

namespace {

// A server that stops sending must not hold a fetch (and its slot) for ever.
constexpr int transfer_timeout_milliseconds = 60000;

} // namespace

ResourceRequest::ResourceRequest(QUrl address) : m_address(std::move(address)) {}

ResourceRequest::~ResourceRequest()
{
    // The reply stays connected: its abort travels to the network layer by its own signals
    // (cutting them left the transfer running), and the finish it reports finds no owner.
    if (m_reply) {
        m_reply->abort();
        m_reply->deleteLater();
    }
}

std::shared_ptr<ResourceRequest> ResourceRequest::issue(const QUrl& address)
{
    // Addresses come from novel files too: only local files and the web are fetched,
    // never the application's own resources or other handlers of the network layer.
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("file") && scheme != QLatin1String("http") &&
        scheme != QLatin1String("https"))
        return failed(address, QStringLiteral("Unsupported address: ") + address.toString());
    // "file::/..." would open an embedded file: Qt's files read ":/..." from the resources.
    if (scheme == QLatin1String("file") && address.toLocalFile().startsWith(u':'))
        return failed(address, QStringLiteral("Not a file of the file system: ") + address.toString());
    std::shared_ptr<ResourceRequest> request(new ResourceRequest(address));
    QNetworkRequest network_request(address);
    network_request.setTransferTimeout(transfer_timeout_milliseconds);
    QNetworkReply* reply = Network::manager().get(network_request);
    request->m_reply = reply;
    // The reply tells its end through the event loop, so it never finishes inside this call.
    std::weak_ptr<ResourceRequest> weak = request;
    QObject::connect(reply, &QNetworkReply::finished, reply, [weak, reply] {
        reply->deleteLater();
        auto owner = weak.lock();
        if (!owner)
            return;
        owner->m_reply = nullptr;
        const bool failed = reply->error() != QNetworkReply::NoError;
        owner->finish(failed ? reply->errorString() : QString(), failed ? QByteArray() : reply->readAll());
    });
    return request;
}

std::shared_ptr<ResourceRequest> ResourceRequest::failed(const QUrl& address, const QString& error)
{
    std::shared_ptr<ResourceRequest> request(new ResourceRequest(address));
    std::weak_ptr<ResourceRequest> weak = request;
    QTimer::singleShot(0, [weak, error] {
        if (auto owner = weak.lock())
            owner->finish(error.isEmpty() ? QStringLiteral("Cannot fetch") : error, {});
    });
    return request;
}

void ResourceRequest::finish(QString error, QByteArray body)
{
    m_error = std::move(error);
    m_body = std::move(body);
    m_done = true;
}

std::optional<QString> ResourceRequest::text() const
{
    const auto encoding = QStringConverter::encodingForData(m_body).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(m_body);
    if (decoder.hasError() || text.contains(QChar::Null))
        return std::nullopt;
    return text;
}

std::optional<QSize> ResourceRequest::picture_size() const
{
    QBuffer buffer;
    buffer.setData(m_body);
    const QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

std::shared_ptr<Picture> ResourceRequest::picture(int largest_side) const
{
    QBuffer buffer;
    buffer.setData(m_body);
    QImageReader reader(&buffer);
    // Four bytes to a pixel, in whole megabytes.
    const qint64 largest_bytes = qint64(largest_side) * largest_side * 4;
    const int largest_megabytes = static_cast<int>(std::min<qint64>((largest_bytes >> 20) + 1, INT_MAX));
    if (largest_megabytes > reader.allocationLimit())
        reader.setAllocationLimit(largest_megabytes);
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    return std::make_shared<Picture>(image);
}

std::shared_ptr<Sound> ResourceRequest::sound() const
{
    return Sound::from_body(m_body, m_address);
}

} // namespace platform
