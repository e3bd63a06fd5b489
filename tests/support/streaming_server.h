#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A loopback HTTP server whose every answer is a body made as it goes, for fetches that must
// give up part way: a body far larger than anything may keep, written only as fast as the
// client takes it, or a trickle of a few bytes at an interval, or the headers and then
// silence. It runs on the test's own thread, so it answers while the test steps frames.
class StreamingServer : public QObject {
public:
    struct Body {
        qint64 size = 0;
        // The size is sent as Content-Length; otherwise the body ends when the connection does.
        bool declared = true;
        // The bytes of one step. Steps follow one another as the connection drains, or one at
        // each interval when that is above zero.
        qint64 step_bytes = 64 * 1024;
        int interval_milliseconds = 0;
    };

    // Listens on 127.0.0.1 at a free port.
    explicit StreamingServer(Body body);
    ~StreamingServer() override;

    QUrl url(const QString& path) const;
    // Body bytes handed to the connections so far.
    qint64 bytes_sent() const { return m_sent; }
    qsizetype requests() const { return m_requests; }

private:
    // What one connection has read and written.
    struct Stream {
        QByteArray request;
        bool started = false;
        qint64 written = 0;
    };

    void accept();
    void read(QTcpSocket* socket, Stream& stream);
    void step(QTcpSocket* socket, Stream& stream);

    Body m_body;
    QTcpServer m_server;
    qint64 m_sent = 0;
    qsizetype m_requests = 0;
};
