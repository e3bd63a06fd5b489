/*
 * Exercises ZipArchive through real files in a temporary folder that each test gets for itself.
 * Ordinary archives are made with ZipArchive::write and read back with extract or read_entry.
 * Archives that write would not produce are built directly with libzip by WriteHostile and must be
 * refused with a given reason. The parameterized suites cover entry names, links, limits met while
 * extracting and limits checked against the directory. Files() then shows what a call left on
 * disk.
 */
#include "platform/modules/zip_archive.h"

#include "tests/support/printers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <functional>

using platform::ZipArchive;
using platform::ZipEntry;
using platform::ZipEntryInfo;

namespace {

class ZipArchiveTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return carpeta.filePath(name); }

    // Makes the target folder and returns its path. mkpath also succeeds on a folder that already
    // exists, so a test may call this repeatedly.
    QString Extraction()
    {
        const QString path = Path(QStringLiteral("out"));
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // Every file under the temporary folder, relative to it.
    QStringList Files() const
    {
        QStringList found;
        // Hidden and System bring dot files and broken links into the list, so a leftover of
        // either sort shows up in the comparisons. Folders are not listed, so an empty "out" does
        // not count as something written.
        QDirIterator it(carpeta.path(), QDir::Files | QDir::System | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(QDir(carpeta.path()).relativeFilePath(it.next()));
        // The iterator promises no order, and the tests compare whole lists.
        found.sort();
        return found;
    }

    QTemporaryDir carpeta;
};

TEST_F(ZipArchiveTest, WritesDeflatedEntriesInOrderThatExtractAsTheyWere)
{
    const QByteArray repeated = QByteArray(200000, 'a');
    const QList<ZipEntry> entries = {{"_", "novel text ñ"}, {"0", repeated}, {"1", QByteArray()}};
    ASSERT_TRUE(ZipArchive::write(Path("book.kolmax"), entries));
    // The repeated entry alone holds 200000 bytes, so a file under 2000 bytes can only come from
    // compression.
    EXPECT_LT(QFileInfo(Path("book.kolmax")).size(), 2000);

    const auto extracted = ZipArchive::extract(Path("book.kolmax"), Extraction());
    ASSERT_TRUE(extracted) << extracted.error().toStdString();
    ASSERT_EQ(extracted->size(), 3);
    for (qsizetype index = 0; index < entries.size(); ++index) {
        EXPECT_EQ((*extracted)[index].name, entries[index].name);
        EXPECT_EQ((*extracted)[index].size, entries[index].bytes.size());
        QFile file(Path("out/" + entries[index].name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), entries[index].bytes);
    }

    int code = 0;
    // The archive is opened with libzip itself because the extracted list does not tell the
    // compression method. Index 1 is the entry "0", the long run of one letter, as entries keep
    // the order they were given in.
    zip_t* archive = zip_open(QFile::encodeName(Path("book.kolmax")).constData(), ZIP_RDONLY, &code);
    ASSERT_NE(archive, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, 1, 0, &stat), 0);
    EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    // zip_discard closes the archive without writing anything back to it.
    zip_discard(archive);
}

