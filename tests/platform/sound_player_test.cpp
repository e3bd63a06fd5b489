/*
 * Takes SoundPlayer through its waiting, playing, paused and stopped states by stepping the
 * engine's clock by hand, so delays pass without real waiting. The Engine is one shared instance,
 * so tests reset it before and after use to keep time and state from leaking between them.
 */
#include "platform/device/sound_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/modules/sound_module.h"
#include "tests/support/loopback_server.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::Engine;
using platform::SoundPlayer;
using State = platform::SoundPlayer::State;

namespace {

class SoundPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        Engine::instance().reset();
        player.set_sound(platform::Sound::from_body(LoopbackServer::wav(), QUrl("file:///tmp/tone.wav")));
    }
    void TearDown() override { Engine::instance().reset(); }

    // As a fixture member it is constructed before SetUp resets the engine and destroyed after
    // TearDown has reset it again.
    SoundPlayer player;
};

} // namespace

TEST_F(SoundPlayerTest, DelayedPlayStartsWhenApplicationTimeHasPassed)
{
    // Two steps of 0.1 leave the 0.3 delay unfinished; the third completes it and playing starts.
    player.play_delayed(0.3);
    EXPECT_EQ(player.state(), State::waiting);
    EXPECT_TRUE(player.is_playing()) << "a started sound counts as playing while it waits";
    Engine::instance().step(0.1);
    Engine::instance().step(0.1);
    EXPECT_EQ(player.state(), State::waiting);
    Engine::instance().step(0.1);
    EXPECT_EQ(player.state(), State::playing);
}

TEST_F(SoundPlayerTest, PauseKeepsWhatRemainsOfADelay)
{
    // One step uses 0.1 of the 0.3 delay before the pause. The ten paused steps, 1.0 in all, must
    // not count, so after unpause 0.2 remains: the first step still waits and the second starts
    // the sound.
    player.play_delayed(0.3);
    Engine::instance().step(0.1);
    player.pause();
    EXPECT_EQ(player.state(), State::paused);
    EXPECT_FALSE(player.is_playing());
    for (int frame = 0; frame < 10; ++frame)
        Engine::instance().step(0.1);
    EXPECT_EQ(player.state(), State::paused);
    player.unpause();
    Engine::instance().step(0.1);
    EXPECT_EQ(player.state(), State::waiting);
    Engine::instance().step(0.1);
    EXPECT_EQ(player.state(), State::playing);
}

TEST_F(SoundPlayerTest, PlayPauseUnpauseStopWithoutAnAudioDevice)
{
    player.set_loop(true);
    player.play();
    EXPECT_EQ(player.state(), State::playing);
    Engine::instance().step(0.1);
    player.pause();
    EXPECT_EQ(player.state(), State::paused);
    player.unpause();
    EXPECT_EQ(player.state(), State::playing);
    player.stop();
    EXPECT_EQ(player.state(), State::stopped);
    // A stopped player has nothing to resume, so this call must change nothing; the loop setting,
    // by contrast, survives the stop.
    player.unpause();
    EXPECT_EQ(player.state(), State::stopped) << "unpause only resumes a paused sound";
    EXPECT_TRUE(player.loop());
}

TEST_F(SoundPlayerTest, NewSoundStopsTheOldOne)
{
    player.play();
    // Replacing the sound stops playback even when the replacement is null.
    player.set_sound(nullptr);
    EXPECT_EQ(player.state(), State::stopped);
    player.play();
    EXPECT_EQ(player.state(), State::playing) << "a player without a sound plays silence";
}

// Without the audio module a player is as without an audio device: its states go on, nothing
// sounds, and the log says once that the module is missing.
TEST(SoundPlayerWithoutModuleTest, GoesThroughItsStatesSilentlyAndTheLogSaysSoOnce)
{
    Engine::instance().reset();
    const QTemporaryDir carpeta;
    // The temporary directory is empty, so no library exists at this path.
    platform::SoundModule ausente(carpeta.filePath(QStringLiteral("libkolma_audio.so")));
    SoundPlayer player(ausente);
    player.set_sound(platform::Sound::from_body(LoopbackServer::wav(), QUrl("file:///tmp/tone.wav")));
    // Cleared after the sound is set, so the single line counted at the end comes from the
    // playback calls.
    platform::Log::clear();
    player.play();
    EXPECT_EQ(player.state(), State::playing);
    player.pause();
    player.unpause();
    EXPECT_EQ(player.state(), State::playing);
    // Starts again from the playing state; the one step covers the whole delay of 0.1.
    player.play_delayed(0.1);
    Engine::instance().step(0.1);
    EXPECT_EQ(player.state(), State::playing);
    player.stop();
    EXPECT_EQ(player.state(), State::stopped);
    // Playback was started or resumed three times, by play, unpause and play_delayed, yet the
    // missing module is logged once.
    ASSERT_EQ(platform::Log::lines().size(), 1) << platform::Log::messages().join(u'\n').toStdString();
    EXPECT_EQ(platform::Log::lines().first().level, platform::LogLevel::error);
    // This test has no fixture, so it must reset the shared engine itself.
    Engine::instance().reset();
}
