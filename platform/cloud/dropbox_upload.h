#pragma once

#include "platform/cloud/cloud_storage_settings.h"
#include "platform/cloud/upload_handlers.h"
#include "platform/engine/cancellation.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkReply;

namespace platform {

class DropboxAccess;

// One upload of a local file to a Dropbox path, replacing what is there: one files/upload
// for a small file, or an upload session (start, append_v2, finish) piece by piece for a
// large one. The file is streamed from disk. It deletes itself once it has reported.
class DropboxUpload : public QObject {
    Q_OBJECT
public:
    DropboxUpload(CloudStorageSettings settings, DropboxAccess& access, QString local_path,
                  QString dropbox_path, UploadHandlers handlers, CancellationToken cancellation,
                  QObject* parent);
    ~DropboxUpload() override;

    void begin();

private:
    enum class Step { single, session_start, session_append, session_finish };

    struct Piece {
        QString endpoint;
        QJsonObject argument;
        qint64 offset = 0;
        qint64 length = 0;
    };

    Piece current_piece() const;
    QJsonObject commit_argument() const;
    void send();
    void send_with_token(const QString& token);
    void take_answer(QNetworkReply* reply, const Piece& piece);
    void take_success(const QByteArray& body, const Piece& piece);
    bool resume_at_correct_offset(const QByteArray& body, const Piece& piece);
    void retry_later(QNetworkReply* reply, const Piece& piece, int status);
    void report_progress(qint64 bytes_sent);
    void cancel();
    void fail(UploadError::Kind kind, const QString& message);
    void succeed(const UploadedFile& file);
    void finish();

    CloudStorageSettings m_settings;
    QPointer<DropboxAccess> m_access;
    QString m_local_path;
    QString m_dropbox_path;
    UploadHandlers m_handlers;
    CancellationToken m_cancellation;
    int m_cancel_listener = 0;

    qint64 m_size = 0;
    Step m_step = Step::single;
    QString m_session_id;
    qint64 m_offset = 0;
    int m_attempt = 1;
    bool m_renewed_for_piece = false;
    bool m_finished = false;

    QPointer<QNetworkReply> m_reply;
    QTimer m_retry;
    QElapsedTimer m_since_report;
    int m_reported_percent = -1;
};

} // namespace platform
