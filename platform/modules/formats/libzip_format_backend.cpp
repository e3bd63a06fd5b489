/*
 * Reads, writes and checks zip archives through libzip and runs single AES-128 passes through
 * OpenSSL. Reading goes through open_checked, which opens the archive read-only and holds its
 * directory to the limits before an entry is unpacked. The loops that unpack then count the real
 * bytes, since a directory may declare less than an entry holds. Extraction also puts each name
 * through refusal before using it as a path. Archive and ArchiveFile free their handles when they
 * go out of scope, and archive failures come back as text in Expected.
 */
#include "platform/modules/formats/libzip_format_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <openssl/evp.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace platform {

namespace {

struct ArchiveCloser {
    // Reading never changes the archive, and a write that did not finish must not land.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ArchiveFile = std::unique_ptr<zip_file_t, FileCloser>;

QString error_text(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini frees it.
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The message lives in the archive handle, so it must be taken before the handle is discarded.
QString archive_error(zip_t* archive)
{
    return QString::fromUtf8(zip_error_strerror(zip_get_error(archive)));
}

Expected<Archive> open_archive(const QString& path, int flags)
{
    int code = ZIP_ER_OK;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive) {
        // ZIP_ER_INCONS comes from the consistency check that open_checked asks for; both codes
        // mean the bytes are no usable zip.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            return unexpected(QStringLiteral("not a zip archive"));
        return unexpected(error_text(code));
    }
    return Archive(archive);
}

// Windows forms count on every platform: "\dir" and "C:name" are absolute here, just as "/dir" is.
bool is_absolute(const QString& name)
{
    return name.startsWith(u'/') || name.startsWith(u'\\') ||
           (name.size() >= 2 && name[1] == u':' && name[0].isLetter());
}

bool is_link(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    constexpr zip_uint32_t type_mask = 0170000;
    constexpr zip_uint32_t link_type = 0120000;
    // The upper 16 bits hold the Unix mode only when the entry was made on Unix. A mode of
    // 0120777, masked with 0170000, leaves 0120000 and is a link; a plain file's 0100644 leaves
    // 0100000 and is not.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & type_mask) == link_type;
}

// A name that shows other than it is: a character that turns the text around or is not drawn
// (the direction controls, zero-width joiners, the byte order mark) makes one name read as
// another.
// The decoded name drops a leading byte order mark, so the stored bytes are read again, mark
// and all.
bool has_format_character(zip_t* archive, zip_uint64_t index, const QString& name)
{
    QString stored = name;
    if (const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS))
        stored = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(raw);
    // Whole code points are needed, since a format character above U+FFFF is a surrogate pair in a
    // QString and neither half has the right category.
    const QList<uint> points = stored.toUcs4();
    return std::any_of(points.begin(), points.end(),
                       [](uint point) { return QChar::category(char32_t(point)) == QChar::Other_Format; });
}

// Why the entry must not be extracted, or nothing when it may be.
std::optional<QString> refusal(zip_t* archive, zip_uint64_t index, const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("has no name");
    if (is_absolute(name))
        return QStringLiteral("has an absolute name");
    // This looks for the two dots anywhere, not only as a whole path part, so a harmless "a..b" is
    // refused together with "../a".
    if (name.contains(QStringLiteral("..")))
        return QStringLiteral("has \"..\" in its name");
    // "." names the folder itself, or, inside a name, a second spelling of another entry.
    if (QString(name).replace(u'\\', u'/').split(u'/').contains(QStringLiteral(".")))
        return QStringLiteral("has \".\" in its name");
    if (has_format_character(archive, index, name))
        return QStringLiteral("has an invisible or direction character in its name");
    if (is_link(archive, index))
        return QStringLiteral("is a symbolic link");
    return std::nullopt;
}

// The sizes the directory declares for an entry.
struct Declared {
    qint64 size = 0;
    qint64 stored = 0;
};

Expected<Declared> declared_sizes(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // libzip marks in valid which fields it filled in; both sizes are required, or the limits
    // would be compared with the zeros of zip_stat_init.
    constexpr zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & needed) != needed)
        return unexpected(QStringLiteral("declares no size: ") + archive_error(archive));
    // libzip's sizes are unsigned 64-bit. Capping them keeps a huge one from turning negative in
    // qint64 and passing under every limit.
    constexpr auto largest = static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max());
    return Declared{static_cast<qint64>(std::min(stat.size, largest)),
                    static_cast<qint64>(std::min(stat.comp_size, largest))};
}

