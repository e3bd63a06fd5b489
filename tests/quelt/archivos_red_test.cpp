/*
 * Checks Archivos::CargaRed, which fetches a path over several frames and hands the finished
 * request to a callback. A fetch takes one of a limited number of slots, counted in
 * `cargasSimultaneas`, or queues for one, and writes log lines as it starts and ends. The tests
 * start fetches, step frames until the callback has filled `requests`, then compare requests, log
 * and slot count. A null request arrives inside the call when there is no path or no identity
 * object; a failed fetch instead arrives later as a request with an error.
 */
#include "quelt/archivos.h"

#include "platform/resources/resource_request.h"
#include "tests/support/fetch_fixture.h"
#include "tests/support/printers.h"

using Quelt::Archivos;
using Request = std::shared_ptr<platform::ResourceRequest>;

namespace {

class CargaRedTest : public FetchFixture {
protected:
    // Starts a fetch whose finished request goes to `requests`.
    void fetch(const QString& ruta, bool forzada = false)
    {
        Archivos::CargaRed(
            ruta, [this](Request finished) { requests.append(finished); }, forzada);
    }

    // In order of completion, not of starting; entries may be null.
    QList<Request> requests;
};

} // namespace

TEST_F(CargaRedTest, EmptyOrWhiteSpacePathCallsBackAtOnceWithNull)
{
    // A null string, an empty one and one of blanks are treated alike, and none of them leaves a
    // line in the log.
    for (const QString& ruta : {QString(), QString(""), QString("   ")}) {
        requests.clear();
        fetch(ruta);
        ASSERT_EQ(requests.size(), 1) << "inside the call";
        EXPECT_EQ(requests[0], nullptr);
    }
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(CargaRedTest, UnreachableAddressLogsBothLinesAndStillHandsOverTheRequest)
{
    const QString ruta = QStringLiteral("http://127.0.0.1:1/tale.kolma");
    // The blanks around the address are trimmed before use: both log lines below show it without
    // them.
    fetch("  " + ruta + " ");
    EXPECT_TRUE(requests.isEmpty()) << "never inside the call";
    ASSERT_TRUE(step_until([&] { return !requests.isEmpty(); }));

    ASSERT_EQ(requests.size(), 1);
    ASSERT_NE(requests[0], nullptr);
    const QString error = requests[0]->error();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(log(), (QStringList{"Loading from URI " + ruta, "Failed load " + ruta + ": " + error}));
    // A failed fetch gives its slot back too.
    EXPECT_EQ(Archivos::cargasSimultaneas, 0);
    step_frames(3);
    EXPECT_EQ(requests.size(), 1) << "once";
}

TEST_F(CargaRedTest, PathThatNamesNoAddressFailsInALaterFrame)
{
    // A relative path without a scheme is still tried and logged like any other, so the caller
    // gets a request with an error, not null.
    fetch("pictures/sea.png");
    EXPECT_TRUE(requests.isEmpty());
    ASSERT_TRUE(step_until([&] { return !requests.isEmpty(); }));
    ASSERT_NE(requests[0], nullptr);
    EXPECT_FALSE(requests[0]->error().isEmpty());
    EXPECT_EQ(log(), (QStringList{"Loading from URI pictures/sea.png",
                                  "Failed load pictures/sea.png: " + requests[0]->error()}));
}

// A novel names its pictures and sounds: none of its paths may read the application's own
// embedded files, which the test program carries as the application does.
TEST_F(CargaRedTest, EmbeddedFilesAreNeverFetched)
{
    // Makes sure the file really is embedded; otherwise the fetches below would fail merely
    // because it was missing.
    ASSERT_TRUE(QFile::exists(":/screens/main.ui"));
    for (const QString& ruta :
         {QString(":/screens/main.ui"), QString("file::/screens/main.ui"), QString("qrc:/screens/main.ui")}) {
        requests.clear();
        // Each spelling is judged by its own log lines, without those of the one before.
        platform::Log::clear();
        fetch(ruta);
        ASSERT_TRUE(step_until([&] { return !requests.isEmpty(); })) << ruta.toStdString();
        ASSERT_NE(requests[0], nullptr);
        EXPECT_FALSE(requests[0]->error().isEmpty()) << ruta.toStdString();
        EXPECT_TRUE(requests[0]->body().isEmpty()) << ruta.toStdString();
        EXPECT_FALSE(log().contains("Loaded file " + ruta)) << ruta.toStdString();
    }
}

TEST_F(CargaRedTest, LocalPathLoadsThroughItsFileAddress)
{
    // The name contains a space on purpose. The starting line shows the file address made from the
    // path, the final line the path as it was given.
    const QString ruta = write_file("my novel.kolma", "first line\n");

    fetch(ruta);
    ASSERT_TRUE(step_until([&] { return !requests.isEmpty(); }));
    EXPECT_EQ(requests[0]->error(), QString());
    EXPECT_EQ(requests[0]->text(), std::optional<QString>("first line\n"));
    ASSERT_EQ(log().size(), 2);
    EXPECT_TRUE(log()[0].startsWith("Loading from URI file:///")) << log()[0].toStdString();
    EXPECT_TRUE(log()[0].endsWith("my novel.kolma")) << log()[0].toStdString();
    EXPECT_EQ(log()[1], "Loaded file " + ruta);
}

TEST_F(CargaRedTest, FifthFetchQueuesUntilASlotIsFreeAndForcedOnesDoNot)
{
    route_held("/held", "body");
    server.route_ok("/queued", "queued body");
    // A fetch queues when more than 3 are already running, so these four all start and the next
    // has to wait.
    for (int index = 0; index < 4; ++index)
        fetch(address("/held"));
    EXPECT_EQ(Archivos::cargasSimultaneas, 4) << "each fetch takes its slot inside the call";
    EXPECT_EQ(logged_starting("Queued load "), 0);
    // The server answers in arrival order: these four are the first to be released.
    ASSERT_TRUE(step_until([&] { return server.held_count() == 4; }));

    fetch(address("/queued"));
    EXPECT_EQ(log().last(), "Queued load " + address("/queued"));
    EXPECT_EQ(Archivos::cargasSimultaneas, 4);

    // The forced fetch raises the count to 5, so two answers are needed, not one, before the
    // queued fetch can start.
    fetch(address("/held"), true);
    EXPECT_EQ(Archivos::cargasSimultaneas, 5) << "a forced fetch does not wait and is counted";
    EXPECT_EQ(logged("Queued load " + address("/held")), 0);
    ASSERT_TRUE(step_until([&] { return server.held_count() == 5; }));
    EXPECT_EQ(logged("Loading from URI " + address("/queued")), 0);

    // One answer brings the count to 4, still more than 3: the queued fetch waits.
    server.release(1);
    ASSERT_TRUE(step_until([&] { return requests.size() == 1; }));
    EXPECT_EQ(Archivos::cargasSimultaneas, 4);
    step_frames(3);
    EXPECT_EQ(logged("Loading from URI " + address("/queued")), 0);

    // The next one frees a slot, and the queued fetch takes it in that same frame.
    server.release(1);
    ASSERT_TRUE(step_until([&] { return requests.size() == 2; }));
    EXPECT_EQ(logged("Loading from URI " + address("/queued")), 1);
    // One slot was freed and taken again in the same frame, so the count still reads 4.
    EXPECT_EQ(Archivos::cargasSimultaneas, 4);

    server.release();
    // Two requests are in already; the three still held and the queued one make six.
    ASSERT_TRUE(step_until([&] { return requests.size() == 6; }));
    EXPECT_EQ(Archivos::cargasSimultaneas, 0);
    EXPECT_EQ(logged("Loaded file " + address("/held")), 5);
    EXPECT_EQ(logged("Loaded file " + address("/queued")), 1);
}

TEST_F(CargaRedTest, FetchWithoutIdentityObjectCallsBackWithNull)
{
    // The fetch runs on the identity object, so without one it calls back inside the call and logs
    // an error.
    delete aplicacion;
    ASSERT_EQ(Quelt::Aplicacion::_, nullptr);
    fetch(address("/any"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], nullptr);
    EXPECT_EQ(platform::Log::lines().last().level, platform::LogLevel::error);
}

TEST_F(CargaRedTest, RoutineEndedWithItsHostGivesItsSlotBack)
{
    route_held("/held", "body");
    fetch(address("/held"));
    fetch(address("/held"));
    EXPECT_EQ(Archivos::cargasSimultaneas, 2);
    // Deleting the host ends both routines, and the slots must come back at that moment, before
    // the server has answered either fetch.
    delete aplicacion;
    EXPECT_EQ(Archivos::cargasSimultaneas, 0);
    // The answers that now arrive find no routine waiting, so no callback may follow.
    server.release();
    step_frames(5);
    EXPECT_TRUE(requests.isEmpty());
}
