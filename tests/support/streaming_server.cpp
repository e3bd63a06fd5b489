/*
 * Serves a generated body of 'k' bytes over loopback HTTP, paced by a timer or by how fast the
 * client drains the socket. Each connection has its own stream state: the request is gathered
 * until its head is complete, then the response head goes out and the pacing is chosen. Each step
 * writes one chunk, and the one that reaches the configured size closes the connection.
 */
#include "tests/support/streaming_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

StreamingServer::StreamingServer(Body body) : m_body(body)
{
    connect(&m_server, &QTcpServer::newConnection, this, &StreamingServer::accept);
    m_server.listen(QHostAddress::LocalHost, 0);
}

StreamingServer::~StreamingServer()
{
    m_server.close();
}

QUrl StreamingServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void StreamingServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto stream = std::make_shared<Stream>();
        // This handler's shared pointer keeps the stream alive as long as the socket, so the
        // references captured by the pacing handlers stay valid.
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, stream] { read(socket, *stream); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// The head once the request has arrived, then the body step by step.
void StreamingServer::read(QTcpSocket* socket, Stream& stream)
{
    stream.request += socket->readAll();
    if (stream.started || !stream.request.contains("\r\n\r\n"))
        return;
    stream.started = true;
    ++m_requests;
    // One answer a connection: the next request comes on a connection of its own.
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n";
    // Without a declared length, the client learns where the body ends from the connection
    // closing.
    if (m_body.declared)
        head += "Content-Length: " + QByteArray::number(m_body.size) + "\r\n";
    socket->write(head + "\r\n");
    if (m_body.interval_milliseconds > 0) {
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [this, socket, &stream] { step(socket, stream); });
        timer->start(m_body.interval_milliseconds);
        return;
    }
    // Only as fast as the client takes it, so that the server itself holds little.
    connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket, &stream] {
        if (socket->bytesToWrite() < m_body.step_bytes)
            step(socket, stream);
    });
    step(socket, stream);
}

void StreamingServer::step(QTcpSocket* socket, Stream& stream)
{
    const qint64 left = m_body.size - stream.written;
    if (left <= 0)
        return;
    // The last chunk may be shorter: a size of 10 with steps of 4 goes out as 4, 4 and 2.
    const qint64 bytes = std::min(left, m_body.step_bytes);
    socket->write(QByteArray(static_cast<qsizetype>(bytes), 'k'));
    stream.written += bytes;
    m_sent += bytes;
    if (stream.written == m_body.size)
        socket->disconnectFromHost();
}
