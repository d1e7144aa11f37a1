#include "platform/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Puts the default sink and the minimum level back whatever a case left.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override {
        Log::SetSink({});
        Log::SetMinimumLevel(LogLevel::Info);
    }
};

// A caller skips building a line exactly when nothing would take it.
TEST_F(LogTest, EnabledSaysWhetherALineReachesTheSink) {
    struct Case {
        const char* name;
        LogLevel minimum;
        bool capturing;
        LogLevel level;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"default sink, info at info", LogLevel::Info, false, LogLevel::Info, true},
        {"default sink, info below warning", LogLevel::Warning, false, LogLevel::Info, false},
        {"default sink, warning at warning", LogLevel::Warning, false, LogLevel::Warning, true},
        {"default sink, warning below error", LogLevel::Error, false, LogLevel::Warning, false},
        {"default sink, error at error", LogLevel::Error, false, LogLevel::Error, true},
        {"a capture takes every level", LogLevel::Error, true, LogLevel::Info, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::SetMinimumLevel(c.minimum);
        std::optional<LogCapture> capture;
        if (c.capturing) capture.emplace();
        EXPECT_EQ(Log::Enabled(c.level), c.enabled);
        if (capture) {
            Log::Write(c.level, "taken");
            EXPECT_TRUE(capture->Contains("taken"));
        }
    }
}

// A capture that ends hands the default sink back, and with it the level.
TEST_F(LogTest, AnEndedCaptureRestoresTheDefaultSinksLevel) {
    Log::SetMinimumLevel(LogLevel::Warning);
    {
        LogCapture outer;
        {
            LogCapture inner;
            EXPECT_TRUE(Log::Enabled(LogLevel::Info));
        }
        EXPECT_TRUE(Log::Enabled(LogLevel::Info)) << "the outer capture still takes every line";
    }
    EXPECT_FALSE(Log::Enabled(LogLevel::Info));
    EXPECT_TRUE(Log::Enabled(LogLevel::Warning));
    Log::SetSink([](LogLevel, const std::string&) {});
    EXPECT_TRUE(Log::Enabled(LogLevel::Info)) << "a sink set by hand takes every line";
}

// The default sink prints exactly the lines at or above the minimum, in its
// own format; a line below it leaves stderr untouched.
TEST_F(LogTest, DefaultSinkPrintsOnlyLinesAtOrAboveTheMinimum) {
    struct Case {
        const char* name;
        LogLevel minimum;
        LogLevel level;
        const char* printed;
    };
    const std::vector<Case> cases = {
        {"info at info", LogLevel::Info, LogLevel::Info, "[info] a line\n"},
        {"info below warning", LogLevel::Warning, LogLevel::Info, ""},
        {"warning at warning", LogLevel::Warning, LogLevel::Warning, "[warning] a line\n"},
        {"warning below error", LogLevel::Error, LogLevel::Warning, ""},
        {"error above info", LogLevel::Info, LogLevel::Error, "[error] a line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::SetMinimumLevel(c.minimum);
        ::testing::internal::CaptureStderr();
        Log::Write(c.level, "a line");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed);
    }
}

// A sink set by hand takes lines the default one would drop, and the level
// raised while it is in place does not hide them from it.
TEST_F(LogTest, ASinkSetByHandTakesLinesBelowTheMinimum) {
    Log::SetMinimumLevel(LogLevel::Error);
    std::vector<std::string> taken;
    Log::SetSink([&](LogLevel, const std::string& text) { taken.push_back(text); });
    Log::Info("idle");
    Log::Warning("warned");
    EXPECT_EQ(taken, (std::vector<std::string>{"idle", "warned"}));
}

}  // namespace
}  // namespace engine
