/*
 * Feeds short bodies to Sound::sniff and Sound::from_body and checks that the two agree: a body
 * with a known media type also yields a sound, and one with no type yields null. Each row of the
 * table becomes one test, named after its first field.
 */
#include "platform/modules/sound.h"
#include "tests/support/loopback_server.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using platform::Sound;

namespace {

struct SniffCase {
    const char* name;
    QByteArray body;
    const char* media_type;
};

class SoundSniffTest : public testing::TestWithParam<SniffCase> {};

// The lengths are given because many bodies hold zero bytes, at which a QByteArray made from a
// bare literal would stop.
const SniffCase sniff_cases[] = {
    {"wave", LoopbackServer::wav(10), "audio/wav"},
    {"ogg", QByteArray("OggS\0\2\0\0", 8), "audio/ogg"},
    {"id3", QByteArray("ID3\3\0\0\0\0", 8), "audio/mpeg"},
    {"mpeg_frame", QByteArray("\xff\xfb\x90\x64", 4), "audio/mpeg"},
    {"adts", QByteArray("\xff\xf1\x50\x80", 4), "audio/mpeg"},
    {"flac", QByteArray("fLaC\0\0\0\x22", 8), "audio/flac"},
    {"m4a",
     QByteArray("\0\0\0\x20"
                "ftypM4A ",
                12),
     "audio/mp4"},
    {"aiff", QByteArray("FORM\0\0\0\0AIFF", 12), "audio/aiff"},
    {"riff_not_wave", QByteArray("RIFF\0\0\0\0AVI ", 12), ""},
    {"sync_with_reserved_bitrate", QByteArray("\xff\xfb\xf0\x64", 4), ""},
    {"png", LoopbackServer::png(9, 9), ""},
    {"text", QByteArray("hello, world"), ""},
    {"empty", QByteArray(), ""},
};

} // namespace

TEST_P(SoundSniffTest, KnownContainersAreSoundsAndNothingElse)
{
    const SniffCase& sniff_case = GetParam();
    EXPECT_EQ(Sound::sniff(sniff_case.body), QString::fromLatin1(sniff_case.media_type));
    // An empty media_type begins with its terminator, so rows such as "png" expect from_body to
    // return null.
    EXPECT_EQ(Sound::from_body(sniff_case.body) != nullptr, *sniff_case.media_type != '\0');
}

INSTANTIATE_TEST_SUITE_P(Bodies, SoundSniffTest, testing::ValuesIn(sniff_cases),
                         [](const auto& info) { return std::string(info.param.name); });
