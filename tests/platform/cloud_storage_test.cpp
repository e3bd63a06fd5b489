// The cloud-storage client against the loopback Dropbox fake: what it sends, what it keeps
// to itself, and how every upload ends.
#include "platform/cloud/cloud_storage.h"
#include "platform/cloud/dropbox_argument.h"
#include "platform/engine/log.h"
#include "platform/files/configuration.h"
#include "tests/support/dropbox_fake.h"
#include "tests/support/frames.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using platform::CancellationSource;
using platform::CloudStorage;
using platform::UploadError;

namespace {

const QByteArray long_lived_token = "sl.long-lived-secret-7f3a";
const QByteArray refresh_token = "refresh-secret-91c2";
const QByteArray app_key = "app-key-5d";

// The second term keeps the pieces apart. 31 times the index repeats every 256 bytes, so by itself
// it would fill every 16 KiB piece with the same bytes and swapped pieces would go unseen. With
// index / 251 added, byte 16384 is 65 where byte 0 is 0.
QByteArray bytes_of(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 index = 0; index < size; ++index)
        bytes[index] = static_cast<char>((index * 31 + index / 251) & 0xff);
    return bytes;
}

// What one upload reported. Successes and failures are counters instead of flags so that a second
// ending shows up, and reports_after_end counts progress that comes too late.
struct Outcome {
    QList<int> percents;
    qsizetype reports_after_end = 0;
    int successes = 0;
    int failures = 0;
    std::optional<platform::UploadedFile> file;
    std::optional<UploadError> error;
    qint64 milliseconds = 0;

    bool ended() const { return successes + failures > 0; }
};

class CloudStorageTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        platform::Log::clear();
        fake.accept_token(long_lived_token);
        settings.api_address = fake.address();
        settings.content_address = fake.address();
        // Small enough that a file of 64 KiB and one byte already needs a session, so tests reach
        // every upload endpoint with little data. The back-off of 20 ms keeps retries short.
        settings.single_upload_limit = 64 * 1024;
        settings.chunk_size = 16 * 1024;
        settings.back_off_milliseconds = 20;
        settings.transfer_timeout_milliseconds = 5000;
        storage.set_settings(settings);
        storage.access().use_token(QString::fromLatin1(long_lived_token));
    }

    void TearDown() override
    {
        // Whatever happened, no secret reached the log.
        const QString log = platform::Log::messages().join(QLatin1Char('\n'));
        // The last entry is the beginning of the tokens the fake hands out for a refresh token,
        // such as short-1.
        for (const QByteArray& secret : {long_lived_token, refresh_token, QByteArray("short-")})
            EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << log.toStdString();
    }

    // Changes the fixture's copy and passes it on whole, so that checks reading settings see the
    // values the client was given.
    void apply(const std::function<void(platform::CloudStorageSettings&)>& change)
    {
        change(settings);
        storage.set_settings(settings);
    }

    // The file is flushed and closed when the QFile goes out of scope, so the content is on disk
    // before an upload opens the path.
    QString write_file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Starts an upload; `wait` runs it to its end.
    std::shared_ptr<Outcome> start(const QString& local, const QString& remote,
                                   platform::CancellationToken cancellation = {})
    {
        // The handlers can run after start has returned, so they share ownership of the outcome
        // and the clock instead of referring to locals.
        auto outcome = std::make_shared<Outcome>();
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        platform::UploadHandlers handlers;
        handlers.progress = [outcome](const platform::UploadProgress& progress) {
            if (outcome->ended())
                ++outcome->reports_after_end;
            outcome->percents.append(progress.percent);
        };
        handlers.success = [outcome, clock](const platform::UploadedFile& file) {
            ++outcome->successes;
            outcome->file = file;
            outcome->milliseconds = clock->elapsed();
        };
        handlers.failure = [outcome, clock](const UploadError& error) {
            ++outcome->failures;
            outcome->error = error;
            outcome->milliseconds = clock->elapsed();
        };
        storage.upload(local, remote, handlers, std::move(cancellation));
        return outcome;
    }

    // Runs frames until the upload has ended and returns a copy of its outcome. The error text is
    // searched for both tokens because it goes to the caller, where the log check in TearDown does
    // not see it.
    Outcome wait(const std::shared_ptr<Outcome>& outcome)
    {
        EXPECT_TRUE(step_until([&] { return outcome->ended(); }));
        // Nothing more is said once the upload has ended.
        step_frames(5);
        EXPECT_EQ(outcome->successes + outcome->failures, 1);
        EXPECT_EQ(outcome->reports_after_end, 0);
        if (outcome->error) {
            EXPECT_FALSE(outcome->error->message.contains(QString::fromLatin1(long_lived_token)));
            EXPECT_FALSE(outcome->error->message.contains(QString::fromLatin1(refresh_token)));
        }
        return *outcome;
    }

    Outcome upload(const QString& local, const QString& remote) { return wait(start(local, remote)); }

    // Members are destroyed in reverse order, so storage goes first, while the fake it talks to
    // and the folder it reads from still exist.
    QTemporaryDir folder;
    DropboxFake fake;
    platform::CloudStorageSettings settings;
    CloudStorage storage;
};

