/*
 * Checks how ad revenue is summed up and forwarded to the app-events adapter as a purchase.
 * UpdateRevenue adds to a lifetime total and a pending sum; when the pending sum reaches the
 * threshold it is sent whole, reset to zero, and the threshold drops to a percentage of the first
 * one. A first forward needs an install less than a day old, while later ones do not. The
 * forwarder is a single instance backed by Preferences, so the core's first-open time and adapter
 * are set before it is used.
 */
#include "ads/wrapper/RevenueForwardingUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RevenueAdapters.h"
#include "WrapperFixture.h"
#include "platform/Preferences.h"
#include "sdk/Utils.h"
#include "sdk/events/MonitoringUtils.h"

namespace ads_test {
namespace {

// In milliseconds, to match the timestamps it is subtracted from.
constexpr std::int64_t kHour = 3'600'000;

// The forwarder on a core whose first open is `installAgeHours` ago, with a
// recording app-events adapter.
class RevenueForwardingUtilsTest : public WrapperTest {
protected:
    // The base set-up must run first, because `core` is used right after it.
    void SetUp() override {
        WrapperTest::SetUp();
        appEvents = std::make_shared<RecordingAppEvents>();
        core->appEventsAdapter = appEvents;
    }

    // Sets the first-open time before asking for the instance. `threshold` and `percentage` count
    // only in the call that creates it; later calls move the first-open time and return the same
    // object.
    RevenueForwardingUtils& Forwarder(double installAgeHours, double threshold = 1.0,
                                      int percentage = 10) {
        core->firstOpenTimeStamp =
            Utils::Timestamp() - static_cast<std::int64_t>(installAgeHours * kHour);
        return RevenueForwardingUtils::GetInstance(threshold, percentage);
    }

    // The forwarding events' (lifetime_revenue, revenue_to_send, frequency, threshold).
    static std::vector<std::vector<double>> ForwardingEvents() {
        std::vector<std::vector<double>> found;
        for (const auto& report : Tarvelon::Reports()) {
            if (report.type != RevenueForwardingUtils::ForwardingEvent || !report.parameters)
                continue;
            std::vector<double> values;
            // Looping over the keys outside gives each row a fixed order, whatever order the
            // report used. A missing key shortens the row, which is why the size is asserted
            // before indexing.
            for (const char* key :
                 {"lifetime_revenue", "revenue_to_send", "frequency", "threshold"})
                for (const auto& [name, value] : report.parameters->doubleVals)
                    if (name == key) values.push_back(value);
            found.push_back(values);
        }
        return found;
    }

    std::shared_ptr<RecordingAppEvents> appEvents;
};

TEST_F(RevenueForwardingUtilsTest, AFirstDayInstallForwardsAtTheThresholdThenEveryFrequency) {
    // A level is set so that the check on the forwarding report below has a known value to find.
    MonitoringUtils::GetInstance().SetCurrentLevel(4, "4");
    RevenueForwardingUtils& forwarder = Forwarder(2.0);
    EXPECT_DOUBLE_EQ(forwarder.Frequency(), 0.1);
    // Two updates give 0.8, below 1.0. The third makes 1.2, and the full 1.2 is sent, not just the
    // 1.0 that was needed.
    forwarder.UpdateRevenue(0.4f);
    forwarder.UpdateRevenue(0.4f);
    EXPECT_TRUE(appEvents->purchases.empty());
    EXPECT_EQ(engine::Preferences::GetString(RevenueForwardingUtils::UnlockedKey), "False");
    forwarder.UpdateRevenue(0.4f);
    ASSERT_EQ(appEvents->purchases.size(), 1u);
    EXPECT_NEAR(appEvents->purchases[0], 1.2f, 1e-6);
    EXPECT_EQ(appEvents->currencies.back(), "USD");
    const auto events = ForwardingEvents();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].size(), 4u);
    EXPECT_NEAR(events[0][0], 1.2, 1e-6);
    EXPECT_NEAR(events[0][1], 1.2, 1e-6);
    EXPECT_DOUBLE_EQ(events[0][2], 0.1);
    EXPECT_DOUBLE_EQ(events[0][3], 1.0) << "the threshold that was reached";
    EXPECT_EQ(Tarvelon::Reports().back().level, 4);

