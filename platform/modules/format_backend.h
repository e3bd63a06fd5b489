#pragma once

#include "platform/engine/expected.h"
#include "platform/modules/zip_archive.h"

#include <QByteArrayView>
#include <QtPlugin>

#include <optional>

namespace platform {

// The entry point of the formats module: zip archives and the block cipher of novel files,
// whose libraries (libzip, OpenSSL) only that module links.
class FormatBackend {
public:
    virtual ~FormatBackend() = default;

    virtual Expected<void> write_zip(const QString& path, const QList<ZipEntry>& entries, int level) = 0;
    virtual Expected<QList<ZipEntryInfo>> extract_zip(const QString& path, const QString& folder,
                                                      const ZipLimits& limits) = 0;
    virtual Expected<void> check_zip(const QString& path, const ZipLimits& limits) = 0;
    virtual Expected<std::optional<QByteArray>> read_zip_entry(const QString& path, const QString& name,
                                                               qint64 largest_bytes,
                                                               const ZipLimits& limits) = 0;

    enum class Direction { encipher, decipher };
    // AES with a 128-bit key in ECB mode and PKCS#7 padding, in one pass over the input. The
    // output may be the input itself and must have room for one block more when enciphering.
    // Its length, or none when the padding is wrong or the cipher library fails.
    virtual std::optional<qsizetype> aes128_ecb(Direction direction, const unsigned char* key,
                                                QByteArrayView input, char* output) = 0;
};

} // namespace platform

#define KOLMA_FORMAT_BACKEND_IID "co.quelt.kolma.FormatBackend/2"
Q_DECLARE_INTERFACE(platform::FormatBackend, KOLMA_FORMAT_BACKEND_IID)