TEST_F(CloudStorageTest, SmallFileReplacesWhatIsAtThePathInOneRequest)
{
    const QByteArray first = bytes_of(1000);
    // Differs from the first file in size and from the very first byte, 27 against 0, so neither
    // an append nor a leftover of the first file would pass.
    const QByteArray second = bytes_of(3000).right(2000);
    ASSERT_EQ(upload(write_file("a.kolmax", first), "/Paquete.kolmax").successes, 1);
    const Outcome replaced = upload(write_file("b.kolmax", second), "/Paquete.kolmax");

    ASSERT_EQ(replaced.successes, 1) << replaced.error.value_or(UploadError{}).message.toStdString();
    EXPECT_EQ(fake.file("/Paquete.kolmax"), second);
    EXPECT_EQ(fake.count("/2/files/upload"), 2);
    const DropboxFake::Call& call = fake.calls().last();
    EXPECT_EQ(call.authorization, "Bearer " + long_lived_token);
    EXPECT_EQ(call.argument.value("path").toString(), QStringLiteral("/Paquete.kolmax"));
    EXPECT_EQ(call.argument.value("mode").toString(), QStringLiteral("overwrite"));
    EXPECT_EQ(replaced.file->name, QStringLiteral("Paquete.kolmax"));
    EXPECT_EQ(replaced.file->size, 2000);
    EXPECT_TRUE(replaced.file->text().contains(QStringLiteral("\"path_display\":\"/Paquete.kolmax\"")));
}

struct Sizing {
    const char* name;
    qint64 size;
    // 1 when the file goes in a single request and 0 when it goes in a session; the test expects 1
    // minus this many start and finish calls.
    qsizetype uploads;
    qsizetype appends;
};

class CloudStorageSizes : public CloudStorageTest, public testing::WithParamInterface<Sizing> {};

TEST_P(CloudStorageSizes, LargeFilesGoInSessionPiecesAndArriveWhole)
{
    const Sizing& sizing = GetParam();
    const QByteArray bytes = bytes_of(sizing.size);
    const Outcome outcome = upload(write_file("p.kolmax", bytes), "/p.kolmax");

    ASSERT_EQ(outcome.successes, 1) << outcome.error.value_or(UploadError{}).message.toStdString();
    EXPECT_EQ(fake.file("/p.kolmax"), bytes);
    EXPECT_EQ(fake.count("/2/files/upload"), sizing.uploads);
    EXPECT_EQ(fake.count("/2/files/upload_session/start"), 1 - sizing.uploads);
    // The start and the finish carry a piece as well. 64 KiB and 1 byte is 16 KiB in the start,
    // three appends of 16 KiB and 1 byte in the finish. 96 KiB is six whole pieces, so four
    // appends. 100 KiB and 7 bytes takes five, leaving 4 KiB and 7 bytes for the finish.
    EXPECT_EQ(fake.count("/2/files/upload_session/append_v2"), sizing.appends);
    EXPECT_EQ(fake.count("/2/files/upload_session/finish"), 1 - sizing.uploads);
    for (const auto& call : fake.calls())
        EXPECT_LE(call.body_size,
                  call.endpoint == "/2/files/upload" ? settings.single_upload_limit : settings.chunk_size);
    if (sizing.uploads == 0) {
        // The finish request is the last call of a session, and its commit part names the path and
        // mode that a single upload gives directly.
        const QJsonObject commit = fake.calls().last().argument.value("commit").toObject();
        EXPECT_EQ(commit.value("mode").toString(), QStringLiteral("overwrite"));
        EXPECT_EQ(commit.value("path").toString(), QStringLiteral("/p.kolmax"));
    }
    EXPECT_EQ(outcome.file->size, sizing.size);
    // value gives 0 for an empty list, so an upload without reports fails here instead of reading
    // outside the list.
    EXPECT_EQ(outcome.percents.value(outcome.percents.size() - 1), 100);
}

