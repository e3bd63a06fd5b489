// The publishing service fake writes its answers in the serialized format on its own; these
// cases hold it to what the format's writer and reader say.
#include "document/serializacion.h"
#include "platform/resources/network.h"
#include "tests/support/frames.h"
#include "tests/support/printers.h"
#include "tests/support/publishing_service_fake.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Quelt::Serializacion;
using Quelt::Tabla;
using Quelt::Valor;
using Reply = PublishingServiceFake::Reply;

// Holds copies of the error and the body, so a case can still check them once the reply object is
// gone.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
};

// Runs one GET to its end and returns what came back. The wait is checked with EXPECT because
// ASSERT can't be used in a function that returns a value; when the wait fails, the test is marked
// failed and the reply is read as it stands.
Fetched fetch(const QUrl& address)
{
    QNetworkReply* reply = platform::Network::manager().get(QNetworkRequest(address));
    EXPECT_TRUE(step_until([reply] { return reply->isFinished(); }));
    Fetched fetched{reply->error(), reply->readAll()};
    // Error and body are already copied here. Deletion waits for the event loop, as the reply may
    // still have events pending.
    reply->deleteLater();
    return fetched;
}

QUrl package_request(const PublishingServiceFake& service, const QString& email)
{
    QUrl address = service.address();
    address.setPath(QString::fromLatin1(PublishingServiceFake::package_path));
    address.setQuery(QStringLiteral("f=s&am=dropbox&em=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(email)),
                     QUrl::StrictMode);
    return address;
}

TEST(PublishingServiceFake, AnswersAreTheTablesTheServiceWrites)
{
    // A non-ASCII letter, control characters and a space check that the name survives both the
    // format and the UTF-8 body.
    const QString name = QStringLiteral("Paquete \u00f1 \x01\x03 42.kolmax");
    const struct {
        Reply reply;
        QString name;
        std::optional<Tabla> table;
    } cases[] = {
        {Reply::created, name, Tabla{{"r", "paqueteCreado"}, {"nb", name}}},
        {Reply::email_refused, {}, Tabla{{"r", "emailInvalido"}}},
        {Reply::other_result, "cuotaAgotada", Tabla{{"r", "cuotaAgotada"}}},
        {Reply::created_without_name, {}, Tabla{{"r", "paqueteCreado"}}},
        {Reply::garbage, {}, std::nullopt},
        {Reply::empty, {}, std::nullopt},
    };
    for (const auto& entry : cases) {
        PublishingServiceFake service;
        service.answer(entry.reply, entry.name);
        const Fetched fetched = fetch(package_request(service, "a@b.c"));
        ASSERT_EQ(fetched.error, QNetworkReply::NoError);
        const auto read = Serializacion::Deserializa(QString::fromUtf8(fetched.body));
        // An entry without a table expects the reader to reject the body, as with garbage and an
        // empty answer. This has to hold before the table is dereferenced below.
        ASSERT_EQ(read.has_value(), entry.table.has_value()) << fetched.body.toStdString();
        if (entry.table) {
            ASSERT_NE(read->tabla(), nullptr);
            EXPECT_EQ(*read->tabla(), *entry.table);
            // Equal tables aren't enough: the body must also match the writer's text character for
            // character.
            EXPECT_EQ(QString::fromUtf8(fetched.body), *Serializacion::Serializa(Valor(*entry.table)));
        }
    }
}

TEST(PublishingServiceFake, KeepsWhatWasAskedAndCanStaySilent)
{
    PublishingServiceFake service;
    service.answer(Reply::nothing);
    // Contains "+", "&", "=", "#", a space and a non-ASCII letter, each of which would change or
    // cut the query if sent raw.
    const QString email = QStringLiteral("ana+libros&co=1 #\u00f1@ejemplo.es");
    EXPECT_NE(fetch(package_request(service, email)).error, QNetworkReply::NoError);
    // The network layer may ask again once a connection closes unanswered.
    ASSERT_FALSE(service.package_requests().isEmpty());
    for (const QUrlQuery& query : service.package_requests())
        EXPECT_EQ(query.queryItemValue("em", QUrl::FullyDecoded), email);

    QUrl notice = service.address();
    notice.setPath(QString::fromLatin1(PublishingServiceFake::notice_path));
    notice.setQuery(QStringLiteral("f=s&nb=P.kolmax"));
    EXPECT_EQ(fetch(notice).error, QNetworkReply::NoError);
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(service.notices().size(), 1);
    EXPECT_EQ(service.notices()[0].queryItemValue("nb"), QStringLiteral("P.kolmax"));
}

} // namespace
