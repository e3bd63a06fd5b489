/*
 * Checks how Quelt::Sonidos::Inicia starts a sound: not at all, at once or after a delay. A
 * parameterized test runs each row of a table on a fresh player, then compares the loop flag and
 * the state with the row. Rows expected to wait also step the engine until playback begins. The
 * engine is one shared instance, so the fixture resets it before and after each row.
 */
#include "quelt/sonidos.h"

#include "platform/engine/engine.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <limits>

using platform::Engine;
using State = platform::SoundPlayer::State;

namespace {

struct StartCase {
    const char* name;
    bool reproduciendo;
    float segundosRetraso;
    bool ciclando;
    State state;
};

class IniciaTest : public testing::TestWithParam<StartCase> {
protected:
    void SetUp() override { Engine::instance().reset(); }
    void TearDown() override { Engine::instance().reset(); }
};

const StartCase start_cases[] = {
    {"silent_sets_the_loop_flag", false, 0, true, State::stopped},
    {"silent_ignores_a_delay", false, 2, false, State::stopped},
    {"no_delay_plays_at_once", true, 0, false, State::playing},
    {"negative_delay_plays_at_once", true, -1, true, State::playing},
    {"not_a_number_plays_at_once", true, std::numeric_limits<float>::quiet_NaN(), false, State::playing},
    {"delay_waits", true, 0.5f, true, State::waiting},
};

} // namespace

TEST_P(IniciaTest, LoopFlagThenPlayNowLaterOrNot)
{
    const StartCase& start = GetParam();
    platform::SoundPlayer player;
    player.set_sound(platform::Sound::from_body(LoopbackServer::wav()));
    // Starts from the opposite flag, so the check after the call holds only if Inicia sets it.
    player.set_loop(!start.ciclando);

    Quelt::Sonidos::Inicia(&player, start.reproduciendo, start.segundosRetraso, start.ciclando);

    EXPECT_EQ(player.loop(), start.ciclando);
    EXPECT_EQ(player.state(), start.state);
    if (start.state == State::waiting) {
        // Four steps of 0.1 s reach 0.4 s of the 0.5 s delay; the fifth completes it.
        for (int frame = 0; frame < 4; ++frame)
            Engine::instance().step(0.1);
        EXPECT_EQ(player.state(), State::waiting);
        Engine::instance().step(0.1);
        EXPECT_EQ(player.state(), State::playing) << "after half a second of application time";
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, IniciaTest, testing::ValuesIn(start_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniciaNullTest, NullPlayerDoesNothing)
{
    Quelt::Sonidos::Inicia(nullptr, true, 0, true);
}
