/*
 * Checks the frame rate average, the once-a-second sampling and the stored current level of
 * MonitoringUtils. Sampling is driven by stepping an engine and calling the play counters after
 * each frame, as the samples depend on engine time.
 */
#include "sdk/events/MonitoringUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "sdk/TarvelonEventsFixture.h"
#include "sdk/events/TarvelonPlayCounters.h"

namespace sdktest {
namespace {

class MonitoringUtilsTest : public PrefsFixture {};

TEST_F(MonitoringUtilsTest, FrameRateIsTheMeanRoundedHalfToEven) {
    struct Case {
        std::vector<float> buffer;
        float fps;
    };
    // The ties show the rounding: 30.5 goes down to 30 and 31.5 up to 32, each to the even
    // neighbour. 59.7 gives 60, 31 / 3 gives 10, and an empty buffer gives 0 instead of dividing
    // by zero.
    const std::vector<Case> cases = {{{}, 0.0f},
                                     {{30.0f, 31.0f}, 30.0f},
                                     {{31.0f, 32.0f}, 32.0f},
                                     {{59.4f, 60.0f}, 60.0f},
                                     {{10.0f, 10.0f, 11.0f}, 10.0f}};
    for (const Case& c : cases) EXPECT_EQ(MonitoringUtils::CalculateFps(c.buffer), c.fps);
}

// One sample a second, each with the level being played; building the
// session's record empties both logs.
TEST_F(MonitoringUtilsTest, SamplesOncePerSecondAndTheRecordEmptiesTheLogs) {
    engine::Engine engine;
    MonitoringUtils& monitoring = MonitoringUtils::GetInstance();
    monitoring.SetCurrentLevel(4, "L4");
    TarvelonPlayCounters counters;
    // 210 frames make 3.5 s, so three samples are due. The spare half second keeps small rounding
    // errors in the summed frame times from changing that number.
    for (int frame = 0; frame < 3 * 60 + 30; ++frame) {
        engine.Step(1.0f / 60.0f);
        counters.MonitoringSample();
    }
    ASSERT_EQ(monitoring.GetFpsSessionLog().size(), 3u);
    EXPECT_EQ(monitoring.GetFpsSessionLog().back(), 60.0);
    EXPECT_EQ(monitoring.GetCurrentLevelLog(), (std::vector<std::int32_t>{4, 4, 4}));

    const MonitoringData data = monitoring.CreateMonitoringData();
    EXPECT_EQ(data.fpsLogs.size(), 3u);
    EXPECT_EQ(data.currentLevelLog.size(), 3u);
    EXPECT_TRUE(monitoring.GetFpsSessionLog().empty());
    EXPECT_TRUE(monitoring.GetCurrentLevelLog().empty());
}

TEST_F(MonitoringUtilsTest, CurrentLevelSurvivesARestartAndABadRecordReadsEmpty) {
    MonitoringUtils::GetInstance().SetCurrentLevel(12, "L12");
    NewProcess();
    EXPECT_EQ(MonitoringUtils::GetInstance().GetCurrentLevel().level, 12);
    EXPECT_EQ(MonitoringUtils::GetInstance().GetCurrentLevel().original_level, "L12");

    // The level is a text where a number belongs. The reset makes the next GetInstance read this
    // record again, and the level falls back to 0.
    engine::Preferences::SetString(MonitoringUtils::KeyCurrentLevel, "{\"level\": \"twelve\"}");
    MonitoringUtils::ResetForTests();
    EXPECT_EQ(MonitoringUtils::GetInstance().GetCurrentLevel().level, 0);
}

}  // namespace
}  // namespace sdktest
