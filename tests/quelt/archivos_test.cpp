/*
 * Checks that texts are saved to and loaded from disk as promised, judging by the bytes left in a
 * real temporary folder and by what the log says. Tests set files up with plain QFile helpers,
 * call GuardaTexto or CargaTexto, and read the outcome back through the same helpers, so the code
 * under test seldom has to vouch for itself. The log is shared by the whole process: the fixture
 * empties it before a test starts, and tests that make several calls empty it again in between,
 * because many checks count its entries exactly.
 */
#include "quelt/archivos.h"

#include "platform/engine/log.h"
#include "tests/support/printers.h"
#include "tests/support/proceso_hijo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::Log;
using platform::LogLevel;
using Quelt::Archivos;

namespace {

class ArchivosTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        // Entries left by an earlier test would upset the exact counts below.
        Log::clear();
    }

    QString Ruta(const QString& nombre) const { return carpeta.filePath(nombre); }

    // Writes the bytes raw, with no text conversion. The file closes when the helper returns, so
    // its content is on disk before the tested call. A failed ASSERT leaves only this helper, not
    // the test that called it.
    static void Escribe(const QString& ruta, const QByteArray& bytes)
    {
        QFile archivo(ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write(bytes);
    }

    // A file that cannot be opened reads as empty, just like an empty one; tests for absence
    // therefore ask QFile::exists or list the folder instead.
    static QByteArray Lee(const QString& ruta)
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    // Keeps only the messages logged at error level, in log order, so that notices such as the one
    // for a saved file do not count.
    static QStringList Errores()
    {
        QStringList errores;
        for (const auto& linea : Log::lines())
            if (linea.level == LogLevel::error)
                errores << linea.message;
        return errores;
    }

    QTemporaryDir carpeta;
};

// One starting state for a save and the backup it must leave. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct CasoRespaldo {
    const char* nombre;
    bool existeArchivo;
    bool conRespaldo;
    bool existeRespaldoViejo;
    QByteArray respaldoEsperado; // empty: no backup file afterwards
};

class GuardaTextoRespaldo : public ArchivosTest, public testing::WithParamInterface<CasoRespaldo> {};

TEST_P(GuardaTextoRespaldo, WritesTheNewTextAndBacksUpOnlyAnExistingFile)
{
    const auto& caso = GetParam();
    const QString ruta = Ruta("settings");
    const QString respaldo = Ruta("settings.old");
    if (caso.existeArchivo)
        Escribe(ruta, "old text");
    if (caso.existeRespaldoViejo)
        Escribe(respaldo, "older backup");

    // Without a backup wanted, the path passed is a null string, the same as leaving the argument
    // out in other tests.
    EXPECT_TRUE(
        Archivos::GuardaTexto(ruta, QStringLiteral("new text ·"), caso.conRespaldo ? respaldo : QString()));

    // The middle dot is one character in the QString but two bytes, C2 B7, in the file.
    EXPECT_EQ(Lee(ruta), QByteArray("new text \xC2\xB7"));
    if (caso.respaldoEsperado.isEmpty())
        EXPECT_FALSE(QFile::exists(respaldo));
    else
        EXPECT_EQ(Lee(respaldo), caso.respaldoEsperado);
    // The whole list is compared, so any additional message fails the case, even one that is not
    // an error.
    EXPECT_EQ(Log::messages(), QStringList{QStringLiteral("Saved file ") + ruta});
    EXPECT_TRUE(Errores().isEmpty());
}

