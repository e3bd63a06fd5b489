#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRgb>
#include <QTcpServer>
#include <QUrl>

#include <optional>

class QTcpSocket;

// A small HTTP/1.1 server on the loopback interface that a test starts and stops
// itself, to play whatever service the code under test talks to. Routes map a method
// and a path (without the query) to an answer; every request is kept for assertions.
// It runs on the test's own thread, so its answers go out while the test steps frames.
// Request bodies are read by their Content-Length (chunked uploads are not understood).
class LoopbackServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Answer only after this many milliseconds.
        int delay_milliseconds = 0;
        // Hold the answer until the test releases it.
        bool held = false;
        // Close the connection instead of answering.
        bool close_without_answer = false;
    };

    struct Request {
        QByteArray method;
        // The request target as sent: path and query.
        QByteArray target;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
    };

    // Listens on 127.0.0.1 at a free port.
    LoopbackServer();
    ~LoopbackServer() override;

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& path) const;

    // Any method when `method` is empty; a route for a method wins over one for any.
    void route(const QByteArray& path, Answer answer, const QByteArray& method = {});
    void route_ok(const QByteArray& path, const QByteArray& body, const QByteArray& content_type = {});

    const QList<Request>& requests() const { return m_requests; }
    qsizetype count(const QByteArray& path) const;
    qsizetype held_count() const { return m_held.size(); }
    // Connections open now; a client that aborts closes its own.
    qsizetype connection_count() const { return m_connections.size(); }
    // Sends up to `count` held answers (all when negative), oldest first.
    void release(qsizetype count = -1);

    // The request line and headers at the start of `buffer`, and how many bytes they take;
    // none while the head is incomplete. The body is left to the caller.
    static std::optional<Request> read_head(const QByteArray& buffer, qsizetype& head_size);

    // Bodies for routes.
    static QByteArray png(int width, int height, QRgb colour = 0xff3366cc);
    static QByteArray wav(int milliseconds = 100);

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool answering = false;
    };

    void accept();
    void read(QTcpSocket* socket);
    std::optional<Request> take_request(Connection& connection);
    void answer(QTcpSocket* socket, const Request& request);
    void send(QPointer<QTcpSocket> socket, const Answer& answer, bool keep_alive);
    const Answer& find(const Request& request) const;

    QTcpServer m_server;
    QHash<QTcpSocket*, Connection> m_connections;
    QHash<QByteArray, Answer> m_routes;
    QList<Request> m_requests;
    struct Held {
        QPointer<QTcpSocket> socket;
        Answer answer;
        bool keep_alive = true;
    };
    QList<Held> m_held;
    Answer m_not_found;
};
