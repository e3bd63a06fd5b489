/*
 * Checks that writing a file either replaces it whole or leaves the old one alone, by looking at
 * contents, permissions and the folder's listing afterwards. Each test works in a temporary folder
 * of its own. Where a size limit or another user is needed, the write runs through CorreEnHijo,
 * whose body answers only with an exit code, and the test then inspects the folder from outside.
 * Both ways of writing are covered: bytes given directly, and a producer that fills a temporary
 * file.
 */
#include "platform/files/file_writer.h"

#include "platform/modules/zip_archive.h"
#include "tests/support/archivos_prueba.h"
#include "tests/support/proceso_hijo.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::FileWriter;

namespace {

// Everyone may read and enter, and nobody may write. On a folder the execute bits are what lets a
// user reach the files inside. Tests add WriteOwner while the folder still has to take new
// entries.
constexpr auto everyoneReads = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner |
                               QFile::ExeGroup | QFile::ExeOther;

class FileWriterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes without a
        // folder.
        ASSERT_TRUE(folder.isValid());
        platform::Log::clear();
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Hidden files are listed too, so a leftover temporary file shows even if its name starts with
    // a dot. Subfolders are not listed.
    QStringList files() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir folder;
};

// A file and its backup as they were before a write that failed: the write reports it, and
// neither file changed nor any other file was left.
TEST_F(FileWriterTest, AWriteCutShortByAFullDiskLeavesTheFileAndItsBackupAsTheyWere)
{
    const QString target = path("tale.kolma");
    const QString backup = path("tale.old.kolma");
    EscribeBytes(target, "the novel as it was");
    EscribeBytes(backup, "the backup as it was");
    // 64 KiB is sixteen times the 4096 bytes allowed per file below, so the write must break off
    // partway.
    const QByteArray longer(64 * 1024, 'n');

    // A random picture does not deflate, so the archive outgrows the limit as the bytes do.
    QByteArray picture(64 * 1024, Qt::Uninitialized);
    for (char& byte : picture)
        byte = char(QRandomGenerator::global()->generate());
    const QList<platform::ZipEntry> entries{{QStringLiteral("0"), picture}};

    // The same expectations hold for both ways of writing. std::function gives the two lambdas one
    // type, which the list needs.
    for (const auto& write : {std::function<platform::Expected<void>()>(
                                  [&] { return FileWriter::write(target, longer, backup); }),
                              std::function<platform::Expected<void>()>([&] {
                                  return FileWriter::write_with(
                                      target,
                                      [&](const QString& temporary) {
                                          return platform::ZipArchive::write(temporary, entries, 9);
                                      },
                                      backup);
                              })}) {
        const int exit = CorreEnHijo({.bytesPorArchivo = 4096}, [&] {
            const platform::Expected<void> written = write();
            // Gives 0 only if the write failed and its error names the target, not merely some
            // temporary file.
            return !written && written.error().contains(target) ? 0 : 1;
        });
        EXPECT_EQ(exit, 0);
        EXPECT_EQ(BytesDe(target), QByteArray("the novel as it was"));
        EXPECT_EQ(BytesDe(backup), QByteArray("the backup as it was"));
        EXPECT_EQ(files(), (QStringList{"tale.kolma", "tale.old.kolma"}));
    }
}

TEST_F(FileWriterTest, AWriteThatFitsReplacesTheFileKeepsTheOldBytesAsBackupAndLeavesNothingElse)
{
    const QString target = path("settings");
    const QString backup = path("settings.old");
    EscribeBytes(target, "old");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));

    const int exit = CorreEnHijo({.bytesPorArchivo = 4096}, [&] {
        // Exactly as many bytes as the limit allows, so this is the largest write that must still
        // succeed.
        return FileWriter::write(target, QByteArray(4096, 'x'), backup).has_value() ? 0 : 1;
    });

    EXPECT_EQ(exit, 0);
    EXPECT_EQ(BytesDe(target), QByteArray(4096, 'x'));
    EXPECT_EQ(BytesDe(backup), QByteArray("old"));
    // The new file has to take over the old one's permissions. Qt reports the current user's
    // rights beside the owner's, hence the two User flags.
    EXPECT_EQ(QFile::permissions(target),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(files(), (QStringList{"settings", "settings.old"}));
}