TEST_F(ZipArchiveTest, AWriteThatFailsPartWayLeavesTheEarlierFileWhole)
{
    QFile earlier(Path("book.kolmax"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier package");
    earlier.close();
    // No deflate level 10 exists, so the second entry fails after the first was added.
    EXPECT_FALSE(ZipArchive::write(Path("book.kolmax"), {{"_", "text"}, {"0", "picture"}}, 10));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier package"));
    // Only the package may be in the folder, so the failed write must not leave a temporary file
    // beside it.
    EXPECT_EQ(Files(), QStringList({"book.kolmax"}));
    // A target whose folder does not exist is reported as a failure too; write is not expected to
    // create the folder.
    EXPECT_FALSE(ZipArchive::write(Path("no folder/book.kolmax"), {{"_", "text"}}));
}

// Archives no writer of the system makes, built entry by entry with libzip.
struct HostileEntry {
    const char* name;
    QByteArray bytes;
    // Unix file type and permission bits. When unset, the entry keeps the attributes libzip gives
    // it.
    std::optional<zip_uint32_t> unix_mode;
};

// Returns void because the ASSERT macros of gtest return from the function they stand in without a
// value.
void WriteHostile(const QString& path, const QList<HostileEntry>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const HostileEntry& entry : entries) {
        // The source only points at the bytes, and the final 0 tells libzip not to free them. They
        // are read in zip_close, so the entries have to stay alive until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.constData(),
                                                 static_cast<zip_uint64_t>(entry.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name, source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes. The mode
        // 0120777, a symbolic link with all permissions, is 0xA1FF and is stored as 0xA1FF0000.
        if (entry.unix_mode)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             *entry.unix_mode << 16);
    }
    // libzip writes the file here; the calls above only record what is to be written.
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

// One archive to be refused. The reason is a fragment that the error must contain, not the whole
// message, and the label becomes the test's name.
struct HostileCase {
    const char* label;
    QList<HostileEntry> entries;
    const char* reason;
};

class HostileArchive : public ZipArchiveTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchive, IsRefusedWithItsReasonAndWritesNothingOutsideTheFolder)
{
    const HostileCase& hostile = GetParam();
    WriteHostile(Path("hostile.zip"), hostile.entries);
    const QString folder = Extraction();
    // The limits are 1048576 bytes in total and 8 entries, small enough for the cases below to
    // pass them with little data.
    const auto extracted = ZipArchive::extract(Path("hostile.zip"), folder, {1 << 20, 8});
    ASSERT_FALSE(extracted);
    EXPECT_TRUE(extracted.error().contains(QString::fromUtf8(hostile.reason)))
        << extracted.error().toStdString();
    // Files under out/ are allowed, since entries ahead of the refused one may have been
    // extracted. A name such as "../kolma-escaped" would land beside out/, still within the
    // temporary folder, and so be found here.
    for (const QString& file : Files())
        EXPECT_TRUE(file == u"hostile.zip" || file.startsWith(u"out/")) << file.toStdString();
    // Files() looks only inside the temporary folder, so the absolute name has to be looked for by
    // itself.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/kolma-escaped")));
}

// 8388608 zero bytes, eight times the size limit of the test, which deflate packs into a few
// kilobytes.
const QByteArray bomb(8 << 20, '\0');

// The nine empty entries of EntriesPastTheLimit, "0" to "8", exceed the limit of 8 by one and add
// no bytes, so only their count can cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    ZipArchive, HostileArchive,
    testing::Values(
        HostileCase{"AbsoluteName", {{"_", "text", {}}, {"/tmp/kolma-escaped", "x", {}}}, "absolute name"},
        HostileCase{"DriveName", {{"C:/kolma-escaped", "x", {}}}, "absolute name"},
        HostileCase{"ParentFolder", {{"../kolma-escaped", "x", {}}}, "\"..\""},
        HostileCase{"ParentFolderInside", {{"img/../../kolma-escaped", "x", {}}}, "\"..\""},
        HostileCase{"SymbolicLink", {{"0", "/etc/passwd", 0120777}}, "symbolic link"},
        HostileCase{"EmptyName", {{"", "x", {}}}, "no name"},
        HostileCase{"ExpandsPastTheLimit", {{"_", "text", {}}, {"0", bomb, {}}}, "size limit"},
        HostileCase{"EntriesPastTheLimit",
                    {{"0", "", {}},
                     {"1", "", {}},
                     {"2", "", {}},
                     {"3", "", {}},
                     {"4", "", {}},
                     {"5", "", {}},
                     {"6", "", {}},
                     {"7", "", {}},
                     {"8", "", {}}},
                    "more than 8"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.label; });

// Names that spell an entry twice or show as another name.
INSTANTIATE_TEST_SUITE_P(
    ZipArchiveNames, HostileArchive,
    testing::Values(HostileCase{"Dot", {{"_", "text", {}}, {".", "x", {}}}, "\".\""},
                    HostileCase{"DotFolder", {{"./_", "text", {}}}, "\".\""},
                    HostileCase{"DotInside", {{"img/./0", "x", {}}}, "\".\""},
                    HostileCase{"DotAtTheEnd", {{"img/.", "x", {}}}, "\".\""},
                    HostileCase{"DotBehindABackslash", {{"img\\.\\0", "x", {}}}, "\".\""},
                    HostileCase{"RightToLeftOverride", {{"sea\xE2\x80\xAEgnp.exe", "x", {}}}, "direction"},
                    HostileCase{"RightToLeftMark",
                                {{"\xE2\x80\x8F"
                                  "0",
                                  "x",
                                  {}}},
                                "direction"},
                    HostileCase{"LeftToRightIsolate",
                                {{"\xE2\x81\xA6"
                                  "0",
                                  "x",
                                  {}}},
                                "direction"},
                    HostileCase{"ByteOrderMark", {{"\xEF\xBB\xBF_", "text", {}}}, "direction"},
                    HostileCase{"ZeroWidthJoiner", {{"0\xE2\x80\x8D", "x", {}}}, "direction"},
                    HostileCase{
                        "LanguageTagBeyondTheBasicPlane", {{"0\xF3\xA0\x80\x81", "x", {}}}, "direction"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.label; });

// The counterpart of the refused names. Dots are accepted within a part or at its start, as in
// "sea.v2.png" and ".hidden"; only a whole part equal to "." or ".." is refused. Arabic letters
// are accepted although they run right to left, because the refusals concern invisible direction
// characters and not the letters.
TEST_F(ZipArchiveTest, NamesWithDotsAndLettersOfAnyScriptAreExtracted)
{
    const QList<ZipEntry> entries = {
        {"_", "text"}, {"img/sea.v2.png", "x"}, {".hidden", "y"}, {"\u6d77/\u0645\u0648\u062c.ogg", "z"}};
    ASSERT_TRUE(ZipArchive::write(Path("book.kolmax"), entries));
    const auto extracted = ZipArchive::extract(Path("book.kolmax"), Extraction());
    ASSERT_TRUE(extracted) << extracted.error().toStdString();
    ASSERT_EQ(extracted->size(), entries.size());
    for (qsizetype index = 0; index < entries.size(); ++index)
        EXPECT_EQ((*extracted)[index].name, entries[index].name);
}

// Bytes that deflate cannot pack, as in a picture or a sound.
QByteArray Noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The generator is a 32-bit xorshift with a fixed seed, so every run gets the same bytes. The
    // seed must not be zero, as zero shifted and combined with itself stays zero.
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The cast keeps the low 8 bits of the state.
        byte = static_cast<char>(state);
    }
    return bytes;
}