// Refuses an archive, before anything is read out of it, whose directory declares more
// entries or bytes than the limits allow, or an entry that expands past the ratio.
Expected<void> check_directory(zip_t* archive, const ZipLimits& limits)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > limits.entries)
        return unexpected(QStringLiteral("holds %1 entries, more than %2").arg(count).arg(limits.entries));
    qint64 total = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        const Expected<Declared> declared = declared_sizes(archive, static_cast<zip_uint64_t>(index));
        if (!declared)
            return unexpected(QStringLiteral("entry %1 %2").arg(index).arg(declared.error()));
        // The size is compared with what is left instead of being added first, so two huge sizes
        // are not summed. With a limit of 100 and a total of 70, an entry of 40 exceeds the
        // remaining 30, the total becomes 101 and the next line refuses it.
        total = declared->size > limits.total_bytes - total ? limits.total_bytes + 1 : total + declared->size;
        if (total > limits.total_bytes)
            return unexpected(QStringLiteral("declares more than the size limit of %1 bytes once expanded")
                                  .arg(limits.total_bytes));
        // Entries up to ratio_from_bytes skip the ratio test, as small ones can shrink a lot
        // without harm to the total. A stored size of 0 counts as 1 to avoid dividing by zero:
        // 5000 bytes out of 0 gives a ratio of 5000.
        if (declared->size > limits.ratio_from_bytes &&
            double(declared->size) / double(std::max<qint64>(declared->stored, 1)) >
                double(limits.largest_ratio))
            return unexpected(QStringLiteral("entry %1 expands %2 bytes out of %3, more than %4 times over")
                                  .arg(index)
                                  .arg(declared->size)
                                  .arg(declared->stored)
                                  .arg(limits.largest_ratio));
    }
    return {};
}

// Copies one entry into target, counting every byte against what the limits leave.
Expected<qint64> extract_entry(zip_t* archive, zip_uint64_t index, const QString& target, qint64 room)
{
    ArchiveFile entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return unexpected(QStringLiteral("cannot be read: ") + archive_error(archive));
    QFile file(target);
    // NewOnly fails when the file exists, so a second entry of the same name cannot overwrite what
    // the first one wrote.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return unexpected(file.exists() ? QStringLiteral("appears twice")
                                        : QStringLiteral("cannot be written: ") + file.errorString());
    std::array<char, 64 * 1024> buffer{};
    qint64 written = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (read < 0)
            return unexpected(QString::fromUtf8(zip_error_strerror(zip_file_get_error(entry.get()))));
        if (read == 0)
            break;
        written += read;
        // The count is tested before the write, so the chunk that crosses the limit does not reach
        // the disk, though earlier chunks stay in the file. With room for 100000 bytes and full
        // reads of 65536, the first chunk is written and the second, making 131072, is refused.
        if (written > room)
            return unexpected(QStringLiteral("expands past the size limit"));
        if (file.write(buffer.data(), read) != read)
            return unexpected(QStringLiteral("cannot be written: ") + file.errorString());
    }
    return written;
}

// An archive opened for reading whose directory declares nothing past the limits.
Expected<Archive> open_checked(const QString& path, const ZipLimits& limits)
{
    // ZIP_CHECKCONS makes libzip compare the entries' own headers with the directory, on which the
    // limit checks below rely.
    Expected<Archive> archive = open_archive(path, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!archive)
        return archive;
    if (const Expected<void> checked = check_directory(archive->get(), limits); !checked)
        return unexpected(checked.error());
    return archive;
}

} // namespace