    EXPECT_DOUBLE_EQ(forwarder.Threshold(), 0.1);
    EXPECT_DOUBLE_EQ(forwarder.RevenueToSend(), 0.0);
    EXPECT_FALSE(forwarder.IsUnlocked()) << "locked again after each forward";
    // The pending sum starts again from zero: 0.05 is below the new threshold of 0.1, and the
    // second 0.05 triggers a forward. The lifetime total is not reset and ends at 1.2 + 0.1 = 1.3.
    forwarder.UpdateRevenue(0.05f);
    EXPECT_EQ(appEvents->purchases.size(), 1u);
    forwarder.UpdateRevenue(0.05f);
    ASSERT_EQ(appEvents->purchases.size(), 2u);
    EXPECT_NEAR(appEvents->purchases[1], 0.1f, 1e-6);
    EXPECT_NEAR(forwarder.LifeTimeRevenue(), 1.3, 1e-6);
}

TEST_F(RevenueForwardingUtilsTest, AnOldInstallThatNeverForwardedOnlyCountsItsRevenue) {
    RevenueForwardingUtils& forwarder = Forwarder(25.0);
    // The sum of 2.0 is twice the threshold, yet at 25 hours nothing is sent. The pending amount
    // therefore stays equal to the lifetime total.
    for (int i = 0; i < 5; ++i) forwarder.UpdateRevenue(0.4f);
    EXPECT_TRUE(appEvents->purchases.empty());
    EXPECT_TRUE(ForwardingEvents().empty());
    EXPECT_NEAR(forwarder.LifeTimeRevenue(), 2.0, 1e-6);
    EXPECT_NEAR(forwarder.RevenueToSend(), 2.0, 1e-6);
    EXPECT_NEAR(engine::Preferences::GetFloat(RevenueForwardingUtils::LifeTimeRevenueKey), 2.0f,
                1e-6);
}

TEST_F(RevenueForwardingUtilsTest, AFirstOpenTimeAtTheInt64LimitIsNoFirstDay) {
    // Now minus this value does not fit in 64 bits, so a plain subtraction could wrap round and
    // look like a recent install. It is set directly because Forwarder would overwrite it.
    core->firstOpenTimeStamp = std::numeric_limits<std::int64_t>::min();
    RevenueForwardingUtils& forwarder = RevenueForwardingUtils::GetInstance(1.0, 10);
    for (int i = 0; i < 5; ++i) forwarder.UpdateRevenue(0.4f);
    EXPECT_FALSE(forwarder.IsUnlocked());
    EXPECT_TRUE(appEvents->purchases.empty());
    EXPECT_EQ(engine::Preferences::GetString(RevenueForwardingUtils::UnlockedKey), "False");
}

TEST_F(RevenueForwardingUtilsTest, ANewRunReadsTheStoredTotalsAndTheLoweredThresholdBack) {
    // 1.5 is forwarded and lowers the threshold to 0.1; the 0.03 after it stays pending and must
    // survive into the next run.
    Forwarder(2.0).UpdateRevenue(1.5f);
    Forwarder(2.0).UpdateRevenue(0.03f);
    ASSERT_EQ(appEvents->purchases.size(), 1u);

    // A later run, a day and more after the first open: forwarding goes on
    // at the lowered threshold; the creation's arguments count once.
    RevenueForwardingUtils::ResetForTests();
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    engine::LogCapture log;
    RevenueForwardingUtils& next = Forwarder(30.0, 5.0, 10);
    EXPECT_TRUE(log.Contains("_isRevenueForwardingUnlocked value = False"));
    EXPECT_TRUE(next.HasForwarded());
    EXPECT_DOUBLE_EQ(next.Threshold(), 0.5) << "10 % of this run's first threshold";
    EXPECT_NEAR(next.RevenueToSend(), 0.03, 1e-6);
    EXPECT_NEAR(next.LifeTimeRevenue(), 1.53, 1e-6);
    EXPECT_EQ(&RevenueForwardingUtils::GetInstance(100.0, 50), &next);
    // 0.03 carried over plus 0.5 is 0.53, above the threshold of 0.5. It is sent although the
    // install is 30 hours old, since a first forward has already happened.
    next.UpdateRevenue(0.5f);
    ASSERT_EQ(appEvents->purchases.size(), 2u);
    EXPECT_NEAR(appEvents->purchases[1], 0.53f, 1e-6);
}

TEST_F(RevenueForwardingUtilsTest, WithoutAnAppEventsAdapterTheForwardIsStillRecorded) {
    core->appEventsAdapter.reset();
    RevenueForwardingUtils& forwarder = Forwarder(1.0);
    // Exactly 1.0 against a threshold of 1.0, so reaching it is enough.
    forwarder.UpdateRevenue(1.0f);
    EXPECT_EQ(ForwardingEvents().size(), 1u);
    EXPECT_TRUE(forwarder.HasForwarded());
    EXPECT_EQ(engine::Preferences::GetString(RevenueForwardingUtils::FirstForwardKey), "True");
}

}  // namespace
}  // namespace ads_test
