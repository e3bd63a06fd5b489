/*
 * Hands out tokens through callbacks. request_token answers at once when it has a long-lived
 * token, no configuration or a short-lived token still good; otherwise the handler joins m_waiting
 * and one exchange runs for the whole queue. finish_exchange stores the new token with its
 * deadline, or words an error, and answer_waiting passes that one result to all who wait.
 */
#include "platform/cloud/dropbox_access.h"

#include "platform/resources/network.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace platform {

DropboxAccess::DropboxAccess(QObject* parent) : QObject(parent) {}

DropboxAccess::~DropboxAccess()
{
    if (m_exchange) {
        // abort emits finished at once, which would run finish_exchange on an object being
        // destroyed, so the connection goes first.
        m_exchange->disconnect(this);
        m_exchange->abort();
        m_exchange->deleteLater();
    }
}

void DropboxAccess::use_token(const QString& token)
{
    m_long_lived_token = token;
    m_refresh_token.clear();
    m_app_key.clear();
    expire();
}

void DropboxAccess::use_refresh_token(const QString& refresh_token, const QString& app_key)
{
    m_long_lived_token.clear();
    m_refresh_token = refresh_token;
    m_app_key = app_key;
    expire();
}

bool DropboxAccess::is_configured() const
{
    return !m_long_lived_token.isEmpty() || (!m_refresh_token.isEmpty() && !m_app_key.isEmpty());
}

void DropboxAccess::request_token(TokenHandler handler)
{
    if (!m_long_lived_token.isEmpty()) {
        handler(m_long_lived_token);
        return;
    }
    if (!is_configured()) {
        handler(unexpected(QStringLiteral("No Dropbox access is configured: set dropboxToken, or "
                                          "dropboxRefreshToken with dropboxAppKey")));
        return;
    }
    if (!m_short_lived_token.isEmpty() && !m_expiry.hasExpired()) {
        handler(m_short_lived_token);
        return;
    }
    // Uploads that start together share one exchange.
    m_waiting.push_back(std::move(handler));
    // m_exchange stays set until finish_exchange clears it, which is what keeps a second exchange
    // from starting.
    if (!m_exchange)
        exchange();
}

void DropboxAccess::expire()
{
    m_short_lived_token.clear();
    m_expiry = QDeadlineTimer(0);
}

QString DropboxAccess::without_secrets(QString text) const
{
    // Empty members are skipped because replacing an empty string would put the marker between all
    // the characters.
    for (const QString* secret : {&m_long_lived_token, &m_refresh_token, &m_short_lived_token})
        if (!secret->isEmpty())
            text.replace(*secret, QStringLiteral("(secret)"));
    return text;
}

void DropboxAccess::exchange()
{
    QUrl address = m_api_address;
    address.setPath(address.path() + QStringLiteral("/oauth2/token"));
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Percent-encoding keeps characters such as & or + in a value from being read as form syntax.
    const QByteArray form = QByteArrayLiteral("grant_type=refresh_token&refresh_token=") +
                            QUrl::toPercentEncoding(m_refresh_token) + QByteArrayLiteral("&client_id=") +
                            QUrl::toPercentEncoding(m_app_key);
    QNetworkReply* reply = Network::manager().post(request, form);
    m_exchange = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish_exchange(reply); });
}

void DropboxAccess::finish_exchange(QNetworkReply* reply)
{
    reply->deleteLater();
    // Cleared before the handlers are answered, so one that asks again after expiry can start a
    // new exchange.
    m_exchange.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    const QString token = answer.value(QStringLiteral("access_token")).toString();
    if (status == 200 && !token.isEmpty()) {
        m_short_lived_token = token;
        const qint64 lifetime = answer.value(QStringLiteral("expires_in")).toInteger(4 * 60 * 60);
        // An expires_in of 14400 with a margin of 300 gives 14100 seconds, in milliseconds for the
        // timer. A lifetime below the margin gives 0: those waiting still get the token, but the
        // next request exchanges again.
        m_expiry = QDeadlineTimer(std::max<qint64>(0, lifetime - m_renewal_margin_seconds) * 1000);
        answer_waiting(token);
        return;
    }
    // Only the error's code is repeated: its description is the server's free text.
    const QString reason = status == 0
                               ? reply->errorString()
                               : QStringLiteral("status ") + QString::number(status) + QStringLiteral(" ") +
                                     answer.value(QStringLiteral("error")).toString();
    answer_waiting(
        unexpected(without_secrets(QStringLiteral("Dropbox did not renew the access: ") + reason)));
}

void DropboxAccess::answer_waiting(const Expected<QString>& token)
{
    // Emptying m_waiting first lets a handler call request_token, which may push to m_waiting,
    // without disturbing this loop.
    auto waiting = std::exchange(m_waiting, {});
    for (auto& handler : waiting)
        handler(token);
}

} // namespace platform