// What the directory declares is checked before any entry is written or read.
struct DeclaredCase {
    const char* label;
    QList<HostileEntry> entries;
    // Part of the refusal; empty when the archive is taken.
    const char* reason;
};

class DeclaredArchive : public ZipArchiveTest, public testing::WithParamInterface<DeclaredCase> {};

// Runs extract, check and read_entry on the same archive with the same limits. They must agree:
// all three succeed, or all three fail with the same message.
TEST_P(DeclaredArchive, TooMuchIsRefusedBeforeAnythingIsWritten)
{
    WriteHostile(Path("declared.zip"), GetParam().entries);
    // The values are the total size in bytes, the number of entries, the expansion ratio, and the
    // entry size above which that ratio is enforced.
    const platform::ZipLimits limits{2 << 20, 8, 200, 1 << 20};
    const auto extracted = ZipArchive::extract(Path("declared.zip"), Extraction(), limits);
    const auto checked = ZipArchive::check(Path("declared.zip"), limits);
    // The entry's own limit of 4194304 bytes is far above the size of "_", so a refusal here comes
    // from the archive's limits.
    const auto text = ZipArchive::read_entry(Path("declared.zip"), "_", 4 << 20, limits);
    const QString reason = QString::fromUtf8(GetParam().reason);
    if (reason.isEmpty()) {
        ASSERT_TRUE(extracted) << extracted.error().toStdString();
        EXPECT_TRUE(checked);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, std::optional<QByteArray>("text"));
        return;
    }
    ASSERT_FALSE(extracted);
    EXPECT_TRUE(extracted.error().contains(reason)) << extracted.error().toStdString();
    // "_" stands first in the archives, so an extraction that checked each entry only on reaching
    // it would already have left out/_ behind.
    EXPECT_EQ(Files(), QStringList{"declared.zip"}) << "the novel text before the bomb is not written either";
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error(), extracted.error());
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), extracted.error());
}

