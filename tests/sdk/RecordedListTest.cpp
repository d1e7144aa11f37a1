#include <gtest/gtest.h>

#include <string>

#include "sdk/RecordingCrashReporter.h"
#include "sdk/adapters/vendors/CrashAnalyticsSdk.h"

namespace {

// A long session logs a breadcrumb for every request; the stand-ins keep the
// latest ones, in order, and never more than twice the kept number.
TEST(RecordedListTest, StandInsKeepTheLatestRecordsWithinABound) {
    RecordingCrashAnalyticsSdk sdk;
    RecordingCrashReporter reporter;
    const int told = 5 * static_cast<int>(kKeptRecords) + 3;
    for (int i = 0; i < told; ++i) {
        sdk.CrashLog("line " + std::to_string(i));
        reporter.LogMessage("line " + std::to_string(i));
        ASSERT_LE(sdk.crashLog.size(), 2 * kKeptRecords);
    }
    for (const auto* kept : {&sdk.crashLog, &reporter.messages}) {
        ASSERT_GE(kept->size(), kKeptRecords);
        const int first = told - static_cast<int>(kept->size());
        for (std::size_t k = 0; k < kept->size(); ++k)
            ASSERT_EQ((*kept)[k], "line " + std::to_string(first + static_cast<int>(k)));
    }
    // A short session keeps everything.
    RecordingCrashAnalyticsSdk quiet;
    quiet.CrashLog("only");
    EXPECT_EQ(quiet.crashLog, std::vector<std::string>{"only"});
}

}  // namespace
