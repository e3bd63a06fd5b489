#pragma once

#include "platform/cloud/cloud_storage_settings.h"
#include "platform/cloud/dropbox_access.h"
#include "platform/cloud/upload_handlers.h"
#include "platform/engine/cancellation.h"

#include <QObject>
#include <QString>

namespace platform {

class Configuration;

// The cloud-storage package: a client of the Dropbox HTTP API v2 that uploads local files
// to paths of one Dropbox account, on the shared network access manager. Its handlers
// run on the thread that asked, later than the call that asked.
class CloudStorage : public QObject {
    Q_OBJECT
public:
    explicit CloudStorage(QObject* parent = nullptr);

    // The application's instance, configured by its owner at start-up.
    static CloudStorage& main();

    // Addresses and access from the settings dropboxApi, dropboxContent, dropboxToken,
    // dropboxRefreshToken and dropboxAppKey; a long-lived token wins over a refresh token.
    void configure(const Configuration& configuration);
    void set_settings(const CloudStorageSettings& settings);
    const CloudStorageSettings& settings() const { return m_settings; }
    DropboxAccess& access() { return m_access; }

    // Uploads the file at `local_path` to `dropbox_path` ("/" and a name), replacing a file
    // already there. Cancelling the token aborts the request in flight and ends in failure.
    void upload(const QString& local_path, const QString& dropbox_path, UploadHandlers handlers,
                CancellationToken cancellation = {});

private:
    CloudStorageSettings m_settings;
    DropboxAccess m_access;
};

} // namespace platform