// In the last case three texts meet: the file holds "old text", the backup "older backup", and the
// save brings "new text ·". Afterwards the backup must hold "old text", so the older backup is
// lost and is neither kept nor appended to.
INSTANTIATE_TEST_SUITE_P(
    Casos, GuardaTextoRespaldo,
    testing::Values(CasoRespaldo{"NoBackupPathOverExistingFile", true, false, false, {}},
                    CasoRespaldo{"BackupPathWithoutExistingFile", false, true, false, {}},
                    CasoRespaldo{"BackupPathOverExistingFile", true, true, false, "old text"},
                    CasoRespaldo{"OlderBackupIsReplaced", true, true, true, "old text"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Two saves in a row: the backup holds the text before the last save, under its own name, and
// no provisional name is left in the folder.
TEST_F(ArchivosTest, GuardaTextoBacksUpTheTextBeforeEachSaveAndLeavesNoOtherFile)
{
    const QString ruta = Ruta("tale.kolma");
    const QString respaldo = Ruta("tale.old.kolma");
    Escribe(ruta, "first");

    EXPECT_TRUE(Archivos::GuardaTexto(ruta, QStringLiteral("second"), respaldo));
    // After the first save the file holds "second" and the backup "first". This one must write
    // over an existing backup, leaving "third" and "second".
    EXPECT_TRUE(Archivos::GuardaTexto(ruta, QStringLiteral("third"), respaldo));

    EXPECT_EQ(Lee(ruta), QByteArray("third"));
    EXPECT_EQ(Lee(respaldo), QByteArray("second"));
    // Hidden files are listed too, since a leftover provisional file could have a name starting
    // with a dot. Sorting by name gives the list a fixed order to compare.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"tale.kolma", "tale.old.kolma"}));
    EXPECT_TRUE(Errores().isEmpty());
}

// A file reached through a symbolic link is replaced at the link's target; the backup must hold
// the old bytes, not a second link that would then name the new ones.
TEST_F(ArchivosTest, GuardaTextoThroughASymbolicLinkBacksUpTheOldBytes)
{
    const QString destino = Ruta("real.kolma");
    Escribe(destino, "old text");
    const QString ruta = Ruta("tale.kolma");
    // The link is created at ruta and points to destino, so the save is given the link's name and
    // not the real file's.
    ASSERT_TRUE(QFile::link(destino, ruta));
    const QString respaldo = Ruta("tale.old.kolma");

    EXPECT_TRUE(Archivos::GuardaTexto(ruta, QStringLiteral("new text"), respaldo));

    // Reading goes through the link as well, so this holds whether the link or its target received
    // the text.
    EXPECT_EQ(Lee(ruta), QByteArray("new text"));
    EXPECT_EQ(Lee(respaldo), QByteArray("old text"));
    EXPECT_FALSE(QFileInfo(respaldo).isSymLink());
    EXPECT_TRUE(Errores().isEmpty());
}

// A backup on another file system cannot share the file's bytes, so they are copied there.
TEST_F(ArchivosTest, GuardaTextoCopiesTheBackupWhereTheFileSystemRefusesALink)
{
    // The X's are replaced by random characters. On Linux this place is usually a file system in
    // memory, apart from the one that holds temporary folders.
    QTemporaryDir otraCarpeta(QStringLiteral("/dev/shm/kolma-XXXXXX"));
    struct stat aqui {};
    struct stat alli {};
    // Two paths lie on the same file system when their device numbers are equal. The test then
    // proves nothing about copying, so it is skipped and not passed; the same goes for a folder
    // that could not be made.
    if (!otraCarpeta.isValid() || stat(QFile::encodeName(carpeta.path()).constData(), &aqui) != 0 ||
        stat(QFile::encodeName(otraCarpeta.path()).constData(), &alli) != 0 || aqui.st_dev == alli.st_dev)
        GTEST_SKIP() << "no second file system to put the backup on";
    const QString ruta = Ruta("tale.kolma");
    Escribe(ruta, "old text");
    const QString respaldo = otraCarpeta.filePath(QStringLiteral("tale.old.kolma"));

    EXPECT_TRUE(Archivos::GuardaTexto(ruta, QStringLiteral("new text"), respaldo));

    EXPECT_EQ(Lee(ruta), QByteArray("new text"));
    EXPECT_EQ(Lee(respaldo), QByteArray("old text"));
    // The copy must end under its final name alone, with no partial file beside it.
    EXPECT_EQ(QDir(otraCarpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tale.old.kolma"});
    EXPECT_TRUE(Errores().isEmpty());
}

// The four characters take 1, 2, 3 and 4 bytes in UTF-8, the last being a surrogate pair in the
// QString. The file must shrink from 1000 bytes to exactly these 10, with no old x's after them
// and no mark before them.
TEST_F(ArchivosTest, GuardaTextoWritesUtf8WithoutByteOrderMarkAndReplacesLongerContent)
{
    const QString ruta = Ruta("novel.kolma");
    Escribe(ruta, QByteArray(1000, 'x'));
    EXPECT_TRUE(Archivos::GuardaTexto(ruta, QStringLiteral("añ€𝄞")));
    EXPECT_EQ(Lee(ruta), QByteArray("a\xC3\xB1\xE2\x82\xAC\xF0\x9D\x84\x9E"));
}

// A save with no file name is a failure to say, not a success to report.
TEST_F(ArchivosTest, GuardaTextoWithAnEmptyPathSavesNothingAndSaysSo)
{
    // A usable backup path is given on purpose: the folder must still be empty afterwards, so the
    // refusal leaves no trace there either.
    EXPECT_FALSE(Archivos::GuardaTexto(QString(), QStringLiteral("text"), Ruta("backup")));
    EXPECT_EQ(Errores().size(), 1);
    EXPECT_TRUE(QDir(carpeta.path()).isEmpty());
}

TEST_F(ArchivosTest, GuardaTextoIntoAnUnwritableFolderLogsOneErrorAndSavesNothing)
{
    // A plain file standing where the folder should be makes the write fail, whoever runs the test.
    Escribe(Ruta("folder"), "not a folder");
    const QString ruta = Ruta("folder/settings");

    EXPECT_FALSE(Archivos::GuardaTexto(ruta, QStringLiteral("text")));

    ASSERT_EQ(Errores().size(), 1);
    // The error has to name the path, so that the user can tell which save failed.
    EXPECT_TRUE(Errores().first().contains(ruta));
    EXPECT_FALSE(Log::messages().contains(QStringLiteral("Saved file ") + ruta));
    EXPECT_EQ(Lee(Ruta("folder")), QByteArray("not a folder"));
}

// Root may make files anywhere, so the save runs in a child process as an ordinary user.
TEST_F(ArchivosTest, GuardaTextoWritesInPlaceWhereTheFolderRefusesNewFiles)
{
    constexpr auto todosLeen = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner |
                               QFile::ExeGroup | QFile::ExeOther;
    constexpr auto todosEscriben = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // QTemporaryDir makes its folder for the owner alone. Without this the child, running as
    // another user, could not even reach the file inside.
    ASSERT_TRUE(QFile::setPermissions(carpeta.path(), todosLeen | QFile::WriteOwner));
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("locked")));
    const QString ruta = Ruta("locked/settings");
    Escribe(ruta, "old text");
    // The file itself is open to writing by everyone; only its folder will refuse. That leaves
    // writing in place as the one way to save.
    ASSERT_TRUE(
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | todosEscriben));
    // The folder is locked last, because creating the file in it needs write permission.
    ASSERT_TRUE(QFile::setPermissions(Ruta("locked"), todosLeen));

    // The child's result comes back as a number, so each way to fail has its own value. sinGuardar
    // covers both a false return and a missing "Saved file" message; sinDecirlo means the text was
    // saved without the notice about writing in place.
    enum Salida { guardado = 0, sinGuardar, sinDecirlo };
    // The log is inspected inside the child, since what a child process logs stays in its own
    // memory.
    const int salida = CorreEnHijo({.bytesPorArchivo = std::nullopt, .usuario = UsuarioHijo::nadie}, [&] {
        Log::clear();
        if (!Archivos::GuardaTexto(ruta, QStringLiteral("new text")))
            return sinGuardar;
        if (!Log::messages().contains(QStringLiteral("Saved file ") + ruta))
            return sinGuardar;
        return Log::messages().contains(QStringLiteral("Writing in place, the folder takes no new file: ") +
                                        ruta)
                   ? guardado
                   : sinDecirlo;
    });
    // Write permission is given back before any check, as an ordinary user could not otherwise
    // delete the file when the temporary folder is cleaned up.
    QFile::setPermissions(Ruta("locked"), todosLeen | QFile::WriteOwner);

    EXPECT_EQ(salida, guardado);
    EXPECT_EQ(Lee(ruta), QByteArray("new text"));
    EXPECT_EQ(QDir(Ruta("locked")).entryList(QDir::Files), QStringList{"settings"});
}

TEST_F(ArchivosTest, GuardaTextoWritesEvenWhenTheBackupCopyFails)
{
    const QString ruta = Ruta("settings");
    Escribe(ruta, "old text");
    // The backup's folder does not exist, so no backup can be made there, while the file itself
    // can still be written.
    const QString respaldo = Ruta("missing-folder/settings.old");

    EXPECT_TRUE(Archivos::GuardaTexto(ruta, QStringLiteral("new text"), respaldo));

    // A failed backup is reported as an error naming the backup path, yet the save goes on and
    // returns true. Callers cannot learn of the lost backup from the return value.
    ASSERT_EQ(Errores().size(), 1);
    EXPECT_TRUE(Errores().first().contains(respaldo));
    EXPECT_EQ(Lee(ruta), QByteArray("new text"));
    EXPECT_TRUE(Log::messages().contains(QStringLiteral("Saved file ") + ruta));
}

TEST_F(ArchivosTest, CargaTextoOfAMissingFileOrAFolderGivesNothingAndLogsOneError)
{
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("folder")));
    for (const QString& ruta : {Ruta("missing"), Ruta("folder")}) {
        Log::clear();
        EXPECT_EQ(Archivos::CargaTexto(ruta), std::nullopt) << ruta.toStdString();
        // Lines of every level are counted here, so the error must be the only thing logged for
        // each path.
        ASSERT_EQ(Log::lines().size(), 1);
        EXPECT_EQ(Log::lines().first().level, LogLevel::error);
        EXPECT_TRUE(Log::lines().first().message.contains(ruta));
    }
}

