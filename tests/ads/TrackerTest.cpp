#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ads/Tracker.h"
#include "core/CoreFixture.h"
#include "platform/Log.h"
#include "sdk/Tarvelon.h"

namespace {

using TrackerTest = core_test::CoreTest;

TEST_F(TrackerTest, SendsEveryEventAtLevelOneThroughTheFacade) {
    const struct {
        bool logs;
        bool withPlatform;
        std::vector<std::pair<std::string, std::string>> strings;
    } cases[] = {{false, false, {}}, {true, true, {{"platform_type", "Sushi"}}}};
    for (const auto& c : cases) {
        Tarvelon::ClearReports();
        Tracker* tracker = Tracker::I();
        tracker->logsEnabled = c.logs;
        engine::LogCapture log;
        if (c.withPlatform)
            tracker->Track("resource_worker_activated", PlatformType::Sushi);
        else
            tracker->Track("resource_worker_activated");

        ASSERT_EQ(Tarvelon::Reports().size(), 1u);
        const Tarvelon::Report& report = Tarvelon::Reports()[0];
        EXPECT_EQ(report.type, "resource_worker_activated");
        EXPECT_EQ(report.level, 1);
        EXPECT_EQ(report.levelId, "");
        EXPECT_EQ(report.parameters.has_value(), c.withPlatform);
        if (report.parameters) {
            EXPECT_EQ(report.parameters->stringVals, c.strings);
        }
        EXPECT_EQ(log.Contains("tracking event resource_worker_activated"), c.logs);
    }
}

}  // namespace
