#pragma once

#include "platform/modules/sound.h"
#include "platform/resources/picture.h"

#include <QByteArray>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;

namespace platform {

class Configuration;

// What a fetch is for, which sets the largest body it takes.
enum class ResourceKind { text, picture, sound, any };

// What a fetch accepts before it gives up. No transfer has a deadline: a large body on a slow
// line arrives as long as it keeps coming at the least rate, and a server that stops sending,
// or trickles, is cut off at the end of the window in which it sent too little.
struct FetchLimits {
    qint64 largest_picture = qint64(64) << 20;
    qint64 largest_sound = qint64(256) << 20;
    qint64 largest_text = qint64(64) << 20;
    // Fewer bytes than this within one window fail the transfer.
    qint64 least_bytes_per_window = 16 * 1024;
    std::chrono::milliseconds window{30000};

    // The largest body of a kind; any kind takes the largest of them all.
    qint64 largest(ResourceKind kind) const;

    // The limits of the settings tamannoMaximoImagen, tamannoMaximoSonido, tamannoMaximoTexto,
    // bytesMinimosVentana and ventanaTransferencia, which their checks keep whole and positive.
    static FetchLimits from(const Configuration& configuration);
};

// A fetch of one resource by address (file:, http:, https:) through the shared network
// access manager. It finishes in a later frame, never inside the call that issues it;
// then it offers the error text (empty on success) and the body as text, as a picture
// and as a sound. Other schemes fail with an error text. Dropping the last reference to
// an unfinished request aborts it.
class ResourceRequest : public std::enable_shared_from_this<ResourceRequest> {
public:
    static std::shared_ptr<ResourceRequest> issue(const QUrl& address, ResourceKind kind = ResourceKind::any);
    // A request that could not be issued; it finishes, with this error, in the next
    // pass of the event loop like any other.
    static std::shared_ptr<ResourceRequest> failed(const QUrl& address, const QString& error);

    // The limits of the requests issued from now on.
    static const FetchLimits& limits();
    static void set_limits(const FetchLimits& limits);

    ~ResourceRequest();
    ResourceRequest(const ResourceRequest&) = delete;
    ResourceRequest& operator=(const ResourceRequest&) = delete;

    const QUrl& address() const { return m_address; }
    bool is_done() const { return m_done; }
    // Calls back once, when the request finishes (at once if it has), so that whoever waits
    // for it need not ask in every frame.
    void when_done(std::function<void()> callback);
    // Empty when the fetch succeeded.
    const QString& error() const { return m_error; }
    // The error text with the address, in any of the forms a message may write it, replaced
    // by stand_in: for a log that must not hold what the address carries.
    QString error_naming_address(const QString& stand_in) const;
    const QByteArray& body() const { return m_body; }
    // The body's bytes taken from the network so far, kept or (after a failure) dropped.
    qint64 bytes_received() const { return m_received; }

    // The body as text (UTF-8 unless a byte-order mark says otherwise), or none when
    // the bytes are not valid in that encoding or hold a NUL character.
    std::optional<QString> text() const;
    // The size a picture body declares in its header, read without decoding it; none when no
    // decoder knows the body.
    std::optional<QSize> picture_size() const;
    // The body decoded as a picture, or null when no decoder accepts it. Pictures up to
    // largest_side in each direction are decoded even where they pass Qt's default limit on
    // the memory one picture may take.
    std::shared_ptr<Picture> picture(int largest_side = 0) const;
    // The body as a sound to be streamed, or null when it is not an audio file.
    std::shared_ptr<Sound> sound() const;

private:
    ResourceRequest(QUrl address, qint64 largest_body, FetchLimits limits);
    void watch(QNetworkReply* reply);
    void check_declared_size(QNetworkReply& reply);
    void take(QNetworkReply& reply);
    void check_rate();
    void end(QNetworkReply& reply);
    void give_up(const QString& error);
    void finish(QString error, QByteArray body);

    QUrl m_address;
    qint64 m_largest_body = 0;
    FetchLimits m_limits;
    bool m_done = false;
    QString m_error;
    QByteArray m_body;
    qint64 m_received = 0;
    qint64 m_received_in_window = 0;
    QPointer<QNetworkReply> m_reply;
    std::vector<std::function<void()>> m_when_done;
};

} // namespace platform