TEST_F(ArchivosTest, EmbeddedFilesAreNeitherReadNorCopied)
{
    const QString incrustado = QStringLiteral(":/screens/main.ui");
    // Paths starting with ":/" lead to files built into the program by Qt. This one must exist, or
    // the refusals below would only show that a missing file is refused.
    ASSERT_TRUE(QFile::exists(incrustado));

    EXPECT_EQ(Archivos::CargaTexto(incrustado), std::nullopt);
    ASSERT_EQ(Errores().size(), 1);
    EXPECT_TRUE(Errores().first().contains(incrustado));

    Log::clear();
    const QString respaldo = Ruta("copy");
    EXPECT_FALSE(Archivos::GuardaTexto(incrustado, QStringLiteral("text"), respaldo));
    EXPECT_FALSE(QFile::exists(respaldo)) << "the backup step would copy the embedded file out";
    ASSERT_EQ(Errores().size(), 1);
    EXPECT_TRUE(Errores().first().contains(incrustado));
}

// Unlike a missing file, an empty path logs nothing at all, although both give nullopt.
TEST_F(ArchivosTest, CargaTextoOfAnEmptyPathGivesNothingQuietly)
{
    EXPECT_EQ(Archivos::CargaTexto(QString()), std::nullopt);
    EXPECT_TRUE(Log::lines().isEmpty());
}