// Noise hardly shrinks, so those cases depend on size alone: 1500000 bytes fit into 2097152, while
// two such entries make 3000000 and do not. Zeros shrink about a thousandfold, well past the ratio
// of 200. With exactly 1048576 of them the entry is still taken, and one byte more brings the
// ratio into force.
INSTANTIATE_TEST_SUITE_P(
    ZipArchive, DeclaredArchive,
    testing::Values(
        DeclaredCase{"PicturesWithinTheLimits", {{"_", "text", {}}, {"0", Noise(1500000), {}}}, ""},
        DeclaredCase{"SmallRunOfOneByte", {{"_", "text", {}}, {"0", QByteArray(1 << 20, '\0'), {}}}, ""},
        DeclaredCase{"TotalPastTheLimit",
                     {{"_", "text", {}}, {"0", Noise(1500000), {}}, {"1", Noise(1500000), {}}},
                     "declares more than the size limit of 2097152 bytes"},
        DeclaredCase{"RatioPastTheBound",
                     {{"_", "text", {}}, {"0", QByteArray((1 << 20) + 1, '\0'), {}}},
                     "more than 200 times over"}),
    [](const testing::TestParamInfo<DeclaredCase>& info) { return info.param.label; });

TEST_F(ZipArchiveTest, OneEntryIsReadWithoutWritingAndWithinItsOwnLimit)
{
    ASSERT_TRUE(ZipArchive::write(Path("book.kolmax"), {{"0", Noise(3000)}, {"_", "novel text"}}));
    // "novel text" is exactly 10 bytes long, so the limit is inclusive. The 3000 bytes of "0" do
    // not count against it, since the limit concerns only the entry asked for.
    const auto text = ZipArchive::read_entry(Path("book.kolmax"), "_", 10);
    ASSERT_TRUE(text) << text.error().toStdString();
    EXPECT_EQ(*text, std::optional<QByteArray>("novel text"));
    const auto missing = ZipArchive::read_entry(Path("book.kolmax"), "1", 10);
    ASSERT_TRUE(missing);
    // A name that is not in the archive is a success holding no value, so callers can tell it from
    // an archive that cannot be read.
    EXPECT_EQ(*missing, std::nullopt);
    // One byte less than the entry's 3000, the smallest excess that has to be refused.
    const auto large = ZipArchive::read_entry(Path("book.kolmax"), "0", 2999);
    ASSERT_FALSE(large);
    EXPECT_TRUE(large.error().contains("larger than the limit of 2999 bytes")) << large.error().toStdString();
    EXPECT_EQ(Files(), QStringList{"book.kolmax"});
}

TEST_F(ZipArchiveTest, WhatIsNotAZipArchiveIsRefused)
{
    const struct {
        const char* label;
        // Makes the broken file from a whole archive, whose bytes are known only once it has been
        // written below. The "cut short" case keeps the first half and so loses the directory,
        // which a zip file holds at its end.
        std::function<QByteArray(const QByteArray&)> bytes;
        const char* reason;
    } cases[] = {
        {"text", [](const QByteArray&) { return QByteArray("KOLMA – Visual Novel Engine\n"); }, "not a zip"},
        {"cut short", [](const QByteArray& whole) { return whole.left(whole.size() / 2); }, "not a zip"},
    };
    ASSERT_TRUE(ZipArchive::write(Path("whole.zip"), {{"_", QByteArray(5000, 'x')}, {"0", "picture"}}));
    QFile whole(Path("whole.zip"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray wholeBytes = whole.readAll();
    for (const auto& broken : cases) {
        QFile file(Path("broken.zip"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken.bytes(wholeBytes));
        // Closing flushes the bytes before extract opens the same path.
        file.close();
        const auto extracted = ZipArchive::extract(Path("broken.zip"), Extraction());
        ASSERT_FALSE(extracted) << broken.label;
        EXPECT_TRUE(extracted.error().contains(QString::fromUtf8(broken.reason)))
            << broken.label << ": " << extracted.error().toStdString();
    }
    EXPECT_FALSE(ZipArchive::extract(Path("missing.zip"), Extraction()));
}

} // namespace
