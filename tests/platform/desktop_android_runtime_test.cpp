/*
 * Exercises DesktopAndroidRuntime, which carries out Android-style calls by desktop means: a send
 * intent becomes a mail command or a mailto address, a gallery insert copies a file into a folder,
 * and a toast becomes a QLabel over the window. The fixture gives each of its tests a temporary
 * folder with its own mail script and gallery paths, and resets the process-wide Engine,
 * ScreenService and Log. A test takes the current activity, derives a context or resolver from it
 * where needed, and then makes the call. The runtime also records its calls, so several tests
 * compare that record as well as the visible effect.
 */
#include "platform/device/desktop_android_runtime.h"

#include "platform/device/android_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/files/configuration.h"
#include "platform/screens/screen_service.h"
#include "tests/support/frames.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using platform::AndroidIntent;
using platform::AndroidObject;
using platform::AndroidValues;
using platform::DesktopAndroidRuntime;
using platform::DesktopAndroidSettings;
using platform::Engine;
using platform::android::Intent;
using platform::android::MediaStore;

namespace {

// A file that cannot be opened reads as empty. A missing copy therefore differs from a source that
// has content, and the comparison in the gallery test fails as it should.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed on return, so the mail script is complete before it is made executable and
// started.
void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class DesktopAndroidRuntimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Engine::instance().reset();
        platform::ScreenService::reset();
        platform::Log::clear();
        // A mail program of the test's own: it writes its arguments, each ended by a NUL.
        write_file(mail_script,
                   "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
        // A file created by QFile has no execute permission, and without it the script could not
        // be started as a program.
        QFile::setPermissions(mail_script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings.mail_command = mail_script;
        settings.pictures_folder = folder.filePath(QStringLiteral("Pictures"));
        settings.videos_folder = folder.filePath(QStringLiteral("Videos"));
    }
    void TearDown() override
    {
        // Tests hand the service a pointer to a local window and a lambda over a local list, and
        // one changes the engine's time scale. The resets are there so that none of this carries
        // over into the next test.
        platform::ScreenService::reset();
        Engine::instance().reset();
    }

    // The arguments the mail program was given, once it has run.
    QStringList mail_arguments()
    {
        const QString written = mail_script + QStringLiteral(".args");
        // The script writes to a .tmp file and renames it to .args as its last step, so the file
        // is complete as soon as it exists. If it does not appear, the returned text fails the
        // caller's comparison with a readable reason.
        if (!step_until([&] { return QFile::exists(written); }))
            return {QStringLiteral("the mail program did not run")};
        QStringList arguments;
        for (const QByteArray& argument : read_all(written).split('\0'))
            arguments.append(QString::fromUtf8(argument));
        // Each argument ends in a NUL, so split leaves one empty piece after the last: "a\0b\0"
        // gives "a", "b" and "".
        arguments.removeLast();
        return arguments;
    }

    // Builds the same intent on every call, so a test can send one and compare the recorded intent
    // with another. The body has an ampersand, an accented letter and a line break because these
    // must be percent-encoded in a mailto address, as %26, %C3%B3 and %0A. The attachment travels
    // as a file URL, although the mail command is expected to receive a plain path.
    static AndroidIntent mail(const std::optional<QString>& attachment)
    {
        AndroidIntent intent;
        intent.action = Intent::ACTION_SEND;
        intent.type = QStringLiteral("image/*");
        intent.extras.put(Intent::EXTRA_SUBJECT, QStringLiteral("Mi novela"));
        intent.extras.put(Intent::EXTRA_TEXT, QStringLiteral("Hola & adi\u00f3s\nfin"));
        if (attachment)
            intent.extras.put(Intent::EXTRA_STREAM, QUrl::fromLocalFile(*attachment).toString());
        return intent;
    }

    // Members are initialised in the order of declaration, and mail_script calls
    // folder.filePath(), so folder has to come first.
    QTemporaryDir folder;
    const QString mail_script = folder.filePath(QStringLiteral("mail"));
    // Each runtime receives these settings in its constructor, so a test changes them before it
    // creates one.
    DesktopAndroidSettings settings;
};

TEST_F(DesktopAndroidRuntimeTest, AMailGoesToTheMailCommandWithItsAttachmentOrAsAMailtoAddress)
{
    const QString attachment = folder.filePath(QStringLiteral("captura.png"));
    write_file(attachment, "png");
    // With an attachment the command gets separate options; without one it gets a single mailto
    // address. The third row puts the program path in quotes, so that it stays one word even with
    // spaces in it, and expects the command's own option to come before the address.
    const struct {
        const char* name;
        QString command;
        std::optional<QString> attachment;
        QStringList arguments;
    } cases[] = {
        {"with an attachment", mail_script, attachment,
         QStringList{"--subject", "Mi novela", "--body", "Hola & adi\u00f3s\nfin", "--attach", attachment}},
        {"without one", mail_script, std::nullopt,
         QStringList{"mailto:?subject=Mi%20novela&body=Hola%20%26%20adi%C3%B3s%0Afin"}},
        {"a command with an option of its own", QLatin1Char('"') + mail_script + QStringLiteral("\" --utf8"),
         std::nullopt,
         QStringList{"--utf8", "mailto:?subject=Mi%20novela&body=Hola%20%26%20adi%C3%B3s%0Afin"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The output of the previous round would satisfy the wait in mail_arguments() at once, so
        // it is removed before the next command starts.
        QFile::remove(mail_script + QStringLiteral(".args"));
        settings.mail_command = test.command;
        DesktopAndroidRuntime android(settings);
        const AndroidObject activity = android.current_activity();
        android.start_activity(activity, mail(test.attachment));
        EXPECT_EQ(mail_arguments(), test.arguments);
        // The two calls are currentActivity and startActivity, which is why the intent is looked
        // up at index 1.
        ASSERT_EQ(android.calls().size(), 2);
        EXPECT_EQ(android.calls()[1].method, QStringLiteral("startActivity"));
        EXPECT_EQ(android.calls()[1].intent, mail(test.attachment));
    }
}

TEST_F(DesktopAndroidRuntimeTest, WithoutAMailProgramTheMailOpensAsAMailtoAddress)
{
    QList<QUrl> opened;
    // The opener stands in for the desktop's own URL handling, so no real mail program starts.
    // Returning true reports the address as opened.
    platform::ScreenService::set_url_opener([&](const QUrl& address) {
        opened.append(address);
        return true;
    });
    // No such file exists in the temporary folder, so starting the command fails and the runtime
    // has to fall back.
    settings.mail_command = folder.filePath(QStringLiteral("no-such-program"));
    DesktopAndroidRuntime android(settings);
    android.start_activity(android.current_activity(), mail(folder.filePath(QStringLiteral("x.png"))));
    ASSERT_EQ(opened.size(), 1);
    // FullyEncoded keeps the percent escapes, which the default form of toString would partly
    // decode. The intent carries an attachment, but the expected address holds just the subject
    // and the body.
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:?subject=Mi%20novela&body=Hola%20%26%20adi%C3%B3s%0Afin"));
    EXPECT_TRUE(
        platform::Log::messages().contains(QStringLiteral("Failed mail command ") + settings.mail_command));
}

TEST_F(DesktopAndroidRuntimeTest, GalleryInsertsCopyTheFileIntoThePicturesOrVideosFolder)
{
    const QString picture = folder.filePath(QStringLiteral("mar.png"));
    const QString video = folder.filePath(QStringLiteral("mar.mp4"));
    write_file(picture, "picture");
    write_file(video, "video");
    DesktopAndroidRuntime android(settings);
    const AndroidObject resolver = android.content_resolver(android.current_activity());
    // The rows run in order on one runtime and build on each other: the second needs the copy made
    // by the first in order to get the "(2)" name, and the fourth uses the file that the third put
    // in the videos folder.
    const struct {
        QLatin1String uri;
        QString source;
        QString copy;
    } cases[] = {
        {MediaStore::Images_EXTERNAL_CONTENT_URI, picture,
         settings.pictures_folder + QStringLiteral("/mar.png")},
        // A second file of the same name keeps the first one.
        {MediaStore::Images_EXTERNAL_CONTENT_URI, picture,
         settings.pictures_folder + QStringLiteral("/mar (2).png")},
        {MediaStore::Video_EXTERNAL_CONTENT_URI, video, settings.videos_folder + QStringLiteral("/mar.mp4")},
        // A file already in the folder is already in the gallery.
        {MediaStore::Video_EXTERNAL_CONTENT_URI, settings.videos_folder + QStringLiteral("/mar.mp4"),
         settings.videos_folder + QStringLiteral("/mar.mp4")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.copy.toStdString());
        // The source path travels in the "_data" entry.
        const AndroidValues values{{"_data", test.source}, {"title", "Mar"}};
        // insert() returns the file URL of the copy, not that of the source, so a renamed copy can
        // be found by its result.
        EXPECT_EQ(android.insert(resolver, test.uri, values), QUrl::fromLocalFile(test.copy).toString());
        EXPECT_EQ(read_all(test.copy), read_all(test.source));
        EXPECT_EQ(android.calls().last().values, values);
        EXPECT_EQ(android.calls().last().text, QString(test.uri));
    }
    // Four inserts leave three files: two pictures, and one video because the fourth insert made
    // no second copy.
    EXPECT_EQ(QDir(settings.pictures_folder).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(QDir(settings.videos_folder).entryList(QDir::Files).size(), 1);
}

TEST_F(DesktopAndroidRuntimeTest, AGalleryInsertWithoutAFileOrAGalleryAddsNothing)
{
    const QString picture = folder.filePath(QStringLiteral("mar.png"));
    write_file(picture, "picture");
    // Three ways to fail: a source that does not exist, a source that is a folder, and a
    // collection with no desktop folder. Each gives an empty result and a log message of its own.
    const struct {
        QString uri;
        QString source;
        QString message;
    } cases[] = {
        {MediaStore::Images_EXTERNAL_CONTENT_URI, folder.filePath(QStringLiteral("missing.png")),
         QStringLiteral("Failed gallery add ") + folder.filePath(QStringLiteral("missing.png"))},
        {MediaStore::Images_EXTERNAL_CONTENT_URI, folder.path(),
         QStringLiteral("Failed gallery add ") + folder.path()},
        {QStringLiteral("content://media/external/audio/media"), picture,
         QStringLiteral("No desktop gallery for content://media/external/audio/media")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message.toStdString());
        // Clearing in each round keeps a message from an earlier row from satisfying the check for
        // this one.
        platform::Log::clear();
        DesktopAndroidRuntime android(settings);
        EXPECT_EQ(android.insert(android.content_resolver(android.current_activity()), test.uri,
                                 AndroidValues{{"_data", test.source}}),
                  QString());
        EXPECT_TRUE(platform::Log::messages().contains(test.message))
            << platform::Log::messages().join('\n').toStdString();
        // entryList is also empty for a folder that does not exist, so this holds whether or not
        // the pictures folder was created.
        EXPECT_TRUE(QDir(settings.pictures_folder).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(DesktopAndroidRuntimeTest, AToastIsALabelOverTheWindowForTwoSecondsOfRealTime)
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    platform::ScreenService::set_window(&window);
    // Slowed game time does not keep a message up.
    Engine::instance().set_time_scale(0.25);
    DesktopAndroidRuntime android(settings);
    // The toast starts with an empty text, which set_toast_text fills in before it is shown.
    const AndroidObject toast = android.make_toast(android.application_context(android.current_activity()),
                                                   QString(), platform::android::Toast::LENGTH_SHORT);
    // The label is created by showing the toast, not by making it, so there is none yet.
    EXPECT_EQ(android.toast_label(toast), nullptr);
    android.set_toast_text(toast, QStringLiteral("Guardado"));
    android.show_toast(toast);

    QLabel* label = android.toast_label(toast);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), &window);
    EXPECT_EQ(label->text(), QStringLiteral("Guardado"));
    EXPECT_TRUE(label->isVisible());
    // The geometry of a child widget is in its parent's coordinates, so it can be compared
    // directly with the window's rect().
    EXPECT_TRUE(window.rect().contains(label->geometry()));
    // Seven steps of 0.25 make 1.75 seconds, and the eighth reaches 2.0. At a time scale of 0.25
    // the same eight steps are half a second of game time, so a timer on game time would still
    // show the label. The step is an exact binary fraction, so the sum has no rounding error.
    for (int frame = 0; frame < 7; ++frame)
        Engine::instance().step(0.25);
    EXPECT_TRUE(label->isVisible());
    Engine::instance().step(0.25);
    EXPECT_FALSE(label->isVisible());

    // The same toast shows a new text in the same label, for two seconds again.
    android.set_toast_text(toast, QStringLiteral("Otra vez"));
    // Showing the toast again has to start a full two seconds, so the same seven and one steps are
    // repeated.
    android.show_toast(toast);
    EXPECT_EQ(android.toast_label(toast), label);
    EXPECT_EQ(label->text(), QStringLiteral("Otra vez"));
    for (int frame = 0; frame < 7; ++frame)
        Engine::instance().step(0.25);
    EXPECT_TRUE(label->isVisible());
    Engine::instance().step(0.25);
    EXPECT_FALSE(label->isVisible());
    // The record holds the Android calls in order; the toast_label() lookups made in between do
    // not appear in it.
    EXPECT_EQ(android.methods(), QStringList({"currentActivity", "getApplicationContext", "makeText",
                                              "setText", "show", "setText", "show"}));
}

} // namespace

namespace {

TEST(AndroidRuntime, UntilAnotherIsInstalledCallersReachTheDesktopRuntime)
{
    EXPECT_EQ(platform::Configuration::standard().text(QStringLiteral("comandoCorreo")),
              QStringLiteral("xdg-email"));
    // install() takes ownership of the runtime. The casts tell which kind is current: the pointer
    // is null when the object is not a DesktopAndroidRuntime.
    platform::AndroidRuntime::install(std::make_unique<platform::RecordingAndroidRuntime>());
    EXPECT_EQ(dynamic_cast<DesktopAndroidRuntime*>(&platform::AndroidRuntime::current()), nullptr);
    // Installing null brings the desktop runtime back, which also leaves the process-wide choice
    // at its default for tests that run later.
    platform::AndroidRuntime::install(nullptr);
    EXPECT_NE(dynamic_cast<DesktopAndroidRuntime*>(&platform::AndroidRuntime::current()), nullptr);
}

} // namespace
