/*
 * Starts uploads: one DropboxUpload object per call, which reports through its handlers and
 * deletes itself when done. Each receives its own copy of the settings, so a change reaches later
 * uploads alone, but they share m_access, so new credentials count from the next token request
 * even for an upload under way.
 */
#include "platform/cloud/cloud_storage.h"

#include "platform/cloud/dropbox_upload.h"
#include "platform/files/configuration.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

QUrl base_address(const QString& text)
{
    QUrl address(text);
    // Endpoints are appended to the path, so a closing slash would double.
    QString path = address.path();
    // A path of "/base//" becomes "/base", and "/" becomes empty.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    address.setPath(path);
    return address;
}

} // namespace

CloudStorage::CloudStorage(QObject* parent) : QObject(parent)
{
    // Passes the default address and margin on to m_access, which would otherwise have no address
    // until configure runs.
    set_settings(m_settings);
}

CloudStorage& CloudStorage::main()
{
    static QPointer<CloudStorage> instance;
    // The application deletes the instance as its child; the QPointer is then null, and a later
    // call makes a new one.
    if (!instance)
        instance = new CloudStorage(QCoreApplication::instance());
    return *instance;
}

void CloudStorage::configure(const Configuration& configuration)
{
    CloudStorageSettings settings = m_settings;
    settings.api_address = base_address(configuration.text(QStringLiteral("dropboxApi")));
    settings.content_address = base_address(configuration.text(QStringLiteral("dropboxContent")));
    set_settings(settings);
    const QString token = configuration.text(QStringLiteral("dropboxToken")).trimmed();
    if (!token.isEmpty())
        m_access.use_token(token);
    else
        m_access.use_refresh_token(configuration.text(QStringLiteral("dropboxRefreshToken")).trimmed(),
                                   configuration.text(QStringLiteral("dropboxAppKey")).trimmed());
}

void CloudStorage::set_settings(const CloudStorageSettings& settings)
{
    m_settings = settings;
    // A session cannot move on with pieces of nothing.
    m_settings.chunk_size = std::max<qint64>(m_settings.chunk_size, 1);
    m_access.set_api_address(settings.api_address);
    m_access.set_renewal_margin_seconds(settings.renewal_margin_seconds);
}

void CloudStorage::upload(const QString& local_path, const QString& dropbox_path, UploadHandlers handlers,
                          CancellationToken cancellation)
{
    auto* upload = new DropboxUpload(m_settings, m_access, local_path, dropbox_path, std::move(handlers),
                                     std::move(cancellation), this);
    // Begins from the event loop, so no handler runs before upload returns; with the upload as
    // context, the call is dropped if it is deleted first.
    QTimer::singleShot(0, upload, &DropboxUpload::begin);
}

} // namespace platform
