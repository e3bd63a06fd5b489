// Uploads to the loopback Dropbox fake, against a plain POST of the same file to the same
// server: the client's pieces, retries and progress must cost little beyond the bytes, and
// its memory must not grow with the file.
#include "platform/cloud/cloud_storage.h"
#include "platform/engine/log.h"
#include "platform/resources/network.h"
#include "tests/support/dropbox_fake.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr qint64 megabyte = 1024 * 1024;
// The fake is told to accept this value and both uploads send it, so the floor and the client pass
// the same check.
const QByteArray token = "bench-token";

// A line of /proc/self/status, in bytes.
qint64 status_bytes(const std::string& field)
{
    // The colon is part of the prefix, so a field never matches a longer name. std::stoll skips
    // the blanks after it and stops at the unit: "VmRSS:   2048 kB" gives 2048 * 1024 = 2097152. A
    // field that is not found gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Lets the peak resident size start again from the present one.
void reset_peak()
{
    // Linux sets VmHWM back to the present resident size when 5 is written here. The stream
    // flushes as it closes on return, so the reset comes before the work that is measured.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// Writes the file one block at a time, so that making it holds one megabyte and not the whole
// size; the last write is cut to what remains. The path is good only while the folder object
// lives.
QString patterned_file(const QTemporaryDir& folder, qint64 size)
{
    const QString path = folder.filePath(QStringLiteral("%1.kolmax").arg(size));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(megabyte, Qt::Uninitialized);
    // 131 is odd, so the low byte takes all 256 values before it repeats, starting 7, 138, 13.
    for (qint64 index = 0; index < block.size(); ++index)
        block[index] = static_cast<char>(index * 131 + 7);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    return path;
}

// One upload's result: peak_growth is in bytes, and done stays false unless the upload reports
// success.
struct Measured {
    double seconds = 0;
    qint64 peak_growth = 0;
    bool done = false;
};

// Runs one asynchronous upload to its end by handing it a callback and spinning a local event loop
// until that is called. The callback must come from within the loop, not from start itself: a quit
// before exec is lost and the wait would not end. It refers to locals here, so it must not be
// called after the return.
template <typename Start> Measured measure(Start start)
{
    QEventLoop loop;
    Measured measured;
    const qint64 resident = status_bytes("VmRSS");
    reset_peak();
    QElapsedTimer clock;
    clock.start();
    start([&](bool done) {
        measured.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        measured.done = done;
        loop.quit();
    });
    loop.exec();
    // With 50 MB resident before and a peak of 58 MB, the growth is 8 MB.
    measured.peak_growth = status_bytes("VmHWM") - resident;
    return measured;
}

// The floor: the file as the body of one POST, as Qt sends it.
Measured plain_post(const DropboxFake& fake, const QString& path)
{
    return measure([&](auto finished) {
        // Qt reads the body from the file while it sends, so the file must outlive this lambda. It
        // becomes the reply's child once the reply exists, and goes with it.
        auto* file = new QFile(path);
        file->open(QIODevice::ReadOnly);
        QNetworkRequest request(QUrl(fake.address().toString() + QStringLiteral("/2/files/upload")));
        request.setRawHeader("Authorization", "Bearer " + token);
        request.setRawHeader("Dropbox-API-Arg", R"({"path":"/floor","mode":"overwrite"})");
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        QNetworkReply* reply = platform::Network::manager().post(request, file);
        file->setParent(reply);
        // This signal comes on failure too; without an HTTP status the attribute converts to 0, so
        // the upload counts as not done. The reply is deleted later because it is still emitting
        // the signal.
        QObject::connect(reply, &QNetworkReply::finished, [reply, finished] {
            reply->deleteLater();
            finished(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200);
        });
    });
}

// Either outcome ends the wait, success or failure. The remote path must be the one Upload asks
// the fake about afterwards; the floor writes to another, so it cannot pass for the client's file.
Measured client_upload(platform::CloudStorage& storage, const QString& path)
{
    return measure([&](auto finished) {
        platform::UploadHandlers handlers;
        handlers.progress = [](const platform::UploadProgress&) {};
        handlers.success = [finished](const platform::UploadedFile&) { finished(true); };
        handlers.failure = [finished](const platform::UploadError&) { finished(false); };
        storage.upload(path, QStringLiteral("/bench.kolmax"), handlers);
    });
}

// Each round times the floor and the client back to back, so that both meet the same noise.
void Upload(benchmark::State& state)
{
    const qint64 size = state.range(0) * megabyte;
    QTemporaryDir folder;
    const QString path = patterned_file(folder, size);
    // The server has a thread of its own, as a real one would have a machine.
    QThread server_thread;
    server_thread.start();
    // Lives on the server's thread, so that calls invoked on it run there. The fake is made, asked
    // and destroyed through it, and each blocking call returns only when its lambda has run, which
    // makes the captured references valid.
    QObject server_context;
    server_context.moveToThread(&server_thread);
    std::unique_ptr<DropboxFake> made;
    QMetaObject::invokeMethod(
        &server_context,
        [&made] {
            made = std::make_unique<DropboxFake>(DropboxFake::Keeping::sizes);
            made->accept_token(token);
        },
        Qt::BlockingQueuedConnection);
    DropboxFake& fake = *made;
    const auto stored = [&] {
        qint64 size = 0;
        QMetaObject::invokeMethod(
            &server_context, [&] { size = fake.stored_size(QStringLiteral("/bench.kolmax")); },
            Qt::BlockingQueuedConnection);
        return size;
    };
    // Declared after the thread, the context and the fake's pointer, so it runs before they are
    // destroyed, on the early return as well. The fake goes first, while its thread still runs
    // events; the wait is needed because destroying a running QThread aborts the program.
    const auto end_server = qScopeGuard([&] {
        QMetaObject::invokeMethod(
            &server_context, [&made] { made.reset(); }, Qt::BlockingQueuedConnection);
        server_thread.quit();
        server_thread.wait();
    });
    platform::CloudStorage storage;
    platform::CloudStorageSettings settings;
    settings.api_address = fake.address();
    settings.content_address = fake.address();
    storage.set_settings(settings);
    storage.access().use_token(QString::fromLatin1(token));

    double floor_seconds = 0;
    double client_seconds = 0;
    qint64 floor_growth = 0;
    qint64 client_growth = 0;
    for (auto _ : state) {
        const Measured floor = plain_post(fake, path);
        const Measured client = client_upload(storage, path);
        // A reported success is not enough: the fake must also hold as many bytes as the file has.
        if (!floor.done || !client.done || stored() != size) {
            state.SkipWithError("an upload failed");
            return;
        }
        // Only the client's time counts as the benchmark's; the floor shows in the counters alone.
        state.SetIterationTime(client.seconds);
        floor_seconds += floor.seconds;
        client_seconds += client.seconds;
        // Peaks are not summed over rounds; the worst one is kept.
        floor_growth = std::max(floor_growth, floor.peak_growth);
        client_growth = std::max(client_growth, client.peak_growth);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
    // Total over total: 1.2 s for the client against 1.0 s for the floor gives 1.2.
    state.counters["x_floor"] = client_seconds / floor_seconds;
    // Four rounds of 64 MB in 2 s give 128.
    state.counters["MB/s"] = static_cast<double>(size) / megabyte * rounds / client_seconds;
    state.counters["floor_MB/s"] = static_cast<double>(size) / megabyte * rounds / floor_seconds;
    state.counters["peak_RSS_growth_MB"] = static_cast<double>(client_growth) / megabyte;
    state.counters["floor_peak_RSS_growth_MB"] = static_cast<double>(floor_growth) / megabyte;
}
// 64 MB goes in one files/upload, 200 MB in an upload session of 8 MB pieces.
BENCHMARK(Upload)
    ->Name("CloudStorage.upload/MB")
    ->Arg(64)
    ->Arg(200)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    platform::Log::set_standard_error(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done while the application object still exists, since it is destroyed only when main
    // returns.
    platform::Network::shut_down();
    return 0;
}