// The limit is 64 KiB and the piece 16 KiB.
INSTANTIATE_TEST_SUITE_P(Sizes, CloudStorageSizes,
                         testing::Values(Sizing{"Empty", 0, 1, 0}, Sizing{"AtTheLimit", 64 * 1024, 1, 0},
                                         Sizing{"OneByteOver", 64 * 1024 + 1, 0, 3},
                                         Sizing{"WholePieces", 96 * 1024, 0, 4},
                                         Sizing{"ShortLastPiece", 100 * 1024 + 7, 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DropboxArgument, EveryCharacterFromDeleteUpIsEscaped)
{
    const struct {
        QString path;
        QByteArray header;
    } cases[] = {
        {QStringLiteral("/plain name.kolmax"), R"({"path":"/plain name.kolmax"})"},
        {QStringLiteral("/\u00d1and\u00fa"), R"({"path":"/\u00d1and\u00fa"})"},
        {QStringLiteral("/\u4e66 \U0001f409"), R"({"path":"/\u4e66 \ud83d\udc09"})"},
        {QStringLiteral("/a\u007fb\"c\\"), R"({"path":"/a\u007fb\"c\\"})"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(platform::DropboxArgument::header(QJsonObject{{"path", entry.path}}), entry.header)
            << entry.path.toStdString();
}

TEST_F(CloudStorageTest, NonAsciiPathsReachDropboxAsTyped)
{
    const QString small = QStringLiteral("/Novela \u00d1and\u00fa \u4e66.kolmax");
    const QString large = QStringLiteral("/\U0001f409 drag\u00f3n.kolmax");
    // Ten bytes go in a single request and 70 KiB in a session, so such names are tried both as
    // the direct argument and inside the commit.
    const Outcome first = upload(write_file("s", bytes_of(10)), small);
    const Outcome second = upload(write_file("l", bytes_of(70 * 1024)), large);

    ASSERT_EQ(first.successes + second.successes, 2);
    EXPECT_EQ(fake.stored_size(small), 10);
    EXPECT_EQ(fake.stored_size(large), 70 * 1024);
    EXPECT_EQ(first.file->name, QStringLiteral("Novela \u00d1and\u00fa \u4e66.kolmax"));
    for (const auto& call : fake.calls())
        EXPECT_EQ(call.status, 200) << call.argument_header.toStdString();
}

TEST_F(CloudStorageTest, ProgressRisesToAHundredAFewTimesASecond)
{
    // The 1 MiB file makes 64 pieces of 16 KiB, many more than may be reported: an upload of 200
    // ms is allowed 2 + 200 / 40 = 7 reports at most.
    apply([](auto& changed) { changed.progress_interval_milliseconds = 40; });
    const Outcome outcome = upload(write_file("p", bytes_of(1024 * 1024)), "/p");

    ASSERT_EQ(outcome.successes, 1);
    ASSERT_FALSE(outcome.percents.isEmpty());
    EXPECT_EQ(outcome.percents.last(), 100);
    for (qsizetype index = 0; index < outcome.percents.size(); ++index) {
        EXPECT_GE(outcome.percents[index], 0);
        if (index > 0) {
            EXPECT_GT(outcome.percents[index], outcome.percents[index - 1]);
        }
    }
    // One report at once, then one per interval at most, and the closing hundred.
    EXPECT_LE(outcome.percents.size(), 2 + outcome.milliseconds / 40);
}

struct Failing {
    const char* name;
    QByteArray endpoint;
    DropboxFake::Fault fault;
    // How many faults are queued for the endpoint. Nine is more than the tries the client makes,
    // so every try fails; one is enough for an answer that must not be retried.
    int repeats;
    UploadError::Kind kind;
    QString logged;
};

class CloudStorageFailures : public CloudStorageTest, public testing::WithParamInterface<Failing> {};

TEST_P(CloudStorageFailures, EndInOneFailureThatSaysWhy)
{
    const Failing& failing = GetParam();
    for (int repeat = 0; repeat < failing.repeats; ++repeat)
        fake.fail_next(failing.endpoint, failing.fault);
    // 100 bytes fit a single request. 120 KiB is over the 64 KiB limit and needs a start, six
    // appends and a finish, so the session endpoints are reached.
    const qint64 size = failing.endpoint == "/2/files/upload" ? 100 : 40 * 1024 * 3;
    const Outcome outcome = upload(write_file("f", bytes_of(size)), "/f");

    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error->kind, failing.kind);
    EXPECT_EQ(fake.stored_size("/f"), -1);
    // With nine faults and five attempts the endpoint is called five times. With one conflict it
    // is called once, which shows that a refusal is final.
    EXPECT_EQ(fake.count(failing.endpoint), std::min(failing.repeats, settings.attempts));
    // The finish may be reached only when it is itself the step set to fail; after a failed append
    // the client must not commit a partial file.
    EXPECT_EQ(fake.count("/2/files/upload_session/finish"), failing.endpoint.endsWith("/finish") ? 1 : 0);
    EXPECT_TRUE(platform::Log::messages().join('\n').contains(failing.logged))
        << platform::Log::messages().join('\n').toStdString();
}

DropboxFake::Fault server_error(int status)
{
    DropboxFake::Fault fault;
    fault.status = status;
    fault.body = "Internal error";
    return fault;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloudStorageFailures,
    testing::Values(Failing{"Conflict", "/2/files/upload", DropboxFake::conflict("path/conflict/file/.."), 1,
                            UploadError::Kind::refused, "path/conflict/file/.."},
                    Failing{"NoSpaceAtTheEnd", "/2/files/upload_session/finish",
                            DropboxFake::conflict("path/insufficient_space/.."), 1,
                            UploadError::Kind::refused, "path/insufficient_space/.."},
                    Failing{"ServerErrorsOutlastTheRetries", "/2/files/upload", server_error(500), 9,
                            UploadError::Kind::network, "through 5 tries"},
                    Failing{"BusyInTheMiddle", "/2/files/upload_session/append_v2", server_error(503), 9,
                            UploadError::Kind::network, "(status 503)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudStorageTest, ThrottlingWaitsAsToldThenCarriesOn)
{
    // The first answer names its wait; the second names none and gets the short back-off.
    fake.fail_next("/2/files/upload_session/append_v2", DropboxFake::throttled(1));
    fake.fail_next("/2/files/upload_session/append_v2", server_error(503));
    const QByteArray bytes = bytes_of(70 * 1024);
    const Outcome outcome = upload(write_file("t", bytes), "/t");

    ASSERT_EQ(outcome.successes, 1) << outcome.error.value_or(UploadError{}).message.toStdString();
    EXPECT_EQ(fake.file("/t"), bytes);
    QList<qint64> appends;
    for (const auto& call : fake.calls())
        if (call.endpoint.endsWith("append_v2"))
            appends.append(call.arrived_milliseconds);
    // 70 KiB takes three appends between the start and the finish; the two refused ones come on
    // top.
    ASSERT_EQ(appends.size(), 2 + 3);
    EXPECT_GE(appends[1] - appends[0], 900) << "Retry-After: 1 is a second";
    // The usual back-off is 20 ms; the second named by the first answer must not be carried over
    // to this retry.
    EXPECT_LT(appends[2] - appends[1], 900);
}

TEST_F(CloudStorageTest, PieceTakenButAnswerLostGoesOnFromWhereDropboxIs)
{
    DropboxFake::Fault lost = server_error(503);
    // The fake stores the piece before it answers 503, so the client cannot tell from the answer
    // that it arrived.
    lost.done_first = true;
    fake.fail_next("/2/files/upload_session/append_v2", lost);
    const QByteArray bytes = bytes_of(70 * 1024);
    const Outcome outcome = upload(write_file("l", bytes), "/l");

    ASSERT_EQ(outcome.successes, 1) << outcome.error.value_or(UploadError{}).message.toStdString();
    EXPECT_EQ(fake.file("/l"), bytes);
    // The retry repeats the old offset and gets one 409. The client then has to go on from the
    // offset the fake holds; storing the piece twice would make the comparison above fail.
    qsizetype refused = 0;
    for (const auto& call : fake.calls())
        refused += call.status == 409 ? 1 : 0;
    EXPECT_EQ(refused, 1) << "the retry meets the offset Dropbox holds";
}

TEST_F(CloudStorageTest, CancellingAbortsTheRequestInFlight)
{
    DropboxFake::Fault stall;
    stall.stall = true;
    fake.fail_next("/2/files/upload_session/append_v2", stall);
    CancellationSource source;
    const auto outcome = start(write_file("c", bytes_of(70 * 1024)), "/c", source.token());
    // Cancelling waits until the fake holds the append. Any earlier, the upload could end before
    // that request was sent, and there would be no stalled one to abandon.
    ASSERT_TRUE(step_until([&] { return fake.stalled() == 1; }));
    source.cancel();
    EXPECT_EQ(outcome->failures, 0) << "the canceller hears of it after its own call";
    const Outcome ended = wait(outcome);

    ASSERT_EQ(ended.failures, 1);
    EXPECT_EQ(ended.error->kind, UploadError::Kind::cancelled);
    EXPECT_TRUE(step_until([&] { return fake.abandoned_stalls() == 1; }));
    // More frames after the end give a retry or a next piece the chance to show up in the count of
    // calls.
    step_frames(10);
    EXPECT_EQ(fake.calls().size(), 2) << "start, the stalled append, and nothing after";
    EXPECT_EQ(fake.stored_size("/c"), -1);

    // A token cancelled before the upload begins ends it before any request.
    CancellationSource early;
    early.cancel();
    const Outcome never = wait(start(write_file("d", bytes_of(10)), "/d", early.token()));
    EXPECT_EQ(never.error->kind, UploadError::Kind::cancelled);
    EXPECT_EQ(fake.calls().size(), 2);
}

TEST_F(CloudStorageTest, SilentServerEndsInFailureOnceNothingMoves)
{
    apply([](auto& changed) { changed.transfer_timeout_milliseconds = 300; });
    DropboxFake::Fault stall;
    stall.stall = true;
    // Only one stall is queued. A retry would get a normal answer and succeed, so the failure also
    // shows that running out of time is not retried.
    fake.fail_next("/2/files/upload", stall);
    const Outcome outcome = upload(write_file("s", bytes_of(100)), "/s");

    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error->kind, UploadError::Kind::network);
    EXPECT_TRUE(outcome.error->message.contains(QStringLiteral("no answer in time")));
}

TEST_F(CloudStorageTest, LocalAndAccessProblemsFailWithoutUploading)
{
    const Outcome missing = upload(folder.filePath("absent.kolmax"), "/x");
    EXPECT_EQ(missing.error->kind, UploadError::Kind::file);

    storage.access().use_token(QStringLiteral("sl.wrong-secret-token"));
    const Outcome wrong = upload(write_file("w", bytes_of(10)), "/w");
    EXPECT_EQ(wrong.error->kind, UploadError::Kind::access);
    EXPECT_TRUE(wrong.error->message.contains(QStringLiteral("invalid_access_token")));
    // TearDown does not search the log for this token, so it is checked here.
    EXPECT_FALSE(platform::Log::messages().join('\n').contains(QStringLiteral("wrong-secret")));

    storage.access().use_token(QString());
    const Outcome none = upload(write_file("n", bytes_of(10)), "/n");
    EXPECT_EQ(none.error->kind, UploadError::Kind::access);
    EXPECT_TRUE(none.error->message.contains(QStringLiteral("dropboxToken")));
    // The fake gives -1 for a path with nothing stored, so -2 means that neither file arrived.
    EXPECT_EQ(fake.stored_size("/w") + fake.stored_size("/n"), -2);
}

// Two uploads in a row under one token lifetime. expires_in is in seconds, dropbox_expires_it
// makes the fake drop the token between the uploads before its time is up, and exchanges is the
// total over both.
struct Renewal {
    const char* name;
    int expires_in;
    bool dropbox_expires_it;
    qsizetype exchanges;
    QByteArray second_bearer;
};

class CloudStorageRenewal : public CloudStorageTest, public testing::WithParamInterface<Renewal> {};

TEST_P(CloudStorageRenewal, RefreshTokenFromTheSettingsIsExchangedWhenTheTokenRunsOut)
{
    const Renewal& renewal = GetParam();
    fake.issue_tokens(refresh_token, app_key, renewal.expires_in);
    platform::Configuration configuration = platform::Configuration::standard();
    QProcessEnvironment environment;
    environment.insert("KOLMA_DROPBOXREFRESHTOKEN", QString::fromLatin1(refresh_token));
    environment.insert("KOLMA_DROPBOXAPPKEY", QString::fromLatin1(app_key));
    // The slash at the end must not survive: the setting is compared with the fake's plain address
    // below.
    environment.insert("KOLMA_DROPBOXAPI", fake.address().toString() + "/");
    environment.insert("KOLMA_DROPBOXCONTENT", fake.address().toString());
    configuration.read_environment(environment);
    storage.configure(configuration);
    EXPECT_EQ(storage.settings().api_address, fake.address());

    // Exchanges the refresh token for short-1, as the token from SetUp no longer counts. A
    // lifetime of 200 seconds is already under the margin of five minutes; this upload still goes
    // out with short-1, and the next one fetches short-2.
    ASSERT_EQ(upload(write_file("1", bytes_of(10)), "/1").successes, 1);
    if (renewal.dropbox_expires_it)
        fake.expire_issued_tokens();
    const Outcome second = upload(write_file("2", bytes_of(10)), "/2");

    ASSERT_EQ(second.successes, 1) << second.error.value_or(UploadError{}).message.toStdString();
    EXPECT_EQ(fake.token_exchanges(), renewal.exchanges);
    QList<QByteArray> bearers;
    // Only accepted uploads count: when Dropbox drops short-1 early, the second upload can be
    // refused with it first and then go again with short-2.
    for (const auto& call : fake.calls())
        if (call.endpoint == "/2/files/upload" && call.status == 200)
            bearers.append(call.authorization);
    EXPECT_EQ(bearers, (QList<QByteArray>{"Bearer short-1", "Bearer " + renewal.second_bearer}));
}

// Tokens are renewed five minutes before they expire.
INSTANTIATE_TEST_SUITE_P(Lifetimes, CloudStorageRenewal,
                         testing::Values(Renewal{"StillGood", 14400, false, 1, "short-1"},
                                         Renewal{"RunsOutSoon", 200, false, 2, "short-2"},
                                         Renewal{"DropboxSaysExpired", 14400, true, 2, "short-2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudStorageTest, RefusedRefreshTokenFailsWithoutUploading)
{
    // The fake knows a different refresh token, so the exchange is answered with invalid_grant.
    // The client must stop there and not fall back on the long-lived token given in SetUp.
    fake.issue_tokens("another-refresh-token", app_key, 14400);
    storage.access().use_refresh_token(QString::fromLatin1(refresh_token), QString::fromLatin1(app_key));
    const Outcome outcome = upload(write_file("r", bytes_of(10)), "/r");

    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error->kind, UploadError::Kind::access);
    EXPECT_TRUE(outcome.error->message.contains(QStringLiteral("invalid_grant")));
    EXPECT_EQ(fake.count("/2/files/upload"), 0);
}

} // namespace
