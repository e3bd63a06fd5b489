/*
 * Drives ResourceRequest against local servers and files. A test routes an answer, issues a
 * request and steps frames until is_done, then reads the error, the body or one of the decoded
 * forms. A failed request has an error text and an empty body. Size and speed limits are static in
 * ResourceRequest and so shared by the whole process, which is why the fixture puts the standard
 * ones back after each test.
 */
#include "platform/resources/resource_request.h"
#include "tests/support/fetch_fixture.h"
#include "tests/support/printers.h"
#include "tests/support/streaming_server.h"

#include <QImageReader>

#include <functional>

using platform::FetchLimits;
using platform::ResourceKind;
using platform::ResourceRequest;

namespace {

class ResourceRequestTest : public FetchFixture {
protected:
    // Returns a finished request, whether it succeeded or failed; callers look at error() to tell
    // which.
    std::shared_ptr<ResourceRequest> fetch(const QUrl& address)
    {
        auto request = ResourceRequest::issue(address);
        EXPECT_FALSE(request->is_done()) << "a request never finishes inside the call";
        EXPECT_TRUE(step_until([&] { return request->is_done(); }));
        return request;
    }

    // Limits of the test's own for the requests it issues, the standard ones again after it.
    void limit(const std::function<void(FetchLimits&)>& change)
    {
        // Starts from the standard limits and not from the current ones, so a second call would
        // not build on the changes of the first.
        FetchLimits limits = standard;
        change(limits);
        ResourceRequest::set_limits(limits);
    }
    void TearDown() override
    {
        // Without this the small limits of one test would apply to the requests of the next.
        ResourceRequest::set_limits(standard);
        FetchFixture::TearDown();
    }

    // Read while the fixture is constructed, before a test body can change the limits.
    const FetchLimits standard = ResourceRequest::limits();
};

constexpr qint64 gigabyte = qint64(1) << 30;
constexpr qint64 megabyte = qint64(1) << 20;

} // namespace

TEST_F(ResourceRequestTest, HttpBodyReadsAsTextPictureAndSound)
{
    // The last two bytes are the UTF-8 form of one letter, so five bytes must read back as four
    // characters.
    server.route_ok("/text", "caf\xc3\xa9");
    server.route_ok("/picture", LoopbackServer::png(12, 10));
    server.route_ok("/sound", LoopbackServer::wav());

    auto text = fetch(server.url("/text"));
    EXPECT_EQ(text->error(), QString());
    EXPECT_EQ(text->text(), std::optional<QString>(QStringLiteral("café")));
    EXPECT_EQ(text->picture(), nullptr);
    EXPECT_EQ(text->sound(), nullptr);

    auto picture = fetch(server.url("/picture"))->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 12);
    EXPECT_EQ(picture->height(), 10);
    // The colour is written alpha first: opaque, red 0x33, green 0x66, blue 0xcc.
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
    QImageReader::setAllocationLimit(1);
    const auto at_default = request->picture();
    const auto raised = request->picture(1024);
    // The allocation limit is global to Qt, so it goes back before the checks: a failing ASSERT_NE
    // would leave the test and keep the small limit for later ones.
    QImageReader::setAllocationLimit(limit);
    EXPECT_EQ(at_default, nullptr);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->width(), 1024);
}

TEST_F(ResourceRequestTest, FileAddressesReadLocalFiles)
{
    // The three leading bytes are the UTF-8 byte-order mark. The space in the name checks that the
    // path survives its way through a QUrl.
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
    // Port 1 is expected to have no listener, so the connection itself fails and no HTTP status
    // arrives.
    unreachable.setPort(1);

    // Error statuses, broken connections and refused schemes must look alike to the caller. Qt's
    // network classes can serve qrc and data addresses themselves, so those two fail only if the
    // request turns them away.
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
    auto request = ResourceRequest::failed(QUrl("relative"), "bad address");
    // Even a request that failed from the start is unfinished when it is handed over, so a caller
    // can wait for it in the same way as for an issued one.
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
    // Waits until the server holds the request. Dropped any earlier, it might not have connected
    // yet, and a connection count of 0 would prove nothing.
    ASSERT_TRUE(step_until([&] { return server.held_count() == 1; }));
    ASSERT_EQ(server.connection_count(), 1);
    request.reset();
    EXPECT_TRUE(step_until([&] { return server.connection_count() == 0; }))
        << "the client closed the connection";
    server.release();
    step_frames(5);
    // The five frames before this give a repeated request time to show up in the server's list.
    EXPECT_EQ(server.requests().size(), 1) << "and asked for nothing again";
}

// A body far past the limit, sent as fast as it is taken: the fetch fails as soon as the
// declared size or the bytes received pass the limit, and holds no more than the limit.
struct OversizedBody {
    const char* label;
    // When true the fetch can fail on the size the server states; when false it has only the count
    // of received bytes to go by.
    bool declared;
};

class OversizedBodyTest : public ResourceRequestTest, public testing::WithParamInterface<OversizedBody> {};

