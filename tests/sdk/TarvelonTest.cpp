/*
 * Drives the static Tarvelon reporting calls and inspects the JSON records they leave in the
 * request queue, along with the level counters and the stored user state. The fixture first lets
 * the start-up requests finish. The tests then read each record without stepping the engine in
 * between, so it is still queued and is the newest entry. Level, revenue and user state set by one
 * call show up in later records, so the order of calls within a test matters.
 */
#include "sdk/Tarvelon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "sdk/TarvelonEventsFixture.h"

namespace sdktest {
namespace {

class TarvelonTest : public TarvelonEventsFixture {
protected:
    void SetUp() override {
        TarvelonEventsFixture::SetUp();
        StartUntilReady();
        // Waits until no start-up request is in flight. A failure here is fatal in SetUp, so the
        // test body is skipped.
        ASSERT_TRUE(StepUntil([&] { return Queue().InFlightCount() == 0; }));
    }

    // The record of the newest request still waiting for the next pass.
    json LastQueued(const std::string& path) {
        EXPECT_FALSE(Queue().Queue().empty());
        // ASSERT macros cannot be used in a function that returns a value, so an empty queue is
        // reported above and yields a null json. Reading a field of that with at() throws, which
        // ends the calling test.
        if (Queue().Queue().empty()) return json();
        const TarvelonRequest& request = Queue().Queue().back();
        // Also catches a record that was sent to the wrong endpoint.
        EXPECT_EQ(request.url, backend.server.Url(path));
        return json::parse(request.data);
    }
};

TEST_F(TarvelonTest, EventRecordCarriesParametersLevelIdLtvAndUserState) {
    Tarvelon::LevelStarted(3, "L3");
    EXPECT_EQ(LastQueued(C::EVENT).at("type"), Tarvelon::LEVEL_STARTED);
    // Revenue and user state are set after the level-start record was queued, so they are checked
    // on the next event.
    LtvManager::GetInstance().UpdateRevenue(0.25f);
    Tarvelon::SetUserState("vip", 2);

    Params params = Params::New();
    // Nine string parameters are set but a record has eight string slots, filled in the order of
    // insertion, so "s9" is dropped.
    for (int i = 1; i <= 9; ++i) params.Set("s" + std::to_string(i), "v" + std::to_string(i));
    params.Set("n", 4).CustomString("{\"menu\":[1]}");
    Tarvelon::Event("menu_opened", 3, params);
    const json record = LastQueued(C::EVENT);
    EXPECT_EQ(record.at("level_id"), "L3") << "the monitoring store's current level";
    EXPECT_EQ(record.at("level_time"), 0);
    EXPECT_FLOAT_EQ(record.at("ltv").get<float>(), 0.25f);
    // The user state travels as JSON text inside the JSON record, hence the second parse.
    EXPECT_EQ(json::parse(record.at("user_state").get<std::string>()), json({{"vip", 2}}));
    EXPECT_EQ(record.at("custom_data"), "{\"menu\":[1]}");
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(record.at("key_string" + std::to_string(i)), "s" + std::to_string(i));
        EXPECT_EQ(record.at("value_string" + std::to_string(i)), "v" + std::to_string(i));
    }
    EXPECT_FALSE(record.contains("key_string9"));
    EXPECT_EQ(record.at("key_int1"), "n");
    // Unused slots are still written, with a null key and the value 0, unlike the ninth string,
    // which has no field at all.
    EXPECT_TRUE(record.at("key_int2").is_null());
    EXPECT_EQ(record.at("value_int2"), 0);

