/*
 * Starts the ad wrapper once per table row, each with a different segment configuration in the
 * open answer, and checks which collections the scripted mediation SDK was given, what was logged,
 * and that the SDK is still initialised. Player level and played time are the same in each row, so
 * the configuration alone decides the outcome. Rows share static state, so the fixture is torn
 * down and set up again between them.
 */
#include "ads/wrapper/SegmentTargeting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WrapperFixture.h"
#include "sdk/TarvelonConstants.h"
#include "sdk/Utils.h"
#include "sdk/events/MetaDataUtils.h"

namespace ads_test {
namespace {

using SegmentTargetingTest = WrapperTest;

nlohmann::json Category(const std::string& name, int id, const std::string& condition) {
    return {{"name", name}, {"category_id", id}, {"condition", condition}};
}

// An empty category list has to be passed as json::array(), since empty braces would make a null.
nlohmann::json Group(const std::string& name, int id, nlohmann::json categories) {
    return {{"name", name}, {"segment_id", id}, {"categories", std::move(categories)}};
}

TEST_F(SegmentTargetingTest, TheMatchedSegmentsReachTheMediationSdkBeforeItStarts) {
    struct Case {
        const char* name;
        nlohmann::json config;  // the open answer's "segment_config"
        std::vector<std::string> collections;
        std::vector<std::string> lines;
    };
    // With level 12 and 2.5 minutes played, "fresh" holds (2.5 lies between 2 and 3), "watcher"
    // fails and "steady" holds, so group 7 is sent as "7:4,8", while groups 2 and 4 add nothing.
    // The "level = 12" row would match if the single equals sign were read as a comparison.
    const std::vector<Case> cases = {
        {"level at least 10 at level 12",
         {{"segments", {Group("Progress", 3, {Category("advanced", 1, "level >= 10")})}}},
         {"SetSegmentCollection 3:1"},
         {"User matched category 'advanced' (ID: 1) in segment 'Progress'",
          "Added segment 'Progress' (ID: 3) with categories: 1",
          "Successfully set segment collection"}},
        {"an unparsable condition",
         {{"segments", {Group("Progress", 3, {Category("broken", 1, "level = 12")})}}},
         {},
         {"No matching categories found for user in any segment group"}},
        {"an empty condition",
         {{"segments", {Group("Everyone", 5, {Category("all", 9, "")})}}},
         {"SetSegmentCollection 5:9"},
         {"Added segment 'Everyone' (ID: 5) with categories: 9"}},
        {"every metric, and a group whose categories all fail",
         {{"segments",
           {Group("Spenders", 2, {Category("buyer", 1, "isBuyer"), Category("rich", 2, "ltv > 5")}),
            Group("Empty", 4, nlohmann::json::array()),
            Group("Players", 7,
                  {Category("fresh", 4,
                            "isBuyer == false && ltv < 1 && timespend >= 2 && timespend < 3"),
                   Category("watcher", 6, "totalInterstitialCount > 0 || totalRewardedCount > 0"),
                   Category("steady", 8, "!isBuyer && level == 12")})}}},
         {"SetSegmentCollection 7:4,8"},
         {"Added segment 'Players' (ID: 7) with categories: 4, 8"}},
        {"no configuration", nullptr, {}, {"Invalid segment configuration"}},
        {"an empty list",
         {{"segments", nlohmann::json::array()}},
         {},
         {"Invalid segment configuration"}},
        {"a list of the wrong kind",
         {{"segments", {Group("Progress", 3, {{{"name", "x"}, {"category_id", "one"}}})}}},
         {},
         {"Error in segment targeting: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already called SetUp and will call TearDown after the body, so
        // this order keeps the calls paired.
        TearDown();
        SetUp();
        // SetUp resets the log, so the level is raised after it.
        TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
        MetaDataUtils::SetToPrefs<std::int32_t>(MetaDataKeys::CurrentLevel, 12);
        Utils::SaveToFile(TarvelonConstants::TimeSpend, "150000");  // 2.5 minutes
        // The wrapper's start reads this, so it is filled in before StartWrapper.
        core->openResponse.segment_config = c.config;
        engine::LogCapture log;
        StartWrapper();
        EXPECT_EQ(sdk->CallsNamed("SetSegmentCollection"), c.collections);
        for (const std::string& line : c.lines) EXPECT_TRUE(log.Contains(line)) << line;
        ASSERT_EQ(sdk->Count("InitializeSdk"), 1) << "the start goes on";
        // Recorded calls carry their arguments after the name, so a call is found by its
        // beginning.
        const auto at = [&](const std::string& name) {
            return std::find_if(sdk->calls.begin(), sdk->calls.end(),
                                [&](const std::string& call) { return call.rfind(name, 0) == 0; });
        };
        // Without a collection the search gives end(), which could not come before InitializeSdk.
        if (!c.collections.empty()) {
            EXPECT_LT(at("SetSegmentCollection"), at("InitializeSdk"));
        }
    }
}

}  // namespace
}  // namespace ads_test
