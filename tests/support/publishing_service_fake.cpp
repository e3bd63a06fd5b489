/*
 * Plays the publishing service on top of LoopbackServer. answer() turns a chosen reply into a
 * route for the package path, and the query lists are worked out afresh from the requests the
 * server has recorded.
 */
#include "tests/support/publishing_service_fake.h"

#include <QCryptographicHash>

namespace {

// A text item: its tag, the text with U+0003 doubled and U+0001 escaped, and the end mark.
QString text_item(QString text)
{
    // U+0003 must be doubled first. In the other order the U+0003 that escapes a U+0001 would
    // itself be doubled, and the U+0001 after it would read as the end mark.
    text.replace(QChar(u'\x03'), QStringLiteral("\x03\x03"));
    text.replace(QChar(u'\x01'), QStringLiteral("\x03\x01"));
    return QLatin1Char('s') + text + QChar(u'\x01');
}

} // namespace

PublishingServiceFake::PublishingServiceFake()
{
    // Until a test chooses a reply, package requests have their connection closed.
    answer(Reply::nothing);
}

QUrl PublishingServiceFake::address() const
{
    return m_server.url(QString());
}

void PublishingServiceFake::answer(Reply reply, const QString& name, int delay_milliseconds)
{
    LoopbackServer::Answer answer;
    answer.delay_milliseconds = delay_milliseconds;
    answer.headers.append({QByteArray("Content-Type"), QByteArray("text/plain; charset=utf-8")});
    switch (reply) {
    case Reply::created:
        answer.body = serialized_table({{"r", "paqueteCreado"}, {"nb", name}});
        break;
    case Reply::email_refused:
        answer.body = serialized_table({{"r", "emailInvalido"}});
        break;
    case Reply::other_result:
        answer.body = serialized_table({{"r", name}});
        break;
    case Reply::created_without_name:
        answer.body = serialized_table({{"r", "paqueteCreado"}});
        break;
    case Reply::garbage:
        answer.body = "<html><body>Service temporarily unavailable</body></html>";
        break;
    case Reply::empty:
        break;
    case Reply::nothing:
        answer.close_without_answer = true;
        break;
    }
    // Replaces the route set by an earlier call. The notice path gets an empty 200 at once,
    // whatever the reply or delay.
    m_server.route(package_path, answer);
    m_server.route_ok(notice_path, {});
}

QList<QUrlQuery> PublishingServiceFake::package_requests() const
{
    return queries(package_path);
}

QList<QUrlQuery> PublishingServiceFake::notices() const
{
    return queries(notice_path);
}

QList<QUrlQuery> PublishingServiceFake::queries(const QByteArray& path) const
{
    QList<QUrlQuery> found;
    for (const auto& request : m_server.requests())
        if (request.path == path)
            found.append(QUrlQuery(QUrl(QString::fromLatin1(request.target))));
    return found;
}

QByteArray PublishingServiceFake::serialized_table(const QList<QPair<QString, QString>>& entries)
{
    QString body = QStringLiteral("t");
    for (const auto& [key, value] : entries)
        body += text_item(key) + text_item(value);
    body += QChar(u'\x02');
    const QByteArray bytes = body.toUtf8();
    // The digest covers the UTF-8 bytes from "t" to U+0002, without the newline; for an empty
    // table that is just those two bytes.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex() + '\n' + bytes;
}
