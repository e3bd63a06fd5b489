#pragma once

#include "tests/support/loopback_server.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QUrl>

#include <optional>

class QTcpSocket;

// The Dropbox API on the loopback interface, for the upload endpoints and oauth2/token.
// It checks what the real API checks (the bearer token, the Dropbox-API-Arg header as
// ASCII JSON, the session offsets) and keeps what was uploaded. Request bodies are taken
// in as they arrive, so a large upload never sits whole in its buffers unless it is kept.
// A test can make an endpoint fail, throttle or stall for its next calls.
class DropboxFake : public QObject {
    Q_OBJECT
public:
    enum class Keeping { bytes, sizes };

    struct Fault {
        int status = 500;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Take the request in, then never answer.
        bool stall = false;
        // Do what was asked, then give this answer instead, as when an answer is lost.
        bool done_first = false;
    };

    struct Call {
        QByteArray endpoint;
        QByteArray authorization;
        QByteArray argument_header;
        QJsonObject argument;
        qint64 body_size = 0;
        // When the request had arrived whole, from the fake's start.
        qint64 arrived_milliseconds = 0;
        int status = 0;
    };

    explicit DropboxFake(Keeping keeping = Keeping::bytes);
    ~DropboxFake() override;

    // The base address of both the API and the content endpoints.
    QUrl address() const;

    void accept_token(const QByteArray& token) { m_tokens.insert(token); }
    // Answers oauth2/token for this refresh token and app key with tokens "short-1",
    // "short-2", ... that live `expires_in` seconds.
    void issue_tokens(const QByteArray& refresh_token, const QByteArray& app_key, int expires_in);
    // The short-lived tokens issued so far answer 401 expired_access_token from now on.
    void expire_issued_tokens();

    // The next call of `endpoint` ("/2/files/upload", ...) gets this answer instead.
    void fail_next(const QByteArray& endpoint, const Fault& fault);
    static Fault throttled(int retry_after_seconds);
    static Fault conflict(const QByteArray& error_summary);

    const QList<Call>& calls() const { return m_calls; }
    qsizetype count(const QByteArray& endpoint) const;
    qsizetype token_exchanges() const { return m_token_exchanges; }
    // Stalled calls whose connection the client has since closed.
    qsizetype abandoned_stalls() const { return m_abandoned_stalls; }
    qsizetype stalled() const { return m_stalled.size(); }
    // What is stored at a path (as the client wrote it); none when nothing is.
    std::optional<QByteArray> file(const QString& path) const;
    qint64 stored_size(const QString& path) const { return m_sizes.value(path.toLower(), -1); }
    // Request bytes taken in so far.
    qint64 bytes_received() const { return m_bytes_received; }

private:
    // A request whose body is still coming in.
    struct Request : LoopbackServer::Request {
        qint64 length = 0;
        qint64 received = 0;
    };
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray head;
        std::optional<Request> request;
        bool stalled = false;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    struct Session {
        QByteArray bytes;
        qint64 size = 0;
    };

    void accept();
    void read(QTcpSocket* socket);
    bool take_head(Connection& connection);
    void take_body(Connection& connection, QByteArray& data);
    void serve(Connection& connection);
    Answer answer(const Request& request, Call& call);
    Answer exchange_token(const Request& request);
    std::optional<Answer> refuse_access(const QByteArray& authorization) const;
    Answer upload(const QByteArray& endpoint, const QJsonObject& argument, const Request& request);
    std::optional<Answer> check_cursor(const QJsonObject& cursor) const;
    Answer store(const QString& path, const QString& mode, const QByteArray& bytes, qint64 size);
    void send(QTcpSocket* socket, const Answer& answer);

    Keeping m_keeping;
    QTcpServer m_server;
    QElapsedTimer m_clock;
    QHash<QTcpSocket*, Connection> m_connections;
    QSet<QByteArray> m_tokens;
    QSet<QByteArray> m_issued;
    QSet<QByteArray> m_expired;
    QByteArray m_refresh_token;
    QByteArray m_app_key;
    int m_expires_in = 14400;
    QHash<QByteArray, QList<Fault>> m_faults;
    QHash<QString, Session> m_sessions;
    QHash<QString, QByteArray> m_files;
    QHash<QString, qint64> m_sizes;
    QHash<QString, QString> m_display_paths;
    QSet<QTcpSocket*> m_stalled;
    QList<Call> m_calls;
    qsizetype m_token_exchanges = 0;
    qsizetype m_abandoned_stalls = 0;
    qint64 m_bytes_received = 0;
    int m_next_session = 1;
    int m_next_revision = 1;
};
