#include "platform/resources/resource_request.h"

#include "platform/files/configuration.h"
#include "platform/resources/network.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <utility>

namespace platform {

namespace {

// The reply keeps no more than this of a body the request has not taken yet, so that a
// fast server cannot fill memory past the largest body while the interface thread is busy.
constexpr qint64 read_buffer_bytes = qint64(1) << 20;

FetchLimits& current_limits()
{
    static FetchLimits limits;
    return limits;
}

QString seconds_text(std::chrono::milliseconds duration)
{
    return QString::number(double(duration.count()) / 1000.0, 'g', 6) + QStringLiteral(" s");
}

qint64 whole_setting(const Configuration& configuration, const char* name, qint64 fallback)
{
    bool whole = false;
    const qint64 value = configuration.text(QString::fromLatin1(name)).toLongLong(&whole);
    return whole && value > 0 ? value : fallback;
}

} // namespace

qint64 FetchLimits::largest(ResourceKind kind) const
{
    switch (kind) {
    case ResourceKind::text:
        return largest_text;
    case ResourceKind::picture:
        return largest_picture;
    case ResourceKind::sound:
        return largest_sound;
    case ResourceKind::any:
        break;
    }
    return std::max({largest_text, largest_picture, largest_sound});
}

FetchLimits FetchLimits::from(const Configuration& configuration)
{
    const FetchLimits built_in;
    FetchLimits limits;
    limits.largest_picture = whole_setting(configuration, "tamannoMaximoImagen", built_in.largest_picture);
    limits.largest_sound = whole_setting(configuration, "tamannoMaximoSonido", built_in.largest_sound);
    limits.largest_text = whole_setting(configuration, "tamannoMaximoTexto", built_in.largest_text);
    limits.least_bytes_per_window =
        whole_setting(configuration, "bytesMinimosVentana", built_in.least_bytes_per_window);
    limits.window = std::chrono::milliseconds(
        whole_setting(configuration, "ventanaTransferencia", built_in.window.count()));
    return limits;
}

const FetchLimits& ResourceRequest::limits()
{
    return current_limits();
}

void ResourceRequest::set_limits(const FetchLimits& limits)
{
    current_limits() = limits;
}

ResourceRequest::ResourceRequest(QUrl address, qint64 largest_body, FetchLimits limits)
    : m_address(std::move(address)), m_largest_body(largest_body), m_limits(std::move(limits))
{
}

ResourceRequest::~ResourceRequest()
{
    // The reply stays connected: its abort travels to the network layer by its own signals
    // (cutting them left the transfer running), and the finish it reports finds no owner.
    if (m_reply) {
        m_reply->abort();
        m_reply->deleteLater();
    }
}

std::shared_ptr<ResourceRequest> ResourceRequest::issue(const QUrl& address, ResourceKind kind)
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
    const FetchLimits& limits = current_limits();
    std::shared_ptr<ResourceRequest> request(new ResourceRequest(address, limits.largest(kind), limits));
    request->watch(Network::manager().get(QNetworkRequest(address)));
    return request;
}

void ResourceRequest::watch(QNetworkReply* reply)
{
    m_reply = reply;
    reply->setReadBufferSize(std::min(read_buffer_bytes, m_largest_body + 1));
    // The reply and its rate check tell their news through the event loop, so the request
    // never finishes inside the call that issued it. Each handler finds the request gone, or
    // done, once it has given up.
    std::weak_ptr<ResourceRequest> weak = weak_from_this();
    const auto owner = [weak]() -> std::shared_ptr<ResourceRequest> {
        auto owner = weak.lock();
        return owner && !owner->m_done ? owner : nullptr;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [owner, reply] {
        if (auto request = owner())
            request->check_declared_size(*reply);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [owner, reply] {
        if (auto request = owner())
            request->take(*reply);
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [owner, reply] {
        reply->deleteLater();
        if (auto request = owner())
            request->end(*reply);
    });
    auto* rate = new QTimer(reply);
    rate->setInterval(m_limits.window);
    QObject::connect(rate, &QTimer::timeout, reply, [owner] {
        if (auto request = owner())
            request->check_rate();
    });
    rate->start();
}

void ResourceRequest::check_declared_size(QNetworkReply& reply)
{
    bool known = false;
    const qint64 declared = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && declared > m_largest_body)
        give_up(QStringLiteral("The body of %1 bytes is larger than the limit of %2 bytes")
                    .arg(declared)
                    .arg(m_largest_body));
}

void ResourceRequest::take(QNetworkReply& reply)
{
    // One byte past the limit is enough to know the body is too large.
    const qint64 room = m_largest_body + 1 - m_body.size();
    const QByteArray chunk = reply.read(std::min(reply.bytesAvailable(), room));
    m_body.append(chunk);
    m_received += chunk.size();
    m_received_in_window += chunk.size();
    if (m_body.size() > m_largest_body)
        give_up(QStringLiteral("The body is larger than the limit of %1 bytes").arg(m_largest_body));
}

void ResourceRequest::check_rate()
{
    const qint64 received = std::exchange(m_received_in_window, 0);
    if (received >= m_limits.least_bytes_per_window)
        return;
    if (received == 0)
        give_up(QStringLiteral("Nothing arrived in ") + seconds_text(m_limits.window));
    else
        give_up(QStringLiteral("Only %1 bytes arrived in %2, fewer than %3")
                    .arg(received)
                    .arg(seconds_text(m_limits.window))
                    .arg(m_limits.least_bytes_per_window));
}

void ResourceRequest::end(QNetworkReply& reply)
{
    m_reply = nullptr;
    if (reply.error() != QNetworkReply::NoError) {
        finish(reply.errorString(), {});
        return;
    }
    // What the last signal left in the reply.
    while (!m_done && reply.bytesAvailable() > 0)
        take(reply);
    if (!m_done)
        finish({}, std::exchange(m_body, {}));
}

void ResourceRequest::give_up(const QString& error)
{
    finish(error, {});
    // The reply's finish, which the abort may report at once, finds the request done.
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

std::shared_ptr<ResourceRequest> ResourceRequest::failed(const QUrl& address, const QString& error)
{
    std::shared_ptr<ResourceRequest> request(new ResourceRequest(address, 0, current_limits()));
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
    for (const auto& callback : std::exchange(m_when_done, {}))
        callback();
}

void ResourceRequest::when_done(std::function<void()> callback)
{
    if (m_done)
        callback();
    else
        m_when_done.push_back(std::move(callback));
}

QString ResourceRequest::error_naming_address(const QString& stand_in) const
{
    QString text = m_error;
    for (const QString& form :
         {m_address.toString(QUrl::FullyEncoded), m_address.toString(), m_address.toDisplayString()})
        if (!form.isEmpty())
            text.replace(form, stand_in);
    return text;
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
