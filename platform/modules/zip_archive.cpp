/*
 * Forwards each zip operation to the backend of the installed formats module, which the first call
 * loads. When there is no backend, the caller gets the module's error in the same Expected that
 * carries the archive's own failures, so both are handled in one place.
 */
#include "platform/modules/zip_archive.h"

#include "platform/modules/format_module.h"

namespace platform {

Expected<void> ZipArchive::write(const QString& path, const QList<ZipEntry>& entries, int level)
{
    FormatBackend* backend = FormatModule::installed().backend();
    if (!backend)
        return unexpected(FormatModule::installed().error());
    return backend->write_zip(path, entries, level);
}

Expected<QList<ZipEntryInfo>> ZipArchive::extract(const QString& path, const QString& folder,
                                                  const ZipLimits& limits)
{
    FormatBackend* backend = FormatModule::installed().backend();
    if (!backend)
        return unexpected(FormatModule::installed().error());
    return backend->extract_zip(path, folder, limits);
}

Expected<void> ZipArchive::check(const QString& path, const ZipLimits& limits)
{
    FormatBackend* backend = FormatModule::installed().backend();
    if (!backend)
        return unexpected(FormatModule::installed().error());
    return backend->check_zip(path, limits);
}

Expected<std::optional<QByteArray>> ZipArchive::read_entry(const QString& path, const QString& name,
                                                           qint64 largest_bytes, const ZipLimits& limits)
{
    FormatBackend* backend = FormatModule::installed().backend();
    // A missing module is an error here, not an empty optional, which would wrongly say that the
    // archive was read and has no such entry.
    if (!backend)
        return unexpected(FormatModule::installed().error());
    return backend->read_zip_entry(path, name, largest_bytes, limits);
}

} // namespace platform
