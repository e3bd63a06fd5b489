/*
 * Checks how a media kind (picture, sound or none) is told from leading bytes. A table of bodies
 * goes straight to MediaSniffer::kind, while the file tests put entries into a temporary folder
 * and pass their paths to kind_of_file. That call gives back a kind or an error text: a readable
 * file that is no media is a success holding MediaKind::none, and a folder, pipe, device or broken
 * link is an error.
 */
#include "platform/resources/media_sniffer.h"

#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::MediaKind;
using platform::MediaSniffer;

namespace {

// Encodes through Qt's own JPEG writer, so the header is a real one. Where that writer is missing
// the array stays empty and the jpeg case fails.
QByteArray Jpeg()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

struct BodyCase {
    const char* name;
    QByteArray body;
    MediaKind kind;
};

// Bodies with NUL bytes state their length, since QByteArray would otherwise stop at the first NUL
// and keep 4 bytes of the ogg case. The m4a and elf literals are split after the escape because
// the f and E that follow are hex digits and would join it.
const BodyCase body_cases[] = {
    {"png", LoopbackServer::png(9, 9), MediaKind::picture},
    {"jpeg", Jpeg(), MediaKind::picture},
    {"gif", QByteArray("GIF89a\1\0\1\0\0\0\0;", 13), MediaKind::picture},
    {"wave", LoopbackServer::wav(10), MediaKind::sound},
    {"ogg", QByteArray("OggS\0\2\0\0", 8), MediaKind::sound},
    {"id3", QByteArray("ID3\3\0\0\0\0", 8), MediaKind::sound},
    {"mpeg_frame", QByteArray("\xff\xfb\x90\x64", 4), MediaKind::sound},
    {"flac", QByteArray("fLaC\0\0\0\x22", 8), MediaKind::sound},
    {"m4a",
     QByteArray("\0\0\0\x20"
                "ftypM4A ",
                12),
     MediaKind::sound},
    {"passwd", QByteArray("root:x:0:0:root:/root:/bin/bash\n"), MediaKind::none},
    {"shell_script", QByteArray("#!/bin/sh\necho hello\n"), MediaKind::none},
    {"zip", QByteArray("PK\3\4\24\0\0\0", 8), MediaKind::none},
    {"elf",
     QByteArray("\x7f"
                "ELF\2\1\1\0",
                8),
     MediaKind::none},
    {"riff_not_wave", QByteArray("RIFF\0\0\0\0AVI ", 12), MediaKind::none},
    {"empty", QByteArray(), MediaKind::none},
};

class MediaSnifferBodyTest : public testing::TestWithParam<BodyCase> {};

TEST_P(MediaSnifferBodyTest, TheFirstBytesTellTheKind)
{
    EXPECT_EQ(MediaSniffer::kind(GetParam().body), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Bodies, MediaSnifferBodyTest, testing::ValuesIn(body_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class MediaSnifferFileTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return folder.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) const
    {
        // Leaving the function closes the file and flushes it, so a later read finds the bytes. A
        // failed ASSERT_TRUE ends this helper, not the test that called it.
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
};

TEST_F(MediaSnifferFileTest, AFileIsJudgedByTheBytesItsLinksLeadToAndNotByItsName)
{
    Write("sea.txt", LoopbackServer::png(4, 4));
    Write("x.png", "root:x:0:0:root:/root:/bin/bash\n");
    Write("waves", LoopbackServer::wav(10));
    ASSERT_TRUE(QFile::link(Path("sea.txt"), Path("sea.png")));
    ASSERT_TRUE(QFile::link(Path("sea.png"), Path("link to a link.png")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), Path("passwd.ogg")));
    const struct {
        const char* name;
        MediaKind kind;
    } cases[] = {
        {"sea.txt", MediaKind::picture},
        {"sea.png", MediaKind::picture},
        {"link to a link.png", MediaKind::picture},
        {"x.png", MediaKind::none},
        {"waves", MediaKind::sound},
        {"passwd.ogg", MediaKind::none},
    };
    for (const auto& file : cases) {
        const auto kind = MediaSniffer::kind_of_file(Path(QString::fromUtf8(file.name)));
        ASSERT_TRUE(kind) << file.name << ": " << kind.error().toStdString();
        EXPECT_EQ(*kind, file.kind) << file.name;
    }
}

TEST_F(MediaSnifferFileTest, WhatIsNoRegularFileIsRefusedWithoutBeingRead)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("pictures.png")));
    // Opening a pipe that has no writer blocks, and /dev/zero has no end, so a sniffer that opened
    // these before looking at their type could hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("pipe.wav")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Path("zero.png")));
    ASSERT_TRUE(QFile::link(Path("gone.png"), Path("dangling.png")));
    for (const char* name : {"pictures.png", "pipe.wav", "zero.png", "dangling.png", "missing.png"}) {
        const auto kind = MediaSniffer::kind_of_file(Path(QString::fromUtf8(name)));
        EXPECT_FALSE(kind) << name;
    }
}

} // namespace