// Builds the archive in memory and writes it out only in zip_close. Any earlier return drops the
// handle through zip_discard, which leaves a file already at the path as it was.
Expected<void> LibzipFormatBackend::write_zip(const QString& path, const QList<ZipEntry>& entries, int level)
{
    Expected<Archive> archive = open_archive(path, ZIP_CREATE | ZIP_TRUNCATE);
    if (!archive)
        return unexpected(archive.error());
    for (const ZipEntry& entry : entries) {
        // The archive only borrows the bytes, which outlive it here.
        zip_source_t* source = zip_source_buffer(archive->get(), entry.bytes.constData(),
                                                 static_cast<zip_uint64_t>(entry.bytes.size()), 0);
        if (!source)
            return unexpected(archive_error(archive->get()));
        // The flags store the name as UTF-8 and let a later entry replace an earlier one of the
        // same name, so duplicates in the list leave the last.
        const zip_int64_t index = zip_file_add(archive->get(), entry.name.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            return unexpected(archive_error(archive->get()));
        }
        if (zip_set_file_compression(archive->get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(level)) != 0)
            return unexpected(archive_error(archive->get()));
    }
    // libzip writes a temporary file beside the path and renames it over the path at the end.
    if (zip_close(archive->get()) != 0)
        return unexpected(archive_error(archive->get()));
    // A successful zip_close has already freed the handle, so the deleter must not see it again.
    // After a failed close the handle is still valid and the deleter discards it.
    archive->release();
    return {};
}

// Extracts in directory order and stops at the first entry that is refused or fails; what was
// extracted before it stays in the folder. The result lists files only, with the sizes really
// written.
Expected<QList<ZipEntryInfo>> LibzipFormatBackend::extract_zip(const QString& path, const QString& folder,
                                                               const ZipLimits& limits)
{
    Expected<Archive> archive = open_checked(path, limits);
    if (!archive)
        return unexpected(archive.error());
    const zip_int64_t count = zip_get_num_entries(archive->get(), 0);
    const QDir root(folder);
    QList<ZipEntryInfo> extracted;
    qint64 total = 0;
    for (zip_int64_t index = 0; index < count; ++index) {
        const auto at = static_cast<zip_uint64_t>(index);
        const char* raw_name = zip_get_name(archive->get(), at, ZIP_FL_ENC_GUESS);
        if (!raw_name)
            return unexpected(archive_error(archive->get()));
        const QString name = QString::fromUtf8(raw_name);
        // The name must pass before it is joined to the root, because QDir::filePath returns an
        // absolute name unchanged.
        if (const std::optional<QString> why = refusal(archive->get(), at, name))
            return unexpected(QStringLiteral("entry \"%1\" %2").arg(name, *why));
        const QString target = root.filePath(name);
        // A trailing slash marks a folder entry: it is created, but neither listed nor counted in
        // the total.
        if (name.endsWith(u'/')) {
            if (!root.mkpath(name))
                return unexpected(QStringLiteral("entry \"%1\": cannot make the folder").arg(name));
            continue;
        }
        // An archive need not list a folder before the files in it, or at all, so missing parents
        // are made here.
        if (!QFileInfo(target).dir().exists() && !root.mkpath(QFileInfo(name).path()))
            return unexpected(QStringLiteral("entry \"%1\": cannot make its folder").arg(name));
        // An entry that holds more than it declared is cut off where its declaration ends.
        const Expected<Declared> declared = declared_sizes(archive->get(), at);
        if (!declared)
            return unexpected(QStringLiteral("entry \"%1\" %2").arg(name, declared.error()));
        // Both bounds hold at once: an entry that declares 500 bytes while 300 remain of the total
        // gets room for 300.
        const Expected<qint64> size =
            extract_entry(archive->get(), at, target, std::min(declared->size, limits.total_bytes - total));
        if (!size)
            return unexpected(QStringLiteral("entry \"%1\" %2").arg(name, size.error()));
        total += *size;
        extracted.append({name, *size});
    }
    return extracted;
}

Expected<void> LibzipFormatBackend::check_zip(const QString& path, const ZipLimits& limits)
{
    const Expected<Archive> archive = open_checked(path, limits);
    if (!archive)
        return unexpected(archive.error());
    return {};
}

