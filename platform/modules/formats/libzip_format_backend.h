/*
 * Declares the plugin's root object: a QObject, so that the plugin loader can create it, which
 * names FormatBackend as an interface so that qobject_cast in FormatModule finds it.
 */
#pragma once

#include "platform/modules/format_backend.h"

#include <QObject>

namespace platform {

// The formats module's backend on libzip and OpenSSL.
class LibzipFormatBackend : public QObject, public FormatBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KOLMA_FORMAT_BACKEND_IID)
    Q_INTERFACES(platform::FormatBackend)
public:
    Expected<void> write_zip(const QString& path, const QList<ZipEntry>& entries, int level) override;
    Expected<QList<ZipEntryInfo>> extract_zip(const QString& path, const QString& folder,
                                              const ZipLimits& limits) override;
    Expected<void> check_zip(const QString& path, const ZipLimits& limits) override;
    // An empty optional inside a success means that there is no such entry.
    Expected<std::optional<QByteArray>> read_zip_entry(const QString& path, const QString& name,
                                                       qint64 largest_bytes,
                                                       const ZipLimits& limits) override;
    // Returns the number of bytes written to output, or nothing when the pass fails.
    std::optional<qsizetype> aes128_ecb(Direction direction, const unsigned char* key, QByteArrayView input,
                                        char* output) override;
};

} // namespace platform