// The raw bytes of a file and the text they must load as.
struct CasoCarga {
    const char* nombre;
    QByteArray bytes;
    QString texto;
};

class CargaTextoCodificacion : public ArchivosTest, public testing::WithParamInterface<CasoCarga> {};

TEST_P(CargaTextoCodificacion, ReadsUtf8UnlessAByteOrderMarkSaysOtherwise)
{
    const QString ruta = Ruta("text");
    Escribe(ruta, GetParam().bytes);
    const auto texto = Archivos::CargaTexto(ruta);
    ASSERT_TRUE(texto.has_value());
    // An empty file must give an empty string that is not null. The comparison below cannot tell
    // the two apart, as QString treats them as equal.
    EXPECT_FALSE(texto->isNull());
    EXPECT_EQ(*texto, GetParam().texto);
    EXPECT_TRUE(Log::lines().isEmpty());
}

// The UTF-16 cases give their length, 6, because a plain C string would end at the first zero
// byte. Some literals are split after a hex escape: in "\xBF" followed by "a" the letter would
// otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Casos, CargaTextoCodificacion,
    testing::Values(CasoCarga{"EmptyFileIsAnEmptyText", {}, QStringLiteral("")},
                    CasoCarga{"Utf8WithoutMark", "a\xC3\xB1\n\xE2\x82\xAC", QStringLiteral("añ\n€")},
                    CasoCarga{"Utf8MarkIsDropped",
                              "\xEF\xBB\xBF"
                              "a\xC3\xB1",
                              QStringLiteral("añ")},
                    CasoCarga{"Utf16LittleEndianMark",
                              QByteArray("\xFF\xFE"
                                         "a\0\xF1\0",
                                         6),
                              QStringLiteral("añ")},
                    CasoCarga{"Utf16BigEndianMark", QByteArray("\xFE\xFF\0a\0\xF1", 6), QStringLiteral("añ")},
                    CasoCarga{"InvalidUtf8BecomesReplacementCharacter",
                              "a\xFF"
                              "b",
                              QStringLiteral("a\uFFFDb")}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(ArchivosTest, CargaTextoReadsBackWhatGuardaTextoWrote)
{
    const QString ruta = Ruta("round trip");
    // Mixed line endings show that neither direction translates them: \r\n and \n must both come
    // back as they were.
    const QString texto = QStringLiteral("line 1\r\nline 2\n·ñ€𝄞\n");
    EXPECT_TRUE(Archivos::GuardaTexto(ruta, texto));
    EXPECT_EQ(Archivos::CargaTexto(ruta), std::optional<QString>(texto));
}

} // namespace