    Tarvelon::ClearUserState();
    Tarvelon::Event("plain", 3);
    // A cleared state is sent as null, not as an empty object.
    EXPECT_TRUE(LastQueued(C::EVENT).at("user_state").is_null());
    EXPECT_TRUE(LastQueued(C::EVENT).at("custom_data").is_null());
}

TEST_F(TarvelonTest, LevelReportsKeepTheCounters) {
    MetaDataUtils& counters = MetaDataUtils::GetInstance();
    // Level 4 is started and won, level 5 is started and lost twice, and level 6 is lost without a
    // start. That gives two starts, one completion and three failures.
    Tarvelon::LevelStarted(4, "L4");
    Tarvelon::LevelCompleted(4, "L4");
    Tarvelon::LevelStarted(5, "L5");
    Tarvelon::LevelFailed(5, "L5");
    Tarvelon::LevelFailed(5, "L5");
    Tarvelon::LevelFailed(6, "L6");
    // Only a start moves the current level, so it stays at 5, while the last level below becomes 6
    // through its failure.
    EXPECT_EQ(counters.GetCurrentLevel(), 5);
    EXPECT_EQ(counters.GetCurrentLevelId(), "L5");
    EXPECT_EQ(counters.GetLevelStartCount(), 2);
    EXPECT_EQ(counters.GetSessionLevelStartCount(), 2);
    EXPECT_EQ(counters.GetLevelCompleteCount(), 1);
    EXPECT_EQ(counters.GetSessionLevelFailCount(), 3);
    EXPECT_EQ(counters.GetSessionLevelRecurringFailCount(), 2)
        << "the switch to level 6 is no repeat";
    EXPECT_EQ(counters.GetLastLevel(), 6);
    EXPECT_EQ(counters.GetLastLevelState(), "FAILED");
    // One letter per finished attempt, oldest first: W for level 4, FF for level 5 and F for level
    // 6.
    EXPECT_EQ(counters.GetLastXLevelsFailCount(), "WFFF");
    EXPECT_EQ(MonitoringUtils::GetInstance().GetCurrentLevel().original_level, "L5");
    EXPECT_EQ(LastQueued(C::EVENT).at("type"), Tarvelon::LEVEL_FAILED);
}

TEST_F(TarvelonTest, TransactionIsQueuedToItsPath) {
    // Both amounts are passed through as given; 900 is not computed from 150.
    Tarvelon::Transaction("coins", 2, 150, 900, "tip_jar");
    const json record = LastQueued(C::TRANSACTION);
    EXPECT_EQ(record.at("type"), "coins");
    EXPECT_EQ(record.at("level"), 2);
    EXPECT_EQ(record.at("amount"), 150);
    EXPECT_EQ(record.at("final_amount"), 900);
    EXPECT_EQ(record.at("source"), "tip_jar");
}

// Ad steps are queued to the ad-event path only while ad-callback logging is
// on, by the open response or by remote configuration.
TEST_F(TarvelonTest, AdEventsWaitForTheirSwitch) {
    struct Case {
        const char* name;
        bool openFlag;
        const char* remote;
        bool queued;
    };
    const std::vector<Case> cases = {{"both off", false, "false", false},
                                     {"open response on", true, "false", true},
                                     {"remote key on", false, "true", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are set in every row because they keep their values between rows; the flag
        // from the second row would otherwise hide whether the remote key works alone in the
        // third.
        Core().openResponse.ad_config.ad_callback_logs = c.openFlag;
        RemoteConfig::GetInstance().Init(
            ConfigText("t", {"mendora_ad_callback_logs_enabled"}, {c.remote}));
        // Records of earlier rows stay in the queue, so the test measures growth instead of an
        // absolute size.
        const std::size_t before = Queue().Queue().size();
        Tarvelon::AdEventV2("Loaded", "{\"unit\":\"r1\"}");
        ASSERT_EQ(Queue().Queue().size(), before + (c.queued ? 1 : 0));
        // Nothing was added in this row, so LastQueued would read an unrelated record or find
        // none.
        if (!c.queued) continue;
        const json record = LastQueued(C::AD_EVENT);
        EXPECT_EQ(record.at("type"), "AdEvent_Loaded");
        // The call takes no level, and the record says so with -1.
        EXPECT_EQ(record.at("level"), -1);
        EXPECT_EQ(record.at("custom_data"), "{\"unit\":\"r1\"}");
    }
}

TEST_F(TarvelonTest, PlacementReportsMergeTheirParameters) {
    Params extra = Params::New();
    // The report fills string slots 1 to 3 with its own values. The duplicate key is dropped
    // without using up a slot, so "screen" lands in slot 4.
    extra.Set("ad_placement_source", "ignored").Set("screen", "kitchen");
    Tarvelon::RewardedImpressionLost("boost", "shop", "x2", extra);
    const json lost = LastQueued(C::EVENT);
    EXPECT_EQ(lost.at("type"), Tarvelon::REWARDED_IMPRESSION_LOST);
    EXPECT_EQ(lost.at("value_string2"), "shop") << "the report's own key wins";
    EXPECT_EQ(lost.at("key_string4"), "screen");

    Tarvelon::RewardedEvent("rewarded_shown", {9, "L9", 0}, "boost", "shop", "x2", "uuid-1", 1,
                            "net");
    const json shown = LastQueued(C::EVENT);
    EXPECT_EQ(shown.at("level"), 9);
    EXPECT_EQ(shown.at("level_id"), "L9");
    // Network and id share one string slot, joined by "|".
    EXPECT_EQ(shown.at("value_string4"), "net|uuid-1");
    EXPECT_EQ(shown.at("key_int1"), "result");
}

TEST_F(TarvelonTest, WithoutCoreReportsAreLoggedAndDropped) {
    StopEngine();
    engine::LogCapture log;
    // The list may already hold entries from start-up, so only its growth is checked. Three calls
    // log a message, yet the list grows by two.
    const std::size_t reports = Tarvelon::Reports().size();
    Tarvelon::Event("lonely", 1);
    Tarvelon::LevelStarted(2, "L2");
    Tarvelon::Transaction("coins", 1, 1, 2, "s");
    EXPECT_EQ(log.Count("The Tarvelon SDK core is missing from the first scene"), 3);
    EXPECT_EQ(Tarvelon::Reports().size(), reports + 2) << "reports are still recorded";
    // Without the core, a level start must not touch the stored counter either.
    EXPECT_FALSE(engine::Preferences::HasKey(MetaDataKeys::LevelStartCount));
    // Returns the fixture to the running state that SetUp left.
    StartEngine();
}

TEST_F(TarvelonTest, UserStateRejectsBadKeysAndPersists) {
    engine::LogCapture log;
    Tarvelon::SetUserState("", 1);
    // 41 characters is one past the limit; the empty key above is one below the minimum.
    Tarvelon::SetUserState(std::string(41, 'k'), 1);
    EXPECT_EQ(log.Count("User state keys must be between 1 and 40 characters."), 2);
    // key0 to key15 fill the 16 fields, so only key16 is refused and one message is logged.
    for (int i = 0; i < 17; ++i) Tarvelon::SetUserState("key" + std::to_string(i), i);
    EXPECT_EQ(log.Count("You cannot set more than 16 user state fields."), 1);
    Tarvelon::SetUserState("key3", 30);  // an existing key may change when full
    Tarvelon::RemoveUserStateField("key0");

    // Drops the in-memory manager and then rereads the preferences, so the values below can only
    // come from storage.
    UserStateManager::ResetForTests();
    engine::Preferences::Reload();
    const auto& values = UserStateManager::GetInstance().Values();
    // 16 accepted keys less the removed key0.
    EXPECT_EQ(values.size(), 15u);
    EXPECT_EQ(values.at("key3"), 30);
    EXPECT_EQ(values.count("key16"), 0u);
}

}  // namespace
}  // namespace sdktest
