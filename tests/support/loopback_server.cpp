/*
 * Answers HTTP requests through Qt's event loop, with one buffer and one busy flag for each
 * connection. Incoming bytes go from read through take_request to answer, which looks up the route
 * and then sends at once, after a timer, or when release is called. All three ways end in send,
 * which clears the busy flag on a kept connection and schedules the next buffered request. Sockets
 * are held by guarded pointers, because a client may leave before its answer is due.
 */
#include "tests/support/loopback_server.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <optional>

namespace {

// An empty method gives a key that begins with the space, such as " /a", apart from "GET /a"; find
// relies on this for its fallback.
QByteArray route_key(const QByteArray& method, const QByteArray& path)
{
    return method + ' ' + path;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Names match without regard to case and the first match wins. An absent header and an empty one
// both give an empty value.
QByteArray LoopbackServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

LoopbackServer::LoopbackServer()
{
    m_not_found.status = 404;
    m_not_found.body = "Not Found";
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackServer::accept);
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LoopbackServer::~LoopbackServer()
{
    m_server.close();
    const auto connections = m_connections.values();
    m_connections.clear();
    for (const auto& connection : connections) {
        if (!connection.socket)
            continue;
        // abort() can emit disconnected, so the handlers are cut off first; they would otherwise
        // run while this object is being torn down.
        connection.socket->disconnect(this);
        connection.socket->abort();
    }
}

QUrl LoopbackServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void LoopbackServer::route(const QByteArray& path, Answer answer, const QByteArray& method)
{
    m_routes.insert(route_key(method, path), std::move(answer));
}

void LoopbackServer::route_ok(const QByteArray& path, const QByteArray& body, const QByteArray& content_type)
{
    Answer answer;
    answer.body = body;
    if (!content_type.isEmpty())
        answer.headers.append({"Content-Type", content_type});
    route(path, std::move(answer));
}

qsizetype LoopbackServer::count(const QByteArray& path) const
{
    return std::count_if(m_requests.begin(), m_requests.end(),
                         [&](const Request& request) { return request.path == path; });
}

void LoopbackServer::release(qsizetype count)
{
    // A negative count never reaches zero by counting down, so the loop then runs until the list
    // is empty. With three answers held, release(2) leaves the newest.
    while (!m_held.isEmpty() && count != 0) {
        Held held = m_held.takeFirst();
        held.answer.held = false;
        send(held.socket, held.answer, held.keep_alive);
        --count;
    }
}

void LoopbackServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_connections.insert(socket, Connection{socket, {}, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackServer::read(QTcpSocket* socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // Bytes are stored even while an answer is pending, so a request sent early is kept for later.
    found->buffer += socket->readAll();
    // One request at a time per connection: the next is read once this one is answered.
    if (found->answering)
        return;
    if (auto request = take_request(*found)) {
        // Set before answer(), which may send at once and clear the flag again. Set afterwards, it
        // would stay true and the connection would serve nothing more.
        found->answering = true;
        m_requests.append(*request);
        answer(socket, *request);
    }
}

std::optional<LoopbackServer::Request> LoopbackServer::read_head(const QByteArray& buffer,
                                                                 qsizetype& head_size)
{
    const qsizetype head_end = buffer.indexOf("\r\n\r\n");
    if (head_end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(head_end).split('\n');
    Request request;
    // "GET /a?b=1 HTTP/1.1" gives the method "GET", the target "/a?b=1" and the path "/a".
    // Trimming removes the carriage return left by the split, and value() gives empty parts for a
    // short line.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    request.path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                       : request.target.indexOf('?'));
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line = lines[index].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    head_size = head_end + 4;
    return request;
}

// Takes one whole request off the front of the buffer. Until head and body have both arrived the
// buffer is left untouched, and the head is parsed again on the next read. Without a
// Content-Length the length is 0, so the request ends with its head.
std::optional<LoopbackServer::Request> LoopbackServer::take_request(Connection& connection)
{
    qsizetype body_start = 0;
    std::optional<Request> request = read_head(connection.buffer, body_start);
    if (!request)
        return std::nullopt;
    const qsizetype length = request->header("Content-Length").toLongLong();
    if (connection.buffer.size() - body_start < length)
        return std::nullopt;
    request->body = connection.buffer.mid(body_start, length);
    connection.buffer.remove(0, body_start + length);
    return request;
}

// The result refers into m_routes or to m_not_found, so it must not be kept across a later change
// of routes; answers sent later are copied for that reason.
const LoopbackServer::Answer& LoopbackServer::find(const Request& request) const
{
    auto found = m_routes.find(route_key(request.method, request.path));
    if (found == m_routes.end())
        found = m_routes.find(route_key({}, request.path));
    return found == m_routes.end() ? m_not_found : *found;
}

void LoopbackServer::answer(QTcpSocket* socket, const Request& request)
{
    const Answer& answer = find(request);
    const bool keep_alive = request.header("Connection").compare("close", Qt::CaseInsensitive) != 0;
    // Becomes null when the socket is deleted, which makes send drop a held or delayed answer
    // whose client has gone.
    QPointer<QTcpSocket> guarded = socket;
    if (answer.held) {
        m_held.append({guarded, answer, keep_alive});
    } else if (answer.delay_milliseconds > 0) {
        QTimer::singleShot(answer.delay_milliseconds, this,
                           [this, guarded, answer, keep_alive] { send(guarded, answer, keep_alive); });
    } else {
        send(guarded, answer, keep_alive);
    }
}

void LoopbackServer::send(QPointer<QTcpSocket> socket, const Answer& answer, bool keep_alive)
{
    if (!socket)
        return;
    if (answer.close_without_answer) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    bool has_type = false;
    for (const auto& [name, value] : answer.headers) {
        head += name + ": " + value + "\r\n";
        has_type = has_type || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (!has_type)
        head += "Content-Type: application/octet-stream\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += keep_alive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    socket->write(head + answer.body);
    if (!keep_alive) {
        // Data already written still goes out before the socket closes. The busy flag stays set,
        // so later bytes on this connection are not answered.
        socket->disconnectFromHost();
        return;
    }
    auto found = m_connections.find(socket.data());
    if (found == m_connections.end())
        return;
    found->answering = false;
    // A request that came in while this one was answered waits in the buffer.
    if (!found->buffer.isEmpty())
        QTimer::singleShot(0, this, [this, socket] {
            // Runs from the event loop, not from within send, so a row of buffered requests does
            // not nest calls ever deeper. The socket may have gone by then.
            if (socket)
                read(socket);
        });
}

// The alpha byte of the colour is kept by the ARGB32 format; 0xff3366cc, for example, is fully
// opaque.
QByteArray LoopbackServer::png(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray LoopbackServer::wav(int milliseconds)
{
    // 8 kHz, mono, 16-bit silence.
    constexpr quint32 rate = 8000;
    // For 100 milliseconds: 8000 * 100 / 1000 = 800 samples, 1600 data bytes, and 1644 bytes in
    // all with the 44-byte header.
    const quint32 samples = rate * static_cast<quint32>(milliseconds) / 1000;
    const quint32 data_size = samples * 2;
    QByteArray bytes;
    // WAV numbers are little-endian, so the bytes are ordered explicitly whatever the host uses.
    auto put32 = [&bytes](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    auto put16 = [&bytes](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    };
    bytes += "RIFF";
    // The RIFF size leaves out its own 8 bytes with the tag: 44 - 8 = 36 header bytes, plus the
    // data.
    put32(36 + data_size);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(data_size);
    bytes.append(QByteArray(static_cast<qsizetype>(data_size), '\0'));
    return bytes;
}