// Tells three outcomes apart: an error, an empty optional when the archive has no entry of that
// name, and the bytes, which may be empty for an empty entry.
Expected<std::optional<QByteArray>> LibzipFormatBackend::read_zip_entry(const QString& path,
                                                                        const QString& name,
                                                                        qint64 largest_bytes,
                                                                        const ZipLimits& limits)
{
    Expected<Archive> archive = open_checked(path, limits);
    if (!archive)
        return unexpected(archive.error());
    const zip_int64_t found = zip_name_locate(archive->get(), name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (found < 0)
        return std::optional<QByteArray>();
    const auto at = static_cast<zip_uint64_t>(found);
    const Expected<Declared> declared = declared_sizes(archive->get(), at);
    if (!declared)
        return unexpected(QStringLiteral("entry \"%1\" %2").arg(name, declared.error()));
    // Tested before the buffer is allocated, since its size is taken from the declaration.
    if (declared->size > largest_bytes)
        return unexpected(QStringLiteral("entry \"%1\" of %2 bytes is larger than the limit of %3 bytes")
                              .arg(name)
                              .arg(declared->size)
                              .arg(largest_bytes));
    // Declared after the archive, so it is destroyed first and the entry is closed while its
    // archive is still open.
    ArchiveFile entry(zip_fopen_index(archive->get(), at, 0));
    if (!entry)
        return unexpected(QStringLiteral("entry \"%1\" cannot be read: ").arg(name) +
                          archive_error(archive->get()));
    // The memory is left unfilled, so only the first read_so_far bytes are meaningful until the
    // truncate below.
    QByteArray bytes(static_cast<qsizetype>(declared->size), Qt::Uninitialized);
    qint64 read_so_far = 0;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (read < 0)
            return unexpected(QStringLiteral("entry \"%1\" ").arg(name) +
                              QString::fromUtf8(zip_error_strerror(zip_file_get_error(entry.get()))));
        if (read == 0)
            break;
        // Keeps the copy inside the allocated bytes. With 10 declared and 10 already read, nothing
        // is left, so even one more byte is refused.
        if (read > declared->size - read_so_far)
            return unexpected(QStringLiteral("entry \"%1\" expands past the size it declares").arg(name));
        std::copy_n(buffer.data(), read, bytes.data() + read_so_far);
        read_so_far += read;
    }
    // An entry may end before its declared size; this drops the tail that was never written.
    bytes.truncate(static_cast<qsizetype>(read_so_far));
    return std::optional<QByteArray>(std::move(bytes));
}

// Runs one whole pass with OpenSSL's default padding, so enciphered output is longer than its
// input by 1 to 16 bytes. The key must hold 16 bytes, and output needs room for the input and one
// block more. On failure nothing is returned, but output may already be partly written.
std::optional<qsizetype> LibzipFormatBackend::aes128_ecb(Direction direction, const unsigned char* key,
                                                         QByteArrayView input, char* output)
{
    constexpr int block = 16;
    // OpenSSL takes lengths as int; leaving one block spare lets the padded result fit in an int
    // too.
    if (input.size() > std::numeric_limits<int>::max() - block)
        return std::nullopt;
    // A context of its own for every pass, so that passes share nothing and may run on any thread.
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    const int enciphering = direction == Direction::encipher ? 1 : 0;
    if (!context ||
        EVP_CipherInit_ex2(context.get(), EVP_aes_128_ecb(), key, nullptr, enciphering, nullptr) != 1)
        return std::nullopt;
    auto* destination = reinterpret_cast<unsigned char*>(output);
    int updated = 0;
    int finished = 0;
    if (EVP_CipherUpdate(context.get(), destination, &updated,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), destination + updated, &finished) != 1)
        return std::nullopt;
    // Update writes the full blocks it can and Final the last one, right behind them. Enciphering
    // 20 bytes gives 16 and then 16, so 32; deciphering fails in Final when the padding does not
    // fit.
    return qsizetype(updated) + finished;
}

} // namespace platform