TEST_F(FileWriterTest, PathsThatNameNoFileAreRefusedAndWriteNothing)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    // In turn: empty, blank, an existing folder, the same with a slash, a file in a folder that
    // does not exist, and a Qt resource, which is read-only.
    for (const QString& refused : {QString(), QStringLiteral("   "), path("sub"), path("sub") + u'/',
                                   path("missing/settings"), QStringLiteral(":/screens/main.ui")}) {
        const platform::Expected<void> written = FileWriter::write(refused, "text");
        EXPECT_FALSE(written) << refused.toStdString();
    }
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(QDir(path("sub")).isEmpty());
}

// Root may make files anywhere, so the writes run as an ordinary user, in a folder of root's.
TEST_F(FileWriterTest, AFolderThatRefusesNewFilesRefusesANewFileAndTakesAWritableOneInPlace)
{
    // QTemporaryDir makes its folder for the owner alone, so another user could not even pass
    // through it to the inner one.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), everyoneReads | QFile::WriteOwner));
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    const QString existing = path("locked/settings");
    EscribeBytes(existing, "old text");
    ASSERT_TRUE(QFile::setPermissions(existing, QFile::ReadOwner | QFile::ReadOther | QFile::WriteOwner |
                                                    QFile::WriteOther));
    // Comes after the file is made and opened to others. From here on the folder takes no new
    // entries, but the file in it can still be written.
    ASSERT_TRUE(QFile::setPermissions(path("locked"), everyoneReads));

    // The exit code names the first expectation that broke, since the body has no other way to
    // tell the test.
    enum { asExpected = 0, newFileWritten, inPlaceRefused, inPlaceCutShortUnsaid };
    // With 16 bytes per file, "new text" fits in its 8 bytes, while the 64 bytes written last do
    // not, and that cut must be reported.
    const int exit = CorreEnHijo({.bytesPorArchivo = 16, .usuario = UsuarioHijo::nadie}, [&] {
        if (FileWriter::write(path("locked/new.kolma"), "text"))
            return int(newFileWritten);
        if (!FileWriter::write(existing, "new text"))
            return int(inPlaceRefused);
        if (FileWriter::write(existing, QByteArray(64, 'x')))
            return int(inPlaceCutShortUnsaid);
        return int(asExpected);
    });
    // Deleting a folder's entries needs write permission on it, so this is given back before the
    // temporary folder is removed.
    ASSERT_TRUE(QFile::setPermissions(path("locked"), everyoneReads | QFile::WriteOwner));

    EXPECT_EQ(exit, asExpected);
    EXPECT_EQ(QDir(path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"settings"});
}

TEST_F(FileWriterTest, ABackupThatCannotBeMadeIsAWarningAndTheWriteGoesOn)
{
    const QString target = path("tale.kolma");
    EscribeBytes(target, "old");

    const platform::Expected<void> written =
        FileWriter::write(target, "new", path("missing-folder/tale.old.kolma"));

    ASSERT_TRUE(written);
    // Success and a warning come together here: the write counts as done, and the warning names
    // the backup that could not be made.
    ASSERT_TRUE(written.has_warning());
    EXPECT_TRUE(written.warning().contains(QStringLiteral("missing-folder")));
    EXPECT_EQ(BytesDe(target), QByteArray("new"));
}

TEST_F(FileWriterTest, AProducerThatFailsLeavesTheFileAndRemovesWhatItMade)
{
    const QString target = path("book.kolmax");
    EscribeBytes(target, "the package as it was");

    const platform::Expected<void> written = FileWriter::write_with(
        target,
        [](const QString& temporary) {
            // The producer leaves a partial file behind before it fails, so there is something for
            // the writer to remove.
            EscribeBytes(temporary, "half an archive");
            return platform::Expected<void>(platform::unexpected(QStringLiteral("entry 3 cannot be read")));
        },
        path("book.old.kolmax"));

    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().contains(QStringLiteral("entry 3 cannot be read")));
    EXPECT_EQ(BytesDe(target), QByteArray("the package as it was"));
    // Neither the temporary file nor the backup named in the call is left.
    EXPECT_EQ(files(), QStringList{"book.kolmax"});
}

} // namespace
