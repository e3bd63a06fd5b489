#pragma once

#include "platform/cloud/uploaded_file.h"

#include <QString>

#include <functional>

namespace platform {

struct UploadProgress {
    // Of the file's bytes, how many have been sent, in whole percent.
    int percent = 0;
    qint64 bytes_sent = 0;
    qint64 bytes_total = 0;
};

struct UploadError {
    enum class Kind {
        // The caller cancelled.
        cancelled,
        // The local file cannot be read.
        file,
        // No access is configured, or Dropbox refused the access.
        access,
        // Dropbox refused the upload itself (a conflict, a bad path, no room).
        refused,
        // No answer, a broken connection, or Dropbox stayed busy through every retry.
        network,
    };
    Kind kind = Kind::network;
    // For a person and the log; never holds a secret.
    QString message;
};

// Called on the thread that started the upload: progress reports, then exactly one of
// success or failure.
struct UploadHandlers {
    std::function<void(const UploadProgress&)> progress;
    std::function<void(const UploadedFile&)> success;
    std::function<void(const UploadError&)> failure;
};

} // namespace platform
