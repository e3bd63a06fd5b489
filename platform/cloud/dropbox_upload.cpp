/*
 * Carries one file to Dropbox as a state machine driven by network replies. begin chooses a single
 * upload or a session by the file's size; send asks for a token, and send_with_token posts the
 * piece that current_piece derives from m_step and m_offset. take_answer then ends the upload or
 * leads back to send: for the next piece, from a corrected offset, with renewed access or after a
 * wait. Success, failure and cancelling all go through finish, which sets m_finished; callbacks
 * that come later test it and do nothing.
 */
#include "platform/cloud/dropbox_upload.h"

#include "platform/cloud/dropbox_access.h"
#include "platform/cloud/dropbox_argument.h"
#include "platform/engine/log.h"
#include "platform/files/file_range.h"
#include "platform/resources/network.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The summary goes into messages for people; the tag is the code that take_answer compares to
// choose its next move.
struct ApiError {
    QString summary;
    QString tag;
};

// Dropbox explains a refusal in JSON with an error_summary; some endpoints answer 400
// with plain text instead.
ApiError api_error(const QByteArray& body)
{
    // A body that is not a JSON object gives an empty one, so both fields come out empty and the
    // summary falls back to the start of the raw text.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    ApiError error;
    error.summary = answer.value(QStringLiteral("error_summary")).toString();
    error.tag = answer.value(QStringLiteral("error")).toObject().value(QStringLiteral(".tag")).toString();
    if (error.summary.isEmpty())
        error.summary = QString::fromUtf8(body.left(300)).simplified();
    return error;
}

bool worth_retrying(int status)
{
    return status == 429 || (status >= 500 && status <= 599);
}

} // namespace

DropboxUpload::DropboxUpload(CloudStorageSettings settings, DropboxAccess& access, QString local_path,
                             QString dropbox_path, UploadHandlers handlers, CancellationToken cancellation,
                             QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_access(&access),
      m_local_path(std::move(local_path)), m_dropbox_path(std::move(dropbox_path)),
      m_handlers(std::move(handlers)), m_cancellation(std::move(cancellation))
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &DropboxUpload::send);
}

