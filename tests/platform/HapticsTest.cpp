/*
 * Checks that Haptics records the impulses it is asked to play, with their time and frame, and
 * tells the listeners of played() about them. The record and the on/off switch are reached through
 * static calls but start anew with each engine, and without a live engine nothing is recorded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Haptics.h"
#include "platform/Time.h"

namespace {

using namespace engine;

class HapticsTest : public ::testing::Test {
protected:
    Engine engine;
};

std::vector<HapticKind> Kinds() {
    std::vector<HapticKind> out;
    for (const auto& i : Haptics::Impulses()) out.push_back(i.kind);
    return out;
}

TEST_F(HapticsTest, RecordsEveryImpulseWhileOn) {
    EXPECT_TRUE(Haptics::IsEnabled()) << "on by default";
    Haptics::Light();
    // Three frames at the default step of 1/60 s put the next impulse at 3/60 = 0.05 s.
    engine.StepFrames(3);
    Haptics::Medium();
    Haptics::Success();
    Haptics::Selection();
    EXPECT_EQ(Kinds(), (std::vector<HapticKind>{HapticKind::Light, HapticKind::Medium,
                                                HapticKind::Success, HapticKind::Selection}));
    auto impulses = Haptics::Impulses();
    EXPECT_EQ(impulses[0].time, 0.0);
    EXPECT_NEAR(impulses[1].time, 3.0 / 60.0, 1e-6);
    EXPECT_EQ(impulses[1].frame, Time::frameCount);
}

TEST_F(HapticsTest, SwitchOffDropsImpulses) {
    int heard = 0;
    // Recording and notifying are checked apart, since a dropped impulse must neither enter the
    // list nor reach a listener.
    Haptics::played().Subscribe([&](HapticKind) { ++heard; });
    const HapticKind kinds[] = {HapticKind::Light, HapticKind::Medium, HapticKind::Success,
                                HapticKind::Selection};
    Haptics::SetEnabled(false);
    for (HapticKind k : kinds) Haptics::Play(k);
    EXPECT_TRUE(Haptics::Impulses().empty());
    EXPECT_EQ(heard, 0);
    Haptics::SetEnabled(true);
    Haptics::Selection();
    EXPECT_EQ(Kinds(), (std::vector<HapticKind>{HapticKind::Selection}));
    EXPECT_EQ(heard, 1);
    Haptics::ClearImpulses();
    EXPECT_TRUE(Haptics::Impulses().empty());
}

// Each run of the game (each engine) starts switched on with nothing recorded.
TEST(HapticsEngineTest, EachEngineStartsFresh) {
    {
        // The block ends this engine with haptics switched off, so a leftover switch or impulse
        // would show in the checks below.
        Engine first;
        Haptics::Light();
        Haptics::SetEnabled(false);
    }
    Haptics::Light();  // no engine: nothing plays, nothing breaks
    EXPECT_TRUE(Haptics::Impulses().empty());
    Engine second;
    EXPECT_TRUE(Haptics::IsEnabled());
    EXPECT_TRUE(Haptics::Impulses().empty());
}

}  // namespace
