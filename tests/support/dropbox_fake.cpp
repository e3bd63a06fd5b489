/*
 * Answers HTTP requests on a loopback port the way the Dropbox upload API does, and records each
 * complete request for the tests. Incoming bytes go from read() through take_head() and
 * take_body() to serve(), which either plays a queued fault or lets answer() check the token and
 * the argument header before upload() and store() change the sessions and files. Everything runs
 * on the signals of the server and its sockets, so the owning thread needs a running event loop. A
 * connection is kept open and can carry several requests one after another.
 */
#include "tests/support/dropbox_fake.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrlQuery>

#if defined(Q_OS_LINUX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

#include <algorithm>

namespace {

QByteArray error_json(const QByteArray& summary, const QByteArray& tag)
{
    // Both parts are pasted in without escaping, so they must hold no quotes or backslashes.
    return "{\"error_summary\": \"" + summary + "\", \"error\": {\".tag\": \"" + tag + "\"}}";
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The loopback interface carries segments of 64 KiB, so a client's 16 KiB writes after a
// request head are small segments that wait for the head's acknowledgement, which the
// kernel delays by 40 ms when it has nothing to send back: a stall at the start of every
// request that no real network shows. Acknowledging at once keeps the fake out of the way.
void acknowledge_at_once(QTcpSocket* socket)
{
#if defined(Q_OS_LINUX)
    const int on = 1;
    // The result is ignored: if the option cannot be set, the only cost is the delay.
    setsockopt(static_cast<int>(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
    Q_UNUSED(socket);
#endif
}

const QByteArray upload_endpoint = "/2/files/upload";
const QByteArray start_endpoint = "/2/files/upload_session/start";
const QByteArray append_endpoint = "/2/files/upload_session/append_v2";
const QByteArray finish_endpoint = "/2/files/upload_session/finish";

} // namespace

DropboxFake::DropboxFake(Keeping keeping) : m_keeping(keeping)
{
    // Started before listening, so the arrival time of a call can be measured from the first
    // request on.
    m_clock.start();
    connect(&m_server, &QTcpServer::newConnection, this, &DropboxFake::accept);
    // Port 0 lets the system pick a free port, so several fakes can run side by side; address()
    // reports the one chosen.
    m_server.listen(QHostAddress::LocalHost, 0);
}

DropboxFake::~DropboxFake()
{
    // New connections are stopped first. The map is then copied and emptied, and each socket is
    // cut off from this object before the abort, because abort() can emit disconnected, whose
    // handler would change the map and the counters during destruction. The sockets themselves are
    // deleted as children of this object.
    m_server.close();
    const auto connections = m_connections.values();
    m_connections.clear();
    for (const auto& connection : connections) {
        if (!connection.socket)
            continue;
        connection.socket->disconnect(this);
        connection.socket->abort();
    }
}

QUrl DropboxFake::address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void DropboxFake::issue_tokens(const QByteArray& refresh_token, const QByteArray& app_key, int expires_in)
{
    m_refresh_token = refresh_token;
    m_app_key = app_key;
    m_expires_in = expires_in;
}

void DropboxFake::expire_issued_tokens()
{
    // The tokens move to the expired set instead of just vanishing, so that refuse_access() can
    // tell an expired token from an unknown one. Tokens that came in through accept_token() alone
    // are not touched.
    m_expired.unite(m_issued);
    for (const QByteArray& token : std::as_const(m_issued))
        m_tokens.remove(token);
    m_issued.clear();
}

void DropboxFake::fail_next(const QByteArray& endpoint, const Fault& fault)
{
    // Faults queue up per endpoint and are used in order, one per call: adding two makes the next
    // two calls fail and the third succeed.
    m_faults[endpoint].append(fault);
}

DropboxFake::Fault DropboxFake::throttled(int retry_after_seconds)
{
    Fault fault;
    fault.status = 429;
    // The wait is given both in the header and in the JSON body, so a client can read it from
    // either.
    fault.headers.append({QByteArray("Retry-After"), QByteArray::number(retry_after_seconds)});
    fault.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    fault.body =
        R"({"error_summary": "too_many_requests/..", "error": {"reason": {".tag": "too_many_requests"}, )"
        R"("retry_after": )" +
        QByteArray::number(retry_after_seconds) + "}}";
    return fault;
}

DropboxFake::Fault DropboxFake::conflict(const QByteArray& error_summary)
{
    Fault fault;
    fault.status = 409;
    fault.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    fault.body = error_json(error_summary, "path");
    return fault;
}

qsizetype DropboxFake::count(const QByteArray& endpoint) const
{
    // Counts recorded calls whatever their outcome, so refused, failed and stalled ones are
    // included.
    return std::count_if(m_calls.begin(), m_calls.end(),
                         [&](const Call& call) { return call.endpoint == endpoint; });
}

std::optional<QByteArray> DropboxFake::file(const QString& path) const
{
    // Paths are stored under their lower-case form, so "/A.txt" finds what was written as
    // "/a.txt". When only sizes are kept, a stored file comes back as empty bytes, which is
    // different from no value.
    const auto found = m_files.constFind(path.toLower());
    if (found == m_files.constEnd())
        return std::nullopt;
    return *found;
}

void DropboxFake::accept()
{
    // One newConnection signal may stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The socket starts as a child of the server; moving it here ties its life to this object.
        socket->setParent(this);
        m_connections.insert(socket, Connection{socket, {}, std::nullopt, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // A client that hangs up on a stalled call is counted as having given up. remove()
            // returns true only for a socket in the set, so ordinary disconnects do not count.
            if (m_stalled.remove(socket))
                ++m_abandoned_stalls;
            m_connections.remove(socket);
            // Deletion is deferred because this handler runs inside a signal of the same socket.
            socket->deleteLater();
        });
    }
}

void DropboxFake::read(QTcpSocket* socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection& connection = *found;
    QByteArray data = socket->readAll();
    // Linux does not keep the quick acknowledgement setting for good, so it is set again after
    // each read.
    acknowledge_at_once(socket);
    m_bytes_received += data.size();
    // One chunk may hold part of a head, a head with some body, or the end of one request and the
    // start of the next, so the loop runs until the chunk is used up. On a stalled connection the
    // bytes are still read and counted, but then dropped.
    while (!data.isEmpty() && !connection.stalled) {
        if (!connection.request) {
            connection.head += data;
            data.clear();
            if (!take_head(connection))
                return;
            // What followed the head is the start of the body.
            data = connection.head;
            connection.head.clear();
        }
        // This runs even when no bytes follow the head, so that a request of length 0 is served
        // right away instead of waiting for more data.
        take_body(connection, data);
        if (connection.request->received == connection.request->length)
            serve(connection);
    }
}

bool DropboxFake::take_head(Connection& connection)
{
    qsizetype head_size = 0;
    // Until the head is complete, its bytes stay in connection.head and the next read adds to
    // them.
    auto head = LoopbackServer::read_head(connection.head, head_size);
    if (!head)
        return false;
    Request request;
    static_cast<LoopbackServer::Request&>(request) = std::move(*head);
    // A value that is not a number gives 0, and the request is then taken to have no body.
    request.length = request.header("Content-Length").toLongLong();
    // Only the head is cut off; what remains is body, which read() passes on.
    connection.head.remove(0, head_size);
    connection.request = std::move(request);
    return true;
}

void DropboxFake::take_body(Connection& connection, QByteArray& data)
{
    Request& request = *connection.request;
    // Takes no more than this request still lacks. With length 10, 8 received and a chunk of 5, it
    // takes 2 and leaves 3 as the start of the next head.
    const qint64 taken = std::min<qint64>(data.size(), request.length - request.received);
    // Token exchanges are always read; uploads only when the bytes are kept.
    if (m_keeping == Keeping::bytes || !request.path.startsWith("/2/files/"))
        request.body.append(data.constData(), taken);
    // Counted even when the bytes are thrown away, since the end of the request, the session
    // offsets and the stored sizes all rely on this number and not on the size of the body.
    request.received += taken;
    data.remove(0, taken);
}

void DropboxFake::serve(Connection& connection)
{
    // Moving the request out clears the slot, so the next bytes on this connection are read as a
    // new head.
    const Request request = *std::exchange(connection.request, std::nullopt);
    Call call;
    call.endpoint = request.path;
    call.authorization = request.header("Authorization");
    call.argument_header = request.header("Dropbox-API-Arg");
    call.body_size = request.received;
    call.arrived_milliseconds = m_clock.elapsed();
    // A fault comes before the checks: unless done_first is set, a faulty call changes no file or
    // session, and its token is not looked at.
    auto& faults = m_faults[request.path];
    if (!faults.isEmpty()) {
        const Fault fault = faults.takeFirst();
        // Status 0 in the record marks a call that got no answer.
        call.status = fault.stall ? 0 : fault.status;
        m_calls.append(call);
        if (fault.stall) {
            // Ends the loop in read(); no later request on this connection is served.
            connection.stalled = true;
            m_stalled.insert(connection.socket.data());
            return;
        }
        // The work is done and its own reply discarded, so the client sees a failure although the
        // upload took effect.
        if (fault.done_first)
            answer(request, call);
        send(connection.socket, Answer{fault.status, fault.body, fault.headers});
        return;
    }
    // answer() also fills in the parsed argument, so the call is recorded only afterwards.
    const Answer reply = answer(request, call);
    call.status = reply.status;
    m_calls.append(call);
    send(connection.socket, reply);
}

DropboxFake::Answer DropboxFake::answer(const Request& request, Call& call)
{
    if (request.path == "/oauth2/token")
        return exchange_token(request);
    const QByteArray& endpoint = request.path;
    if (endpoint != upload_endpoint && endpoint != start_endpoint && endpoint != append_endpoint &&
        endpoint != finish_endpoint)
        return {404, "Unknown endpoint", {}};
    // The token is checked before the argument, so a call with both wrong gets 401 and not 400.
    if (const auto refused = refuse_access(call.authorization))
        return *refused;
    // Drops the "/2/" in front: "/2/files/upload" becomes "files/upload" for the error texts.
    const QByteArray name = endpoint.mid(3);
    const bool ascii = std::all_of(call.argument_header.begin(), call.argument_header.end(),
                                   [](char byte) { return byte >= 0x20 && byte < 0x7f; });
    QJsonParseError parse;
    const QJsonDocument argument = QJsonDocument::fromJson(call.argument_header, &parse);
    if (!ascii || parse.error != QJsonParseError::NoError || !argument.isObject())
        return {400,
                "Error in call to API function \"" + name +
                    "\": HTTP header \"Dropbox-API-Arg\": could not decode input as JSON",
                {{"Content-Type", "text/plain; charset=utf-8"}}};
    if (request.header("Content-Type") != "application/octet-stream")
        return {400,
                "Error in call to API function \"" + name + "\": Bad HTTP \"Content-Type\" header",
                {{"Content-Type", "text/plain; charset=utf-8"}}};
    call.argument = argument.object();
    return upload(endpoint, call.argument, request);
}

DropboxFake::Answer DropboxFake::exchange_token(const Request& request)
{
    // Refused exchanges count as well.
    ++m_token_exchanges;
    const QUrlQuery form(QString::fromUtf8(request.body));
    const auto field = [&form](const char* name) {
        return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded).toUtf8();
    };
    if (m_refresh_token.isEmpty() || field("grant_type") != "refresh_token" ||
        field("refresh_token") != m_refresh_token || field("client_id") != m_app_key)
        return {400,
                R"({"error": "invalid_grant", "error_description": "refresh token is invalid or revoked"})",
                {{"Content-Type", "application/json"}}};
    // Expiring moves tokens from one set to the other, so the sum does not shrink and names do not
    // repeat: after two issued and expired tokens the next is "short-3".
    const QByteArray token = "short-" + QByteArray::number(m_issued.size() + m_expired.size() + 1);
    m_issued.insert(token);
    m_tokens.insert(token);
    return {200,
            R"({"access_token": ")" + token + R"(", "token_type": "bearer", "expires_in": )" +
                QByteArray::number(m_expires_in) + "}",
            {{"Content-Type", "application/json"}}};
}

std::optional<DropboxFake::Answer> DropboxFake::refuse_access(const QByteArray& authorization) const
{
    const QByteArray token = authorization.startsWith("Bearer ") ? authorization.mid(7) : QByteArray();
    if (m_tokens.contains(token))
        return std::nullopt;
    const QByteArray tag = m_expired.contains(token) ? "expired_access_token" : "invalid_access_token";
    return Answer{401, error_json(tag + "/..", tag), {{"Content-Type", "application/json"}}};
}

std::optional<DropboxFake::Answer> DropboxFake::check_cursor(const QJsonObject& cursor) const
{
    const auto session = m_sessions.constFind(cursor.value("session_id").toString());
    if (session == m_sessions.constEnd())
        return Answer{409, error_json("not_found/..", "not_found"), {{"Content-Type", "application/json"}}};
    // A missing offset reads as -1, which no session size equals, so it is refused too. The answer
    // carries the right offset, from which a client can resume.
    if (static_cast<qint64>(cursor.value("offset").toDouble(-1)) != session->size)
        return Answer{409,
                      R"({"error_summary": "incorrect_offset/..", "error": {".tag": "incorrect_offset", )"
                      R"("correct_offset": )" +
                          QByteArray::number(session->size) + "}}",
                      {{"Content-Type", "application/json"}}};
    return std::nullopt;
}

DropboxFake::Answer DropboxFake::upload(const QByteArray& endpoint, const QJsonObject& argument,
                                        const Request& request)
{
    if (endpoint == upload_endpoint)
        return store(argument.value("path").toString(), argument.value("mode").toString(), request.body,
                     request.received);
    if (endpoint == start_endpoint) {
        const QString id = QStringLiteral("session-%1").arg(m_next_session++);
        // The body of the start call already counts: with 4 bytes sent here, the next offset must
        // be 4.
        m_sessions.insert(id, Session{request.body, request.received});
        return {200, R"({"session_id": ")" + id.toUtf8() + R"("})", {{"Content-Type", "application/json"}}};
    }
    const QJsonObject cursor = argument.value("cursor").toObject();
    // Checked before anything is added, so a refused call leaves the session as it was. It also
    // ensures that the lookup below finds a session and does not create one.
    if (const auto refused = check_cursor(cursor))
        return *refused;
    Session& session = m_sessions[cursor.value("session_id").toString()];
    session.bytes += request.body;
    session.size += request.received;
    if (endpoint == append_endpoint)
        return {200, "null", {{"Content-Type", "application/json"}}};
    // Finish has added its own last bytes above. The session is removed before the file is stored,
    // so it is gone even if store() refuses the path. The reference to it must not be used from
    // here on.
    const Session finished = m_sessions.take(cursor.value("session_id").toString());
    const QJsonObject commit = argument.value("commit").toObject();
    return store(commit.value("path").toString(), commit.value("mode").toString(), finished.bytes,
                 finished.size);
}

DropboxFake::Answer DropboxFake::store(const QString& path, const QString& mode, const QByteArray& bytes,
                                       qint64 size)
{
    if (!path.startsWith(QLatin1Char('/')) || path.size() < 2 || path.endsWith(QLatin1Char('/')))
        return {
            400, "Error in call to API function: path: 'malformed_path'", {{"Content-Type", "text/plain"}}};
    const QString key = path.toLower();
    // An existing file is replaced only when mode is the plain string "overwrite". Any other mode
    // gives a conflict, also when the new path differs only in case.
    if (m_sizes.contains(key) && mode != QStringLiteral("overwrite"))
        return {409, error_json("path/conflict/file/..", "path"), {{"Content-Type", "application/json"}}};
    m_files.insert(key, bytes);
    m_sizes.insert(key, size);
    // Nine hexadecimal digits padded with zeros: the first is "000000001" and the tenth
    // "00000000a". A write that was refused above uses up no number.
    const QString revision = QStringLiteral("%1").arg(m_next_revision++, 9, 16, QLatin1Char('0'));
    const QJsonObject metadata{{".tag", "file"},
                               {"name", path.section(QLatin1Char('/'), -1)},
                               {"path_lower", key},
                               {"path_display", path},
                               {"id", QStringLiteral("id:fake") + revision},
                               {"client_modified", "2026-01-01T00:00:00Z"},
                               {"server_modified", "2026-01-01T00:00:00Z"},
                               {"rev", revision},
                               {"size", static_cast<double>(size)},
                               {"is_downloadable", true}};
    return {
        200, QJsonDocument(metadata).toJson(QJsonDocument::Compact), {{"Content-Type", "application/json"}}};
}

void DropboxFake::send(QTcpSocket* socket, const Answer& answer)
{
    // The connection's guarded pointer turns null once the socket is deleted, and then there is
    // nobody to answer.
    if (!socket)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    // The connection stays open after the answer, so the client finds the end of the body by this
    // length alone.
    head +=
        "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: keep-alive\r\n\r\n";
    socket->write(head + answer.body);
}