DropboxUpload::~DropboxUpload()
{
    // The listener holds a bare `this`, so it must not outlive the upload.
    m_cancellation.forget(m_cancel_listener);
    if (m_reply) {
        // abort emits finished at once, which would call take_answer on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void DropboxUpload::begin()
{
    m_cancel_listener = m_cancellation.on_cancel([this] { cancel(); });
    // If cancel() has already run by now, the failure is reported and nothing may be sent.
    if (m_finished)
        return;
    const QFileInfo file(m_local_path);
    if (!file.isFile() || !file.isReadable()) {
        fail(UploadError::Kind::file, QStringLiteral("Cannot read the file ") + m_local_path);
        return;
    }
    // The size is read once; the choice of step, the piece lengths and the percentages all rest on
    // this value.
    m_size = file.size();
    // With the default limit, a file of exactly 150 MB still goes in one request, and one byte
    // more opens a session.
    m_step = m_size <= m_settings.single_upload_limit ? Step::single : Step::session_start;
    m_since_report.start();
    send();
}

QJsonObject DropboxUpload::commit_argument() const
{
    return QJsonObject{{QStringLiteral("path"), m_dropbox_path},
                       {QStringLiteral("mode"), QStringLiteral("overwrite")},
                       {QStringLiteral("autorename"), false},
                       {QStringLiteral("mute"), false}};
}

// Depends on the members alone and changes none of them, so a retry, which leaves m_step and
// m_offset as they were, asks for the same piece again.
DropboxUpload::Piece DropboxUpload::current_piece() const
{
    // JSON numbers are doubles here, which hold whole offsets exactly up to 2^53.
    const QJsonObject cursor{{QStringLiteral("session_id"), m_session_id},
                             {QStringLiteral("offset"), static_cast<double>(m_offset)}};
    switch (m_step) {
    case Step::single:
        return {QStringLiteral("/2/files/upload"), commit_argument(), 0, m_size};
    case Step::session_start:
        // A file shorter than a chunk, possible when the single limit is set low, goes whole with
        // the start; the finish then carries no bytes and just commits.
        return {QStringLiteral("/2/files/upload_session/start"),
                QJsonObject{{QStringLiteral("close"), false}}, 0, std::min(m_settings.chunk_size, m_size)};
    case Step::session_append:
        // A full chunk is there to send, because this step is chosen when more than one chunk is
        // left.
        return {QStringLiteral("/2/files/upload_session/append_v2"),
                QJsonObject{{QStringLiteral("cursor"), cursor}, {QStringLiteral("close"), false}}, m_offset,
                m_settings.chunk_size};
    case Step::session_finish:
        break;
    }
    return {QStringLiteral("/2/files/upload_session/finish"),
            QJsonObject{{QStringLiteral("cursor"), cursor}, {QStringLiteral("commit"), commit_argument()}},
            m_offset, m_size - m_offset};
}

void DropboxUpload::send()
{
    if (m_finished || !m_access)
        return;
    // The access may keep the handler until an exchange ends, by which time the upload can be
    // gone; the QPointer notices that.
    QPointer<DropboxUpload> guarded = this;
    m_access->request_token([guarded](Expected<QString> token) {
        if (!guarded || guarded->m_finished)
            return;
        if (!token) {
            guarded->fail(UploadError::Kind::access, token.error());
            return;
        }
        guarded->send_with_token(*token);
    });
}

void DropboxUpload::send_with_token(const QString& token)
{
    const Piece piece = current_piece();
    // The range is opened anew for each try, since the device of an earlier try belongs to that
    // try's reply.
    auto body = std::make_unique<FileRange>(m_local_path, piece.offset, piece.length);
    if (!body->open(QIODevice::ReadOnly)) {
        fail(UploadError::Kind::file, QStringLiteral("Cannot read the file ") + m_local_path +
                                          QStringLiteral(": ") + body->errorString());
        return;
    }
    QUrl address = m_settings.content_address;
    address.setPath(address.path() + piece.endpoint);
    QNetworkRequest request(address);
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8());
    request.setRawHeader(QByteArrayLiteral("Dropbox-API-Arg"), DropboxArgument::header(piece.argument));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    // With buffering turned off below, Qt cannot count sequential data itself and needs the length
    // stated. In return a large piece is not first copied into memory.
    request.setHeader(QNetworkRequest::ContentLengthHeader, piece.length);
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setTransferTimeout(m_settings.transfer_timeout_milliseconds);
    QNetworkReply* reply = Network::manager().post(request, body.get());
    // The reply reads from the device while it sends, so the device must live as long as the
    // reply; until post returns there is no reply to own it.
    body.release()->setParent(reply);
    m_reply = reply;
    // `sent` counts within this request, so the piece's offset is added: 2 MB sent of a piece that
    // starts at 8 MB reports 10 MB.
    connect(reply, &QNetworkReply::uploadProgress, this,
            [this, offset = piece.offset](qint64 sent, qint64) { report_progress(offset + sent); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, piece] { take_answer(reply, piece); });
}

void DropboxUpload::take_answer(QNetworkReply* reply, const Piece& piece)
{
    reply->deleteLater();
    // From here on cancel() and the destructor have no running request to abort.
    m_reply.clear();
    if (m_finished)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Zero means that no HTTP status arrived. This fails at once; the retries below are for
    // answers that Dropbox did give.
    if (status == 0) {
        // Our own aborts are disconnected first, so a cancelled reply here ran out of time.
        const QString reason = reply->error() == QNetworkReply::OperationCanceledError
                                   ? QStringLiteral("no answer in time")
                                   : reply->errorString();
        fail(UploadError::Kind::network, QStringLiteral("Dropbox could not be reached for ") +
                                             piece.endpoint + QStringLiteral(": ") + reason);
        return;
    }
    const QByteArray body = reply->readAll();
    if (status == 200) {
        take_success(body, piece);
        return;
    }
    if (worth_retrying(status)) {
        retry_later(reply, piece, status);
        return;
    }
    const ApiError error = api_error(body);
    // Of the 409 answers, the one about a wrong offset can be recovered from; the others fall
    // through to the refusal below.
    if (status == 409 && resume_at_correct_offset(body, piece))
        return;
    // One renewal is allowed until a piece succeeds, so a fresh token that is also called expired
    // ends in failure instead of a loop.
    if (status == 401 && error.tag == QStringLiteral("expired_access_token") && m_access &&
        m_access->can_renew() && !m_renewed_for_piece) {
        m_renewed_for_piece = true;
        // Must come before send, or request_token could hand out the same refused token again.
        m_access->expire();
        Log::info(QStringLiteral("The Dropbox access expired; renewing it"));
        send();
        return;
    }
    fail(status == 401 || status == 403 ? UploadError::Kind::access : UploadError::Kind::refused,
         QStringLiteral("Dropbox refused ") + piece.endpoint + QStringLiteral(" for ") + m_dropbox_path +
             QStringLiteral(" (status ") + QString::number(status) + QStringLiteral("): ") + error.summary);
}

void DropboxUpload::take_success(const QByteArray& body, const Piece& piece)
{
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    // Tries and renewals are counted per piece, so a long session does not use them up.
    m_attempt = 1;
    m_renewed_for_piece = false;
    if (m_step == Step::single || m_step == Step::session_finish) {
        if (const auto file = UploadedFile::from_metadata(answer)) {
            // Brings the progress to 100 before success is told; if it has been reported already,
            // report_progress drops the repeat.
            report_progress(m_size);
            succeed(*file);
            return;
        }
        fail(UploadError::Kind::network,
             QStringLiteral("Dropbox answered ") + piece.endpoint + QStringLiteral(" without file metadata"));
        return;
    }
    if (m_step == Step::session_start) {
        m_session_id = answer.value(QStringLiteral("session_id")).toString();
        if (m_session_id.isEmpty()) {
            fail(UploadError::Kind::network,
                 QStringLiteral("Dropbox started an upload session without naming it"));
            return;
        }
    }
    m_offset = piece.offset + piece.length;
    // With chunks of 8 MB, a 20 MB session starts with 8, appends 8 and finishes with 4. At 16 MB,
    // the 8 left after the start are not more than a chunk, so they go with the finish.
    m_step = m_size - m_offset > m_settings.chunk_size ? Step::session_append : Step::session_finish;
    send();
}

bool DropboxUpload::resume_at_correct_offset(const QByteArray& body, const Piece& piece)
{
    // A retried piece that Dropbox had taken already, its answer lost on the way: Dropbox
    // names the offset it holds, and the session goes on from there.
    const QJsonObject error =
        QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toObject();
    // A missing offset becomes -1, which the range test below turns down.
    const qint64 held = error.value(QStringLiteral("correct_offset")).toInteger(-1);
    // The held offset must lie past the piece's start and not past its end. For a piece from 8 to
    // 16 MB, 12 and 16 are accepted; 8 is not, since it would send the same piece again without
    // any gain.
    if (m_step == Step::single || m_step == Step::session_start ||
        error.value(QStringLiteral(".tag")).toString() != QStringLiteral("incorrect_offset") ||
        held <= piece.offset || held > std::min(piece.offset + piece.length, m_size))
        return false;
    Log::info(QStringLiteral("Dropbox already holds ") + QString::number(held) +
              QStringLiteral(" bytes of ") + m_dropbox_path + QStringLiteral("; going on from there"));
    m_offset = held;
    m_step = m_size - m_offset > m_settings.chunk_size ? Step::session_append : Step::session_finish;
    send();
    return true;
}

void DropboxUpload::retry_later(QNetworkReply* reply, const Piece& piece, int status)
{
    // m_attempt is the number of the try just answered, so a limit of 5 allows four waits.
    if (m_attempt >= m_settings.attempts) {
        fail(UploadError::Kind::network, QStringLiteral("Dropbox stayed busy with ") + piece.endpoint +
                                             QStringLiteral(" (status ") + QString::number(status) +
                                             QStringLiteral(") through ") + QString::number(m_attempt) +
                                             QStringLiteral(" tries"));
        return;
    }
    bool given = false;
    // Retry-After may also be an HTTP date; that does not convert to a number, and the doubling
    // wait is used instead.
    const qint64 seconds = reply->rawHeader(QByteArrayLiteral("Retry-After")).trimmed().toLongLong(&given);
    // From 1000 ms, tries 1 to 4 give 1000, 2000, 4000 and 8000 ms. The cap of 16 on the shift
    // keeps the result within 64 bits however many tries are set.
    const qint64 back_off = qint64{m_settings.back_off_milliseconds} << std::min(m_attempt - 1, 16);
    const qint64 wait = std::clamp<qint64>(given && seconds >= 0 ? seconds * 1000 : back_off, 0,
                                           m_settings.longest_wait_milliseconds);
    // Raised after the wait is worked out, so that the first retry gets the undoubled wait.
    ++m_attempt;
    Log::info(QStringLiteral("Dropbox answered ") + QString::number(status) + QStringLiteral(" to ") +
              piece.endpoint + QStringLiteral("; trying again in ") + QString::number(wait) +
              QStringLiteral(" ms"));
    m_retry.start(static_cast<int>(wait));
}

void DropboxUpload::report_progress(qint64 bytes_sent)
{
    if (m_finished || !m_handlers.progress)
        return;
    // An empty file is all sent once it is sent at all.
    const int percent =
        m_size == 0 ? 100 : static_cast<int>(std::clamp<qint64>(bytes_sent, 0, m_size) * 100 / m_size);
    // A retried piece starts its count again; what was reported stays reported.
    if (percent <= m_reported_percent)
        return;
    // The first report, while m_reported_percent is negative, and the final 100 skip the interval.
    // The division rounds down, so 999 of 1000 bytes is 99, and a file with content reaches 100
    // when all its bytes are counted.
    if (percent < 100 && m_reported_percent >= 0 &&
        m_since_report.elapsed() < m_settings.progress_interval_milliseconds)
        return;
    // Noted before the handler runs, so the state is already up to date if the handler calls back
    // into the upload.
    m_reported_percent = percent;
    m_since_report.restart();
    m_handlers.progress(UploadProgress{percent, std::min(bytes_sent, m_size), m_size});
}

void DropboxUpload::cancel()
{
    if (m_finished)
        return;
    m_retry.stop();
    if (m_reply) {
        // Disconnected first, because abort emits finished and take_answer would report a time-out
        // instead of the cancelling.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply.clear();
    }
    fail(UploadError::Kind::cancelled,
         QStringLiteral("The upload to Dropbox of ") + m_local_path + QStringLiteral(" was cancelled"));
}

void DropboxUpload::fail(UploadError::Kind kind, const QString& message)
{
    if (m_finished)
        return;
    // Messages can quote text from the server or the network layer, so tokens are blotted out
    // before the log or the handler sees them.
    const QString said = m_access ? m_access->without_secrets(message) : message;
    if (kind != UploadError::Kind::cancelled)
        Log::error(said);
    // Comes before the handler, so that a cancel from inside it finds m_finished set and does not
    // report a second failure.
    finish();
    if (!m_handlers.failure)
        return;
    // The cancelled case is queued on the parent where there is one: finish has already scheduled
    // this object's deletion, and a call queued on it would be lost with it. The lambda therefore
    // holds copies and no `this`.
    if (kind != UploadError::Kind::cancelled) {
        m_handlers.failure(UploadError{kind, said});
        return;
    }
    // Cancelling runs inside the canceller's own call; it hears of the failure afterwards.
    QTimer::singleShot(0, parent() ? parent() : this,
                       [failure = m_handlers.failure, error = UploadError{kind, said}] { failure(error); });
}

void DropboxUpload::succeed(const UploadedFile& file)
{
    // The last progress handler in take_success may have cancelled the upload; the failure then
    // stands and no success follows.
    if (m_finished)
        return;
    finish();
    if (m_handlers.success)
        m_handlers.success(file);
}

void DropboxUpload::finish()
{
    m_finished = true;
    m_retry.stop();
    m_cancellation.forget(m_cancel_listener);
    // Deletion waits for the event loop, as finish runs inside this object's own methods, which
    // still use members after it returns.
    deleteLater();
}

} // namespace platform