TEST_P(OversizedBodyTest, FailsAtTheLimitWithoutKeepingTheRest)
{
    limit([](FetchLimits& limits) { limits.largest_text = megabyte; });
    StreamingServer streaming({gigabyte, GetParam().declared});
    auto request = ResourceRequest::issue(streaming.url("/huge.txt"), ResourceKind::text);
    ASSERT_TRUE(step_until([&] { return request->is_done(); }));
    EXPECT_TRUE(request->error().contains(QStringLiteral("larger than the limit of 1048576 bytes")))
        << request->error().toStdString();
    EXPECT_TRUE(request->body().isEmpty());
    // One byte past the limit is enough to know that the body is too large.
    EXPECT_LE(request->bytes_received(), megabyte + 1);
    // The rest is never asked for: what the server sent stays far below the whole body.
    EXPECT_LT(streaming.bytes_sent(), 64 * megabyte);
}

INSTANTIATE_TEST_SUITE_P(Bodies, OversizedBodyTest,
                         testing::Values(OversizedBody{"Declared", true}, OversizedBody{"Undeclared", false}),
                         [](const testing::TestParamInfo<OversizedBody>& info) { return info.param.label; });

TEST_F(ResourceRequestTest, EachKindTakesBodiesUpToItsOwnLimitFromTheWebAndFromFiles)
{
    limit([](FetchLimits& limits) {
        limits.largest_picture = megabyte;
        limits.largest_sound = 2 * megabyte;
        limits.largest_text = megabyte / 2;
    });
    // A sparse file: a gigabyte on paper, nothing on the disk.
    const QString sparse = folder.filePath("huge.wav");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(gigabyte));
    }
    // No kind is passed here, and the error names the sound limit, 2 * 1048576 = 2097152, which is
    // also the largest of the three.
    const auto local = fetch(QUrl::fromLocalFile(sparse));
    EXPECT_TRUE(local->error().contains(QStringLiteral("limit of 2097152 bytes")))
        << local->error().toStdString();
    EXPECT_LE(local->bytes_received(), 2 * megabyte + 1);

    // The body is exactly as long as the picture limit, so the limit itself is still allowed. The
    // same body asked for as text meets 1048576 / 2 = 524288 and fails.
    StreamingServer picture({megabyte, true});
    const auto whole = ResourceRequest::issue(picture.url("/at-the-limit.png"), ResourceKind::picture);
    ASSERT_TRUE(step_until([&] { return whole->is_done(); }));
    EXPECT_EQ(whole->error(), QString());
    EXPECT_EQ(whole->body().size(), megabyte);
    const auto text = ResourceRequest::issue(picture.url("/same-as-text"), ResourceKind::text);
    ASSERT_TRUE(step_until([&] { return text->is_done(); }));
    EXPECT_TRUE(text->error().contains(QStringLiteral("limit of 524288 bytes")))
        << text->error().toStdString();
}

// No deadline for a whole transfer: a window in which too little arrives ends it, however
// long the transfer has run, and one that keeps coming runs past any window.
struct Trickle {
    const char* label;
    StreamingServer::Body body;
    // Part of the error; empty when the transfer succeeds.
    const char* error;
};

class TrickleTest : public ResourceRequestTest, public testing::WithParamInterface<Trickle> {};

TEST_P(TrickleTest, AWindowWithTooFewBytesEndsTheTransfer)
{
    // A window passes if at least 64 bytes arrive within 300 ms; the standard window is replaced
    // to keep the test short.
    limit([](FetchLimits& limits) {
        limits.window = std::chrono::milliseconds(300);
        limits.least_bytes_per_window = 64;
    });
    StreamingServer streaming(GetParam().body);
    auto request = fetch(streaming.url("/slow"));
    const QString expected = QString::fromUtf8(GetParam().error);
    if (expected.isEmpty()) {
        EXPECT_EQ(request->error(), QString());
        EXPECT_EQ(request->body().size(), GetParam().body.size);
        return;
    }
    EXPECT_TRUE(request->error().contains(expected)) << request->error().toStdString();
    EXPECT_TRUE(request->body().isEmpty());
}

// Taking the last two numbers as bytes per piece and milliseconds between pieces, one byte every
// 20 ms gives about 15 bytes in a 300 ms window, below 64. Pieces of 200 bytes need 20 steps for
// 4000 bytes, about 400 ms, so that transfer outlasts the window and still succeeds.
INSTANTIATE_TEST_SUITE_P(
    Transfers, TrickleTest,
    testing::Values(Trickle{"HeadersThenSilence", {1000, true, 1, 3600000}, "Nothing arrived in 0.3 s"},
                    Trickle{"AByteAtATime", {1000, true, 1, 20}, "fewer than 64"},
                    Trickle{"SteadyPastTheWindow", {4000, true, 200, 20}, ""}),
    [](const testing::TestParamInfo<Trickle>& info) { return info.param.label; });
