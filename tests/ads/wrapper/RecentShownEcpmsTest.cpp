/*
 * Checks the store of recently shown eCPMs, first on its own and then through a running wrapper.
 * Values are recorded or read from the "recent_shown_ecpms" file into separate interstitial and
 * rewarded lists, oldest first, and AttachTo copies them onto an Ilrd record. The cases
 * communicate through RemoteConfig and that file, so each one sets the state it needs before it
 * builds or loads a store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "WrapperFixture.h"
#include "ads/wrapper/Ilrd.h"
#include "ads/wrapper/RecentShownEcpms.h"
#include "platform/Log.h"
#include "sdk/TarvelonLog.h"
#include "sdk/Utils.h"

namespace ads_test {
namespace {

using RecentShownEcpmsTest = WrapperTest;

TEST_F(RecentShownEcpmsTest, TheWindowIsTheRemoteCountClampedToOneToTwenty) {
    // One row: the remote text, where nullopt leaves the key unset, and the window it must give.
    struct Case {
        const char* name;
        std::optional<std::string> remote;
        int window;
    };
    const std::vector<Case> cases = {
        {"default", std::nullopt, 3},
        {"0 reads as 1", "0", 1},
        {"50 reads as 20", "50", 20},
        {"-4 reads as 1", "-4", 1},
        {"7", "7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the count of the previous row would still be set.
        RemoteConfig::GetInstance().Clear();
        if (c.remote)
            RemoteConfig::GetInstance().SetValue("mendora_recent_shown_ecpm_count", *c.remote);
        EXPECT_EQ(RecentShownEcpms::WindowSize(), c.window);
        RecentShownEcpms recent;
        // 30 values overflow even the largest window of 20, so the size shows the limit and the
        // last element shows that the newest value is kept.
        for (int i = 1; i <= 30; ++i) recent.RecordInterstitial(i);
        EXPECT_EQ(static_cast<int>(recent.Interstitial().size()), c.window);
        EXPECT_EQ(recent.Interstitial().back(), 30.0);
        Ilrd record;
        recent.AttachTo(record);
        ASSERT_TRUE(record.recentInterstitialEcpms);
        EXPECT_EQ(static_cast<int>(record.recentInterstitialEcpms->size()), c.window);
        EXPECT_FALSE(record.recentRewardedEcpms) << "an empty list is not attached";
    }
}

TEST_F(RecentShownEcpmsTest, OnlyValidEcpmsAreRecorded) {
    RecentShownEcpms recent;
    // The upper bound is inclusive: 10000 is kept while 10001 is dropped, as are zero, negatives,
    // NaN and infinity. The average is then (10000 + 0.5) / 2 = 5000.25.
    for (double ecpm : {0.0, -3.0, 10001.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 10000.0, 0.5})
        recent.RecordRewarded(ecpm);
    EXPECT_EQ(recent.Rewarded(), (std::vector<double>{10000.0, 0.5}));
    EXPECT_DOUBLE_EQ(recent.RecentRewardedAverage(), 5000.25);
}

TEST_F(RecentShownEcpmsTest, TheNextRunReloadsThePersistedListsOnce) {
    {
        RecentShownEcpms recent;
        recent.LoadOnce();
        recent.RecordInterstitial(4.0);
        recent.RecordRewarded(9.0);
        recent.RecordRewarded(11.0);
    }
    RecentShownEcpms next;
    next.LoadOnce();
    EXPECT_EQ(next.Interstitial(), (std::vector<double>{4.0}));
    EXPECT_EQ(next.Rewarded(), (std::vector<double>{9.0, 11.0}));
    // Replacing the file after the first load proves that a second LoadOnce leaves the lists
    // alone. The wrapper started below does read this content, which has no rewarded list, so that
    // key is missing from its record.
    Utils::SaveToFile("recent_shown_ecpms", R"({"interstitialEcpms":[1,2,3]})");
    next.LoadOnce();
    EXPECT_EQ(next.Interstitial(), (std::vector<double>{4.0})) << "read once per run";

    // The wrapper of a new run carries them on its first records.
    ReadyWrapper();
    StepSeconds(1.1);
    const nlohmann::json request = LastRecord("OnInterstitialRequested");
    EXPECT_EQ(request["recentInterstitialEcpms"], nlohmann::json::parse("[1.0,2.0,3.0]"));
    EXPECT_FALSE(request.contains("recentRewardedEcpms"));
}

TEST_F(RecentShownEcpmsTest, PersistedValuesAreFilteredAndCappedAtTwenty) {
    nlohmann::json many = nlohmann::json::array();
    // Of 1 to 25 the oldest five are dropped, which leaves 6 at the front.
    for (int i = 1; i <= 25; ++i) many.push_back(i);
    // A bad entry costs only itself: 0 and 20000 are out of range and "x" is no number, while 5
    // and 7 stay in order.
    Utils::SaveToFile("recent_shown_ecpms", nlohmann::json{{"interstitialEcpms", many},
                                                           {"rewardedEcpms", {0, 5, "x", 20000, 7}}}
                                                .dump());
    RecentShownEcpms recent;
    recent.LoadOnce();
    ASSERT_EQ(recent.Interstitial().size(), 20u);
    EXPECT_EQ(recent.Interstitial().front(), 6.0);
    EXPECT_EQ(recent.Rewarded(), (std::vector<double>{5.0, 7.0}));
}

TEST_F(RecentShownEcpmsTest, ADamagedFileIsLoggedAndDeleted) {
    TarvelonLog::UpdateLogLevel(TarvelonLogLevel::Debug);
    // Three kinds of damage: text that does not parse, a number where a list belongs, and an array
    // at the top level.
    for (const char* text : {"{not json", R"({"interstitialEcpms": 3})", "[1,2]"}) {
        SCOPED_TRACE(text);
        Utils::SaveToFile("recent_shown_ecpms", text);
        // A new capture for each text, so that an earlier row's message cannot satisfy the check.
        engine::LogCapture log;
        RecentShownEcpms recent;
        recent.LoadOnce();
        EXPECT_TRUE(recent.Interstitial().empty());
        EXPECT_TRUE(log.Contains("Failed to load persisted recent ecpms: "));
        EXPECT_FALSE(Utils::IsFileExists("recent_shown_ecpms"));
    }
}

}  // namespace
}  // namespace ads_test
