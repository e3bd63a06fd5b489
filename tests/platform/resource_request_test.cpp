/*
 * Requests addresses from a loopback server and from local files, then checks what the finished
 * request offers as text, picture, sound or error. Most tests go through fetch(), which issues a
 * request and steps the fixture until it is done, since the results count only from then on. The
 * last two tests leave fetch() out because they look at the time before a request finishes.
 */
#include "platform/resource_request.h"
#include "tests/support/fetch_fixture.h"
#include "tests/support/printers.h"

#include <QImageReader>

using platform::ResourceRequest;

namespace {

class ResourceRequestTest : public FetchFixture {
protected:
    std::shared_ptr<ResourceRequest> fetch(const QUrl& address)
    {
        auto request = ResourceRequest::issue(address);
        EXPECT_FALSE(request->is_done()) << "a request never finishes inside the call";
        EXPECT_TRUE(step_until([&] { return request->is_done(); }));
        return request;
    }
};

} // namespace

TEST_F(ResourceRequestTest, HttpBodyReadsAsTextPictureAndSound)
{
    server.route_ok("/text", "caf\xc3\xa9");
    server.route_ok("/picture", LoopbackServer::png(12, 10));
    server.route_ok("/sound", LoopbackServer::wav());

    auto text = fetch(server.url("/text"));
    EXPECT_EQ(text->error(), QString());
    EXPECT_EQ(text->text(), std::optional<QString>(QStringLiteral("café")));
    EXPECT_EQ(text->picture(), nullptr);
    EXPECT_EQ(text->sound(), nullptr);

    // The handle to the request ends with this statement, so the picture has to stay usable
    // without it.
    auto picture = fetch(server.url("/picture"))->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 12);
    EXPECT_EQ(picture->height(), 10);
    EXPECT_EQ(picture->pixel(3, 4), QColor::fromRgba(0xff3366cc));

    auto sound = fetch(server.url("/sound"));
    ASSERT_NE(sound->sound(), nullptr);
    EXPECT_EQ(sound->sound()->media_type(), QStringLiteral("audio/wav"));
    EXPECT_EQ(sound->text(), std::nullopt) << "a NUL-filled body is not a text";
}

TEST_F(ResourceRequestTest, PictureSizeComesFromTheHeaderAndTheLimitRisesForTheSidesAsked)
{
    server.route_ok("/picture", LoopbackServer::png(1024, 512));
    auto request = fetch(server.url("/picture"));
    EXPECT_EQ(request->picture_size(), std::optional<QSize>(QSize(1024, 512)));
    server.route_ok("/text", "not a picture");
    EXPECT_EQ(fetch(server.url("/text"))->picture_size(), std::nullopt);

    // A limit of one megabyte stands in for Qt's default, which a large photo passes.
    const int limit = QImageReader::allocationLimit();
    // At four bytes a pixel, 1024 by 512 takes 2 MB, over the limit of 1 MB. The limit holds for
    // the whole process, so it is put back before the first check that could end the test.
    QImageReader::setAllocationLimit(1);
    const auto at_default = request->picture();
    const auto raised = request->picture(1024);
    QImageReader::setAllocationLimit(limit);
    EXPECT_EQ(at_default, nullptr);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->width(), 1024);
}

TEST_F(ResourceRequestTest, FileAddressesReadLocalFiles)
{
    // The space has to survive the way into the address and back to a path.
    const QString path = write_file("a b.txt", "\xef\xbb\xbfline");
    auto request = fetch(QUrl::fromLocalFile(path));
    EXPECT_EQ(request->error(), QString());
    EXPECT_EQ(request->text(), std::optional<QString>(QStringLiteral("line")))
        << "the byte-order mark is dropped";

    auto missing = fetch(QUrl::fromLocalFile(folder.filePath("missing.png")));
    EXPECT_FALSE(missing->error().isEmpty());
}

TEST_F(ResourceRequestTest, FailuresGiveAnErrorText)
{
    LoopbackServer::Answer server_error;
    server_error.status = 500;
    server.route("/error", server_error);
    LoopbackServer::Answer closed;
    closed.close_without_answer = true;
    server.route("/closed", closed);
    QUrl unreachable = server.url("/x");
    unreachable.setPort(1);

    // The cases cover error statuses, a lost and a refused connection, and schemes. Qt's network
    // access could read qrc and data addresses itself, yet here they must fail like the unknown
    // scheme.
    for (const QUrl& address :
         {server.url("/missing"), server.url("/error"), server.url("/closed"), unreachable,
          QUrl("nothing://here"), QUrl("qrc:/screens/main.ui"), QUrl("data:,hello")}) {
        auto request = fetch(address);
        EXPECT_FALSE(request->error().isEmpty()) << address.toString().toStdString();
        EXPECT_TRUE(request->body().isEmpty());
    }
}

TEST_F(ResourceRequestTest, FailedRequestFinishesLaterWithItsError)
{
    // Even a request that failed from the start finishes only with a later frame, so callers meet
    // the same order as with issue().
    auto request = ResourceRequest::failed(QUrl("relative"), "bad address");
    EXPECT_FALSE(request->is_done());
    step_frames(1);
    EXPECT_TRUE(request->is_done());
    EXPECT_EQ(request->error(), QStringLiteral("bad address"));
}

TEST_F(ResourceRequestTest, DroppingAnUnfinishedRequestAbortsIt)
{
    LoopbackServer::Answer held;
    held.held = true;
    server.route("/held", held);
    auto request = ResourceRequest::issue(server.url("/held"));
    // Waits until the request has reached the server; if it were dropped earlier, a connection
    // count of zero would prove nothing.
    ASSERT_TRUE(step_until([&] { return server.held_count() == 1; }));
    ASSERT_EQ(server.connection_count(), 1);
    request.reset();
    EXPECT_TRUE(step_until([&] { return server.connection_count() == 0; }))
        << "the client closed the connection";
    server.release();
    // A few more frames give a repeated request the time to show up.
    step_frames(5);
    EXPECT_EQ(server.requests().size(), 1) << "and asked for nothing again";
}
