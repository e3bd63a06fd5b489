#pragma once

#include "platform/engine/expected.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

class QNetworkReply;

namespace platform {

// The access to one Dropbox account: a long-lived access token, or a refresh token and
// the app key it was issued to, exchanged at oauth2/token for a short-lived access token
// that is exchanged again shortly before it expires. The tokens never leave this object
// except in the Authorization header of a request.
class DropboxAccess : public QObject {
    Q_OBJECT
public:
    using TokenHandler = std::function<void(Expected<QString>)>;

    explicit DropboxAccess(QObject* parent = nullptr);
    ~DropboxAccess() override;

    void use_token(const QString& token);
    void use_refresh_token(const QString& refresh_token, const QString& app_key);
    // Where oauth2/token is asked.
    void set_api_address(const QUrl& address) { m_api_address = address; }
    // A short-lived token counts as expired this long before Dropbox says it expires.
    void set_renewal_margin_seconds(int seconds) { m_renewal_margin_seconds = seconds; }

    bool is_configured() const;
    bool can_renew() const { return !m_refresh_token.isEmpty(); }

    // Gives a token that is still good, exchanging the refresh token first when needed:
    // at once when one is at hand, later otherwise. A failure says why, without secrets.
    void request_token(TokenHandler handler);
    // Dropbox said the token expired: the next request exchanges the refresh token again.
    void expire();
    // The text with every secret this access holds blotted out.
    QString without_secrets(QString text) const;

private:
    void exchange();
    void finish_exchange(QNetworkReply* reply);
    void answer_waiting(const Expected<QString>& token);

    QString m_long_lived_token;
    QString m_refresh_token;
    QString m_app_key;
    QUrl m_api_address;
    int m_renewal_margin_seconds = 300;

    QString m_short_lived_token;
    QDeadlineTimer m_expiry{QDeadlineTimer::Forever};
    QPointer<QNetworkReply> m_exchange;
    std::vector<TokenHandler> m_waiting;
};

} // namespace platform
