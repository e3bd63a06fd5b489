#pragma once

#include "platform/picture.h"
#include "platform/sound.h"

#include <QByteArray>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkReply;

namespace platform {

// A fetch of one resource by address (file:, http:, https:) through the shared network
// access manager. It finishes in a later frame, never inside the call that issues it;
// then it offers the error text (empty on success) and the body as text, as a picture
// and as a sound. Other schemes fail with an error text. Dropping the last reference to
// an unfinished request aborts it.
class ResourceRequest {
public:
    static std::shared_ptr<ResourceRequest> issue(const QUrl& address);
    // A request that could not be issued; it finishes, with this error, in the next
    // pass of the event loop like any other.
    static std::shared_ptr<ResourceRequest> failed(const QUrl& address, const QString& error);

    ~ResourceRequest();
    ResourceRequest(const ResourceRequest&) = delete;
    ResourceRequest& operator=(const ResourceRequest&) = delete;

    const QUrl& address() const { return m_address; }
    bool is_done() const { return m_done; }
    // Empty when the fetch succeeded.
    const QString& error() const { return m_error; }
    const QByteArray& body() const { return m_body; }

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
    explicit ResourceRequest(QUrl address);
    void finish(QString error, QByteArray body);

    QUrl m_address;
    bool m_done = false;
    QString m_error;
    QByteArray m_body;
    QPointer<QNetworkReply> m_reply;
};

} // namespace platform
