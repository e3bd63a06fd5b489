#pragma once

#include <QUrl>

namespace platform {

// How the cloud-storage client talks to Dropbox. The defaults are Dropbox's own limits
// and addresses; tests shrink the sizes and waits and point the addresses at loopback.
struct CloudStorageSettings {
    QUrl api_address{QStringLiteral("https://api.dropboxapi.com")};
    QUrl content_address{QStringLiteral("https://content.dropboxapi.com")};
    // Files up to this size go in one files/upload; larger ones in an upload session.
    qint64 single_upload_limit = qint64{150} * 1024 * 1024;
    // Every piece of a session but the last; Dropbox wants a multiple of 4 MB.
    qint64 chunk_size = qint64{8} * 1024 * 1024;
    // Tries of one request that Dropbox answers with 429 or 5xx, the first included.
    int attempts = 5;
    // The wait before a retry when the answer names none; it doubles with every retry.
    int back_off_milliseconds = 1000;
    // No wait is longer than this, whatever Retry-After says.
    int longest_wait_milliseconds = 60 * 1000;
    // A request that moves no byte for this long fails.
    int transfer_timeout_milliseconds = 60 * 1000;
    // Progress is reported at most this often.
    int progress_interval_milliseconds = 250;
    // A short-lived token is renewed this long before it expires.
    int renewal_margin_seconds = 300;
};

} // namespace platform
