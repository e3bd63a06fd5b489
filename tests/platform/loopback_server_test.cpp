// The loopback server plays web services in tests; these cases keep it honest.
#include "platform/resources/network.h"
#include "tests/support/frames.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

namespace {

struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray type;
};

// Steps frames until the reply has finished, then copies out what the tests need, because the
// reply object is given up to deleteLater(). A wait that fails is recorded but does not stop the
// test. The status is 0 if no HTTP answer came.
Reply wait_for(QNetworkReply* reply)
{
    EXPECT_TRUE(step_until([reply] { return reply->isFinished(); }));
    Reply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                 reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    reply->deleteLater();
    return result;
}

} // namespace

TEST(LoopbackServerTest, RoutesByMethodAndPathAndKeepsEveryRequest)
{
    LoopbackServer server;
    LoopbackServer::Answer created;
    created.status = 201;
    created.body = R"({"ok":true})";
    created.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    // The same path is routed twice, so only the method can decide between the two answers.
    server.route("/items", created, "POST");
    server.route_ok("/items", "listed");
    auto& network = platform::Network::manager();

    // The query plays no part in finding the route, but the kept request must show it exactly as
    // sent, with %20 not decoded.
    QNetworkRequest post(server.url("/items?user=a%20b"));
    post.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    const Reply posted = wait_for(network.post(post, QByteArray("payload bytes")));
    EXPECT_EQ(posted.status, 201);
    EXPECT_EQ(posted.body, QByteArray(R"({"ok":true})"));
    EXPECT_EQ(posted.type, QByteArray("application/json"));

    const Reply got = wait_for(network.get(QNetworkRequest(server.url("/items"))));
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, QByteArray("listed"));
    EXPECT_EQ(wait_for(network.get(QNetworkRequest(server.url("/other")))).status, 404);

    // The request that got 404 is kept as well, which makes three, while only two were for /items.
    ASSERT_EQ(server.requests().size(), 3);
    const auto& first = server.requests()[0];
    EXPECT_EQ(first.method, QByteArray("POST"));
    EXPECT_EQ(first.target, QByteArray("/items?user=a%20b"));
    EXPECT_EQ(first.path, QByteArray("/items"));
    EXPECT_EQ(first.body, QByteArray("payload bytes"));
    // Header names are found whatever their case: it was sent as Content-Type.
    EXPECT_EQ(first.header("content-type"), QByteArray("text/plain"));
    EXPECT_EQ(server.count("/items"), 2);
}

TEST(LoopbackServerTest, DelayedAndHeldAnswersComeLater)
{
    LoopbackServer server;
    LoopbackServer::Answer slow;
    slow.body = "slow";
    slow.delay_milliseconds = 30;
    server.route("/slow", slow);
    LoopbackServer::Answer held;
    held.body = "held";
    held.held = true;
    server.route("/held", held);
    auto& network = platform::Network::manager();

    // Asked for before the slow one, so by the time the slow answer is in, the held one has had
    // its chance to arrive and must still be waiting.
    QNetworkReply* held_reply = network.get(QNetworkRequest(server.url("/held")));
    const Reply slow_reply = wait_for(network.get(QNetworkRequest(server.url("/slow"))));
    EXPECT_EQ(slow_reply.body, QByteArray("slow"));
    EXPECT_FALSE(held_reply->isFinished());
    EXPECT_EQ(server.held_count(), 1);
    // Only this call lets the held answer go. Without it the wait below would not end well.
    server.release();
    EXPECT_EQ(wait_for(held_reply).body, QByteArray("held"));
}
